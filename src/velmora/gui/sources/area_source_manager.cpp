/*
 * Builds a separate window that edits the area entries held by the application, copying them into
 * text fields and back. Choosing an entry or replacing the list reloads the fields, and saving
 * writes them over the selected entry. Typed text lives in the widgets until it is saved, so a
 * reload discards unsaved edits. Creating a project saves the selected entry first and then works
 * from the application's list.
 */
#include "velmora/gui/sources/area_source_manager.hpp"

#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "velmora/core/text.hpp"
#include "velmora/gui/sources/source_entries.hpp"
#include "velmora/gui/sources/source_presets.hpp"
#include "velmora/gui/window/velmora_app.hpp"

namespace velmora::gui {

namespace {

constexpr const char* MANAGER_TITLE = "Velmora — Area Source Manager";
// Doubles as the search key by which open_area_source_manager finds a window that is already open.
constexpr const char* OBJECT_NAME = "AreaSourceManager";

struct ManagerField {
  const char* label;
  const char* key;
};
// The order here is the order of the rows on the form. Each key names the entry's value, the
// widget in fields_ and the widget's object name, so a changed key must also change in the entry
// templates and in load_selected.
constexpr ManagerField MANAGER_FIELDS[] = {
    {"Source name", "name"}, {"Source ID", "source_id"}, {"a-value", "a"},  {"b-value", "b"},
    {"Mmin", "mmin"},        {"Mmax", "mmax"},           {"Delta M", "dm"}, {"Corner count", "corner_count"}};

// The receiver is the context of the connection: when it is destroyed, the connection goes too, so
// a command that captured it cannot run afterwards.
template <typename Command>
void on_click(QPushButton* button, QWidget* receiver, Command command) {
  QObject::connect(button, &QPushButton::clicked, receiver, command);
}

}  // namespace

// The Qt::Window flag gives the widget a window of its own although it is a child of the
// application window, which therefore still owns it and deletes it if it is open at the end.
AreaSourceManager::AreaSourceManager(VelmoraApp& app) : QWidget(&app, Qt::Window), app_(app) {
  setObjectName(OBJECT_NAME);
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(MANAGER_TITLE);
  resize(920, 650);
  setMinimumSize(820, 580);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);

  auto* header = new QHBoxLayout;
  header->setContentsMargins(10, 10, 10, 10);
  auto* heading = new QLabel("Area Source Manager", this);
  QFont bold = heading->font();
  bold.setPointSize(11);
  bold.setBold(true);
  heading->setFont(bold);
  header->addWidget(heading);
  header->addSpacing(16);
  header->addWidget(new QLabel("Built-in Example Project is ready to run with any built-in GMPE.", this));
  header->addStretch(1);
  layout->addLayout(header);

  auto* toolbar = new QHBoxLayout;
  toolbar->setContentsMargins(10, 0, 10, 8);
  auto* reload = new QPushButton("Reload Example Project", this);
  toolbar->addWidget(reload);
  toolbar->addStretch(1);
  layout->addLayout(toolbar);

  auto* set = new QGroupBox("Source Set", this);
  auto* set_layout = new QGridLayout(set);
  set_layout->setContentsMargins(10, 10, 10, 10);
  set_layout->addWidget(new QLabel("Number of area sources", set), 0, 0);
  count_ = new QSpinBox(set);
  count_->setObjectName("count");
  count_->setRange(1, 20);
  // The range has to be set before the value, because the spin box clamps to it: an empty list
  // shows 1 and a list of 30 shows 20. The list itself does not change until the count is applied.
  count_->setValue(static_cast<int>(app.sources().area.size()));
  set_layout->addWidget(count_, 0, 1);
  auto* apply = new QPushButton("Apply Source Count", set);
  set_layout->addWidget(apply, 0, 2);
  // The stretching column takes the spare width, which pushes the "Edit source" caption and its
  // choice to the right edge.
  set_layout->setColumnStretch(3, 1);
  set_layout->addWidget(new QLabel("Edit source", set), 0, 3, Qt::AlignRight);
  index_ = new QComboBox(set);
  index_->setObjectName("index");
  index_->setMinimumContentsLength(8);
  set_layout->addWidget(index_, 0, 4);
  auto* set_margin = new QHBoxLayout;
  set_margin->setContentsMargins(10, 0, 10, 8);
  set_margin->addWidget(set);
  layout->addLayout(set_margin);

  auto* body = new QGridLayout;
  body->setContentsMargins(10, 0, 10, 10);
  body->setColumnStretch(1, 1);
  int row = 0;
  for (const ManagerField& field : MANAGER_FIELDS) {
    auto* caption = new QLabel(field.label, this);
    caption->setContentsMargins(0, 4, 10, 4);
    body->addWidget(caption, row, 0);
    fields_[field.key] = new QLineEdit(this);
    fields_[field.key]->setObjectName(field.key);
    body->addWidget(fields_[field.key], row++, 1);
  }
  auto* caption = new QLabel("Corner coordinates (lat,lon; lat,lon; …)", this);
  caption->setContentsMargins(0, 4, 10, 4);
  body->addWidget(caption, row, 0, Qt::AlignTop);
  coordinates_ = new QPlainTextEdit(this);
  // Tab moves on to the next widget instead of typing a tab character into the coordinates.
  coordinates_->setTabChangesFocus(true);
  coordinates_->setObjectName("coordinates");
  coordinates_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  coordinates_->setMinimumHeight(9 * coordinates_->fontMetrics().lineSpacing() + 12);
  body->addWidget(coordinates_, row, 1);
  body->setRowStretch(row, 1);
  layout->addLayout(body, 1);

  auto* footer = new QHBoxLayout;
  footer->setContentsMargins(10, 10, 10, 10);
  auto* save = new QPushButton("Save Current Source", this);
  auto* create = new QPushButton("Create / Validate Area Project", this);
  auto* close_button = new QPushButton("Close", this);
  footer->addWidget(save);
  footer->addSpacing(8);
  footer->addWidget(create);
  footer->addStretch(1);
  footer->addWidget(close_button);
  layout->addLayout(footer);

  on_click(reload, this, [this] { reload_example_project(); });
  // apply_count throws on a count it refuses. The exception is caught here and shown as a message,
  // because it must not travel out of a slot into Qt's event loop.
  on_click(apply, this, [this] {
    try {
      apply_count();
    } catch (const std::exception& error) {
      app_.show_input_error(QString::fromStdString(error.what()));
    }
  });
  on_click(save, this, [this] { save_selected(); });
  on_click(create, this, [this] { create_project(); });
  on_click(close_button, this, [this] { close(); });
  // The activated signal comes from a user's choice and not from setCurrentIndex, which is why the
  // methods that rebuild the choice call load_selected themselves. By the time it arrives the
  // choice already shows the new number, so edits to the previous entry are not saved.
  connect(index_, &QComboBox::activated, this, [this] { load_selected(); });
  // The choice must be filled before the fields are loaded, since load_selected reads the position
  // from its text.
  rebuild_choice(1);
  load_selected();
}

// Positions count from 1. An empty choice converts to 0 and is raised to 1, which keeps the
// callers' position - 1 from wrapping round.
int AreaSourceManager::selected_position() const { return std::max(1, index_->currentText().toInt()); }

void AreaSourceManager::rebuild_choice(int selected_position) {
  index_->clear();
  for (std::size_t k = 1; k <= app_.sources().area.size(); ++k) index_->addItem(QString::number(k));
  index_->setCurrentIndex(selected_position - 1);
}

void AreaSourceManager::load_selected() {
  const auto& entries = app_.sources().area;
  const auto position = static_cast<std::size_t>(selected_position());
  // With an empty list the position is 1 and the size 0, so the fields stay as they are.
  if (position > entries.size()) return;
  const SourceEntry& entry = entries[position - 1];
  // A key the entry lacks reads as empty text, so its field is cleared rather than left showing
  // the previous entry's value.
  const auto value = [&entry](const std::string& key) {
    const auto found = entry.find(key);
    return found == entry.end() ? std::string() : found->second;
  };
  for (auto& [key, field] : fields_) field->setText(QString::fromStdString(value(key)));
  const std::string coordinates = value("coordinates");
  // A blank corner count is filled in from the coordinates, but just in the field; the entry
  // receives it when the source is saved.
  if (is_blank(value("corner_count"))) fields_.at("corner_count")->setText(QString::number(corner_count(coordinates)));
  coordinates_->setPlainText(QString::fromStdString(coordinates));
}

void AreaSourceManager::save_selected() {
  auto& entries = app_.sources().area;
  const auto position = static_cast<std::size_t>(selected_position());
  if (position > entries.size()) return;
  // The entry is built from nothing and replaces the old one whole, so a key without a field in
  // this window does not survive a save.
  SourceEntry entry;
  for (const auto& [key, field] : fields_) entry[key] = std::string(trim(field->text().toStdString()));
  // Line breaks become ";" here, so coordinates typed on several lines come back on one line at
  // the next load.
  entry["coordinates"] = coordinates_from_lines(coordinates_->toPlainText().toStdString());
  entries[position - 1] = std::move(entry);
  app_.set_status(QString("Area source %1 updated.").arg(position));
}

// A refused count throws from the first call, before the list, the choice or the fields have
// changed. An accepted one selects entry 1 again, because the entry selected before may have been
// removed.
void AreaSourceManager::apply_count() {
  apply_source_count(app_.sources().area, count_->text().toStdString(), MANAGER_SOURCE_COUNT, new_manager_area_entry);
  rebuild_choice(1);
  load_selected();
}

void AreaSourceManager::reload_example_project() {
  apply_builtin_area_preset(app_, true);
  // The preset works on the application's list and knows nothing of this spin box, so the count is
  // copied over by hand.
  count_->setValue(static_cast<int>(app_.sources().area.size()));
  rebuild_choice(1);
  load_selected();
}

void AreaSourceManager::create_project() {
  // Saving comes first so that the project includes what is on the form. The typed values stay in
  // the list even if the project is then refused with an exception.
  save_selected();
  try {
    const Project project = save_area_sources_project(app_);
    app_.dialogs().show_information(this, MANAGER_TITLE,
                                    QString("Project validated successfully.\n\nSources: %1\n"
                                            "Now select a GMPE in Input Manager and run the analysis.")
                                        .arg(project.sources().size()));
    app_.set_status("Multi-area-source project created and validated.");
  } catch (const std::exception& error) {
    app_.dialogs().show_error(this, MANAGER_TITLE, QString::fromStdString(error.what()));
  }
}

void AreaSourceManager::closeEvent(QCloseEvent* event) {
  // Deleted later: a manager opened before that is a new one.
  setObjectName(QString());
  QWidget::closeEvent(event);
}

AreaSourceManager& open_area_source_manager(VelmoraApp& app) {
  // The search covers direct children with the given name, and closeEvent clears that name, so a
  // closed window waiting for deletion is passed over and a new one is made.
  auto* manager = app.findChild<AreaSourceManager*>(OBJECT_NAME, Qt::FindDirectChildrenOnly);
  if (manager == nullptr) manager = new AreaSourceManager(app);
  manager->show();
  manager->raise();
  manager->activateWindow();
  return *manager;
}

}  // namespace velmora::gui
