#pragma once

#include <QString>
#include <QWidget>
#include <map>
#include <string>
#include <vector>

#include "velmora/gui/sources/source_entries.hpp"

class QComboBox;
class QGridLayout;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;

namespace velmora::gui {

class VelmoraApp;

// A form row of an editor: its caption and the entry key it edits.
struct SourceFieldRow {
  const char* label;
  const char* key;
};

// What tells the three editors apart.
struct SourceEditorKind {
  QString kind;         // "Point", "Fault", "Area": the source type it activates
  QString set_title;    // "Point Source Set"
  QString frame_title;  // "Point Source Parameters"
  std::vector<SourceEntry> SourceStore::*entries;
  NewSourceEntry new_entry;
  std::vector<SourceFieldRow> head_rows;
  // With coordinates: the caption of the text area, the key of the declared count and its noun in
  // the refusal ("vertex", "corner"); the area editor shows the counted corners when none is declared.
  QString coordinates_caption;
  std::string count_key;
  std::string count_noun;
  bool count_defaults_to_corners = false;
  std::vector<SourceFieldRow> tail_rows;
  QString save_label;
  QString use_label;
};

const SourceEditorKind& point_editor_kind();
const SourceEditorKind& fault_editor_kind();
const SourceEditorKind& area_editor_kind();

// One source editor of the source page: the source-set bar (count and selected entry) above the
// parameter form of the selected entry, with its save and "Use … in Project" buttons. Refusals
// go to the Input Manager's error dialog and leave the list as it was.
class SourceSetEditor : public QWidget {
  Q_OBJECT

 public:
  SourceSetEditor(VelmoraApp& app, const SourceEditorKind& kind, QWidget* parent = nullptr);

  // Rows an editor adds below the entry's own (the area editor's shared values).
  QWidget* parameter_frame() const;
  void add_parameter_row(const QString& label, QWidget* field);
  // Puts the save and use buttons below every row added so far.
  void finish_parameter_rows();

  // Copies the selected entry into the form.
  void load_selected();
  // Copies the form into the selected entry (raises the count refusal).
  void save_selected();
  // Resizes the list to the typed count, then selects and loads entry 1.
  void apply_count();
  void activate();

 private:
  std::vector<SourceEntry>& entries() const;
  int selected_position() const;
  void rebuild_choice();
  void run_command(void (SourceSetEditor::*command)());

  VelmoraApp& app_;
  const SourceEditorKind& kind_;
  QSpinBox* count_ = nullptr;
  QComboBox* index_ = nullptr;
  QGridLayout* parameter_grid_ = nullptr;
  std::map<std::string, QLineEdit*> fields_;
  QPlainTextEdit* coordinates_ = nullptr;
  int next_row_ = 0;
};

}  // namespace velmora::gui
