#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class QWidget;

namespace velmora::gui {

// A text value of the window that every page shares. Pages are rebuilt each time they are shown;
// an entry bound to a variable shows its value and writes every edit back, so a value typed on one
// page is seen by every other page.
class FormVariable : public QObject {
  Q_OBJECT

 public:
  explicit FormVariable(QString value = {}, QObject* parent = nullptr);

  const QString& value() const { return value_; }
  std::string text() const { return value_.toStdString(); }
  void set_value(const QString& value);

 Q_SIGNALS:
  void changed(const QString& value);

 private:
  QString value_;
};

// The variable's text as a number, read as every form field is (see parse_form_number).
double form_number(const FormVariable& variable);
// A library text shown in the window.
inline QString qtext(const std::string& text) { return QString::fromStdString(text); }

// An entry that edits the variable (and follows changes made elsewhere).
QLineEdit* bound_line_edit(FormVariable& variable, QWidget* parent);
// A read-only choice among `choices` that edits the variable.
QComboBox* bound_choice(FormVariable& variable, const QStringList& choices, QWidget* parent);

// One branch of the logic tree as the GMPE page edits it.
struct LogicTreeBranchEntry {
  std::string gmpe_name;
  double weight;
};

// The default intensity levels: 50 values evenly spaced in log10 from 0.005 to 2 g, each in %.12g
// form, joined by ",".
QString default_intensity_levels();

// The form variables of the window with their defaults. `home` is the user's home folder: the
// default project file and output directory lie under its "Documents/Velmora".
struct FormVariables {
  explicit FormVariables(const QString& home);

  FormVariable project_file;
  FormVariable project_name;
  FormVariable site_name;
  FormVariable site_latitude;
  FormVariable site_longitude;
  FormVariable site_vs30;
  FormVariable source_type;
  FormVariable rake;
  FormVariable hypocentral_depth;
  FormVariable annulus_width;
  FormVariable angular_step;
  FormVariable occurrence_model;
  FormVariable gmpe_name;
  FormVariable intensity_levels;
  FormVariable intensity_measure;
  FormVariable sa_period;
  FormVariable output_directory;
  FormVariable status;
  FormVariable solution_model;
  FormVariable map_latitude_min;
  FormVariable map_latitude_max;
  FormVariable map_longitude_min;
  FormVariable map_longitude_max;
  FormVariable map_grid_spacing;
  FormVariable map_exposure_years;
  FormVariable map_exceedance_percent;
  FormVariable map_return_period;
  bool logic_tree_enabled = false;
  std::vector<LogicTreeBranchEntry> logic_tree_branches;
};

}  // namespace velmora::gui
