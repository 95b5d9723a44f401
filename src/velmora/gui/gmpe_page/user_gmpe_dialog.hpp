#pragma once

#include <QDialog>
#include <optional>
#include <string>

#include "velmora/gmpe/user_defined/user_gmpe_definition.hpp"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace velmora::gui {

class VelmoraApp;

// The modal editor of a user-defined GMPE: the definition's fields with their defaults, and the
// commands that validate it, register it, or save it as a file and register it. A registered
// model becomes the window's GMPE and the dialog closes. Failures are shown in the error dialog
// "Velmora — User GMPE"; nothing is registered after one.
class UserGmpeDialog : public QDialog {
  Q_OBJECT

 public:
  UserGmpeDialog(VelmoraApp& app, QWidget* parent);

  QLineEdit& name_field() const { return *name_; }
  QLineEdit& region_field() const { return *region_; }
  QComboBox& tectonic_regime_field() const { return *tectonic_regime_; }
  QPlainTextEdit& coefficients_field() const { return *coefficients_; }
  QLineEdit& mean_expression_field() const { return *mean_expression_; }
  QLabel& status_label() const { return *status_; }

  // The definition of the form, or nothing when it is invalid (with the dialogs: the error shown).
  std::optional<UserDefinedGmpeDefinition> validate(bool with_dialogs);
  void add_to_velmora();
  void save_json_and_add();

 private:
  void register_and_select(const UserDefinedGmpeDefinition& definition);
  void close_and_select(const std::string& name);

  VelmoraApp& app_;
  QLineEdit* name_ = nullptr;
  QLineEdit* region_ = nullptr;
  QComboBox* tectonic_regime_ = nullptr;
  QComboBox* distance_measure_ = nullptr;
  QLineEdit* ranges_[4] = {};
  QPlainTextEdit* coefficients_ = nullptr;
  QLineEdit* mean_expression_ = nullptr;
  QComboBox* mean_space_ = nullptr;
  QLineEdit* sigma_expression_ = nullptr;
  QComboBox* sigma_space_ = nullptr;
  QLabel* status_ = nullptr;
};

// Opens the editor over the window (modal, deleted when closed) and returns it.
UserGmpeDialog& open_user_gmpe_editor(VelmoraApp& app);

}  // namespace velmora::gui
