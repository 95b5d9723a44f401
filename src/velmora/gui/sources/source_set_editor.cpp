/*
 * Builds one editor widget that serves point, fault and area sources, with a SourceEditorKind
 * supplying the captions, rows, list and entry factory that differ. The form is a working copy:
 * loading fills it from the selected entry, and edits reach the list only through the save
 * command. Activation works on the stored list, so unsaved edits take no part in it. Button
 * commands go through run_command, which turns exceptions into the input error dialog. A caller
 * can add its own rows after construction, and finish_parameter_rows has to come last.
 */
#include "velmora/gui/sources/source_set_editor.hpp"

#include <fmt/format.h>

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <charconv>
#include <stdexcept>

#include "velmora/core/text.hpp"
#include "velmora/gui/sources/source_presets.hpp"
#include "velmora/gui/window/form_rows.hpp"
#include "velmora/gui/window/velmora_app.hpp"

namespace velmora::gui {

namespace {

// Shared by the three kinds, so a row added here appears in every editor and its key is written to
// every saved entry.
const std::vector<SourceFieldRow> RECURRENCE_ROWS{
    {"a-value", "a"}, {"b-value", "b"}, {"Mmin", "mmin"}, {"Mmax", "mmax"}, {"Delta M", "dm"}};

// Takes the first list by value, so RECURRENCE_ROWS itself is never extended when it is passed in.
std::vector<SourceFieldRow> joined(std::vector<SourceFieldRow> rows, const std::vector<SourceFieldRow>& more) {
  rows.insert(rows.end(), more.begin(), more.end());
  return rows;
}

// Accepts only a plain whole number that uses up the entire text. With 4 coordinates "4" and "04"
// match, while "4.0" stops at the point, "+4" does not parse and an empty text is refused, as is a
// number too large for int.
bool declared_count_matches(std::string_view declared, int actual) {
  int value = 0;
  const auto [end, error] = std::from_chars(declared.data(), declared.data() + declared.size(), value);
  return !declared.empty() && error == std::errc() && end == declared.data() + declared.size() && value == actual;
}

}  // namespace

// The kind is a function-local static because each editor keeps a reference to it, so it must
// outlive them. A point has no coordinates caption, which leaves the editor without a text area
// and without the count check.
const SourceEditorKind& point_editor_kind() {
  static const SourceEditorKind kind{
      .kind = "Point",
      .set_title = "Point Source Set",
      .frame_title = "Point Source Parameters",
      .entries = &SourceStore::point,
      .new_entry = new_point_entry,
      .head_rows = joined({{"Source name", "name"},
                           {"Source ID", "source_id"},
                           {"Latitude", "latitude"},
                           {"Longitude", "longitude"},
                           {"Hypocentral depth (km)", "depth"}},
                          joined(RECURRENCE_ROWS, {{"Rake (deg)", "rake"}})),
      .save_label = "Save Current Point Source",
      .use_label = "Use Point Sources in Project",
  };
  return kind;
}

// The value of count_key must also be the key of a head or tail row: loading and saving look the
// declared count up under it.
const SourceEditorKind& fault_editor_kind() {
  static const SourceEditorKind kind{
      .kind = "Fault",
      .set_title = "Fault Source Set",
      .frame_title = "Fault Parameters",
      .entries = &SourceStore::fault,
      .new_entry = new_fault_entry,
      .head_rows = {{"Source name", "name"}, {"Source ID", "source_id"}, {"Number of trace vertices", "vertex_count"}},
      .coordinates_caption = "Trace coordinates\n(lat,lon; lat,lon; …)",
      .count_key = "vertex_count",
      .count_noun = "vertex",
      .tail_rows = joined(RECURRENCE_ROWS, {{"Upper depth (km)", "upper_depth"},
                                            {"Lower depth (km)", "lower_depth"},
                                            {"Dip (deg)", "dip"},
                                            {"Rake (deg)", "rake"},
                                            {"Integration spacing (km)", "spacing"}}),
      .save_label = "Save Current Fault",
      .use_label = "Use Fault Sources in Project",
  };
  return kind;
}

// The only kind that fills in a blank count from the coordinates. Its tail holds just the
// recurrence rows; further rows can be added through add_parameter_row before the buttons are
// placed.
const SourceEditorKind& area_editor_kind() {
  static const SourceEditorKind kind{
      .kind = "Area",
      .set_title = "Area Source Set",
      .frame_title = "Area Source Parameters",
      .entries = &SourceStore::area,
      .new_entry = new_area_entry,
      .head_rows = {{"Source name", "name"}, {"Source ID", "source_id"}, {"Number of polygon corners", "corner_count"}},
      .coordinates_caption = "Polygon coordinates\n(lat,lon; lat,lon; …)",
      .count_key = "corner_count",
      .count_noun = "corner",
      .count_defaults_to_corners = true,
      .tail_rows = RECURRENCE_ROWS,
      .save_label = "Save Current Area Source",
      .use_label = "Use Area Sources in Project",
  };
  return kind;
}

SourceSetEditor::SourceSetEditor(VelmoraApp& app, const SourceEditorKind& kind, QWidget* parent)
    : QWidget(parent), app_(app), kind_(kind) {
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setColumnStretch(1, 1);

  auto* bar = new QGroupBox(kind.set_title, this);
  auto* bar_layout = new QHBoxLayout(bar);
  bar_layout->setContentsMargins(10, 10, 10, 10);
  bar_layout->addWidget(new QLabel("Number of sources", bar));
  count_ = new QSpinBox(bar);
  count_->setObjectName("count");
  count_->setRange(1, 50);
  // The spin box clamps to its range, so an empty list still shows 1.
  count_->setValue(static_cast<int>(entries().size()));
  bar_layout->addSpacing(6);
  bar_layout->addWidget(count_);
  bar_layout->addSpacing(12);
  auto* apply = new QPushButton("Apply", bar);
  bar_layout->addWidget(apply);
  bar_layout->addSpacing(20);
  bar_layout->addWidget(new QLabel("Edit source", bar));
  bar_layout->addSpacing(4);
  index_ = new QComboBox(bar);
  index_->setObjectName("index");
  index_->setMinimumContentsLength(7);
  bar_layout->addWidget(index_);
  bar_layout->addStretch(1);
  layout->addWidget(bar, 0, 0, 1, 2);
  layout->setRowMinimumHeight(1, 8);

  auto* frame = new QGroupBox(kind.frame_title, this);
  parameter_grid_ = new QGridLayout(frame);
  parameter_grid_->setContentsMargins(12, 12, 12, 12);
  parameter_grid_->setColumnStretch(1, 1);
  layout->addWidget(frame, 2, 0, 1, 2);
  layout->setRowStretch(2, 1);

  // Each field is registered under its entry key, and loading and saving walk that map. A key used
  // by two rows would leave only the later field connected to the entry.
  const auto add_rows = [this, frame](const std::vector<SourceFieldRow>& rows) {
    for (const SourceFieldRow& row : rows) {
      auto* field = new QLineEdit(frame);
      field->setObjectName(row.key);
      fields_[row.key] = field;
      add_parameter_row(row.label, field);
    }
  };
  add_rows(kind.head_rows);
  // An empty caption means the kind has no coordinates; coordinates_ then stays null, which the
  // load and save steps test.
  if (!kind.coordinates_caption.isEmpty()) {
    auto* caption = new QLabel(kind.coordinates_caption, frame);
    caption->setContentsMargins(0, 5, 10, 5);
    parameter_grid_->addWidget(caption, next_row_, 0, Qt::AlignTop | Qt::AlignLeft);
    coordinates_ = new QPlainTextEdit(frame);
    coordinates_->setObjectName("coordinates");
    coordinates_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    coordinates_->setTabChangesFocus(true);  // Tab goes on to the next field, as in every other row
    coordinates_->setFixedHeight(5 * coordinates_->fontMetrics().lineSpacing() + 12);
    parameter_grid_->addWidget(coordinates_, next_row_, 1);
    // The caption and the text area share this row, so the row number moves on only here, after
    // both are placed.
    parameter_grid_->setRowStretch(next_row_++, 1);
  }
  add_rows(kind.tail_rows);

  connect(apply, &QPushButton::clicked, this, [this] { run_command(&SourceSetEditor::apply_count); });
  // The activated signal is sent only for a choice made by the user, so refilling the box or
  // setting its index in code loads nothing. That is why the constructor and apply_count call
  // load_selected themselves.
  connect(index_, &QComboBox::activated, this, [this] { load_selected(); });
  rebuild_choice();
  load_selected();
}

QWidget* SourceSetEditor::parameter_frame() const { return parameter_grid_->parentWidget(); }

void SourceSetEditor::add_parameter_row(const QString& label, QWidget* field) {
  add_form_row(*parameter_grid_, next_row_++, label, field);
}

// Call it once, after the last add_parameter_row: the buttons and the gaps above them take the
// next free grid rows, so a row added later would land below them.
void SourceSetEditor::finish_parameter_rows() {
  QWidget* frame = parameter_frame();
  auto* save = new QPushButton(kind_.save_label, frame);
  auto* use = new QPushButton(kind_.use_label, frame);
  parameter_grid_->setRowMinimumHeight(next_row_++, 12);
  parameter_grid_->addWidget(save, next_row_++, 1, Qt::AlignLeft);
  parameter_grid_->setRowMinimumHeight(next_row_++, 8);
  parameter_grid_->addWidget(use, next_row_++, 1, Qt::AlignLeft);
  connect(save, &QPushButton::clicked, this, [this] { run_command(&SourceSetEditor::save_selected); });
  connect(use, &QPushButton::clicked, this, [this] { run_command(&SourceSetEditor::activate); });
}

// Looks the list up through the member pointer on every call, so the editor holds no reference of
// its own to the store's vector.
std::vector<SourceEntry>& SourceSetEditor::entries() const { return app_.sources().*(kind_.entries); }

// Positions are the 1-based numbers shown in the box; an empty box gives 0, because toInt returns
// 0 for text that is not a number.
int SourceSetEditor::selected_position() const { return index_->currentText().toInt(); }

void SourceSetEditor::rebuild_choice() {
  // Clearing drops the selection, and the first item added to the empty box becomes the current
  // one.
  index_->clear();
  for (std::size_t k = 1; k <= entries().size(); ++k) index_->addItem(QString::number(k));
}

void SourceSetEditor::load_selected() {
  const int position = selected_position();
  if (position < 1 || position > static_cast<int>(entries().size())) return;
  const SourceEntry& entry = entries()[static_cast<std::size_t>(position - 1)];
  // A key the entry lacks shows as an empty field, which also clears what the previously selected
  // entry left there.
  const auto value = [&entry](const std::string& key) {
    const auto found = entry.find(key);
    return found == entry.end() ? QString() : QString::fromStdString(found->second);
  };
  for (auto& [key, field] : fields_) field->setText(value(key));
  if (coordinates_ == nullptr) return;
  coordinates_->setPlainText(value("coordinates"));
  // Only the form gets the counted number; the entry keeps its blank count until it is saved.
  if (kind_.count_defaults_to_corners && is_blank(value(kind_.count_key).toStdString())) {
    fields_.at(kind_.count_key)->setText(QString::number(corner_count(value("coordinates").toStdString())));
  }
}

void SourceSetEditor::save_selected() {
  const int position = selected_position();
  // Starts empty and replaces the old entry whole, so a key that has no field in this form is not
  // carried over.
  SourceEntry entry;
  for (const auto& [key, field] : fields_) entry[key] = std::string(trim(field->text().toStdString()));
  if (coordinates_ != nullptr) {
    entry["coordinates"] = coordinates_from_lines(coordinates_->toPlainText().toStdString());
    const std::string& declared = entry[kind_.count_key];
    const auto actual = static_cast<int>(corner_count(entry["coordinates"]));
    // The check comes before the list is touched, so a refusal keeps the stored entry. A declared
    // 4 with 3 coordinates in area source 2 gives "Area source 2: corner count is 4, but 3
    // coordinates were entered."
    if (!declared_count_matches(declared, actual)) {
      throw std::invalid_argument(fmt::format("{} source {}: {} count is {}, but {} coordinates were entered.",
                                              kind_.kind.toStdString(), position, kind_.count_noun, declared, actual));
    }
  }
  entries()[static_cast<std::size_t>(position - 1)] = std::move(entry);
  app_.set_status(QString("%1 source %2 saved.").arg(kind_.kind).arg(position));
}

void SourceSetEditor::apply_count() {
  // If this raises, the steps below are skipped and the choice and form stay as they are. On
  // success, loading entry 1 overwrites edits that were not saved.
  apply_source_count(entries(), count_->text().toStdString(), EDITOR_SOURCE_COUNT, kind_.new_entry);
  rebuild_choice();
  index_->setCurrentIndex(0);
  load_selected();
}

void SourceSetEditor::activate() { activate_source_type(app_, kind_.kind); }

// Commands started by a button run inside Qt's event handling, which exceptions must not pass
// through, so they are caught here. Code that calls the public methods directly gets the exception
// itself.
void SourceSetEditor::run_command(void (SourceSetEditor::*command)()) {
  try {
    (this->*command)();
  } catch (const std::exception& error) {
    app_.show_input_error(QString::fromStdString(error.what()));
  }
}

}  // namespace velmora::gui
