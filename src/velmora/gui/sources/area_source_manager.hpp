#pragma once

#include <QWidget>
#include <map>
#include <string>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;

namespace velmora::gui {

class VelmoraApp;

// The Area Source Manager: a window of its own over the window's area list, with its own count,
// selected entry and fields. It edits the same list as the area editor; whichever saves last wins.
class AreaSourceManager : public QWidget {
  Q_OBJECT

 public:
  explicit AreaSourceManager(VelmoraApp& app);

  void load_selected();
  // "Save Current Source": the fields into the selected entry (no count check here).
  void save_selected();
  void apply_count();
  void reload_example_project();
  // Saves the current source, then the area list as the project; reports in a dialog.
  void create_project();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  int selected_position() const;
  void rebuild_choice(int selected_position);

  VelmoraApp& app_;
  QSpinBox* count_ = nullptr;
  QComboBox* index_ = nullptr;
  std::map<std::string, QLineEdit*> fields_;
  QPlainTextEdit* coordinates_ = nullptr;
};

// Opens the Area Source Manager, or raises it when it is open already. Returns it.
AreaSourceManager& open_area_source_manager(VelmoraApp& app);

}  // namespace velmora::gui
