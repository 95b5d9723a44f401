/*
 * Builds the input page for seismic sources: a row of commands above a notebook with one scrolling
 * editor for each kind of source. The editors work on the application's data, and the area editor
 * also gets rows bound to the form's variables. The preset commands change that data and then show
 * the page again, so that the editors are built from the new values. The form's source type
 * decides which tab is in front at the start.
 */
#include "velmora/gui/sources/source_manager_page.hpp"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

#include "velmora/gui/sources/area_source_manager.hpp"
#include "velmora/gui/sources/scrolling_page.hpp"
#include "velmora/gui/sources/source_presets.hpp"
#include "velmora/gui/sources/source_set_editor.hpp"
#include "velmora/gui/window/style_catalogue.hpp"
#include "velmora/gui/window/velmora_app.hpp"

namespace velmora::gui {

namespace {

// Each editor scrolls inside the height the window gives the notebook, so every field and button
// can be reached by wheel, scroll bar or Tab at any window size.
void add_scrollable_source_page(QTabWidget& book, const QString& title, QWidget* body) {
  QScrollArea* page = vertical_scroll_view(body, &book);
  // A permanent bar keeps the width left for the form the same whether or not its content fits the
  // height.
  page->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  page->setObjectName(title);
  book.addTab(page, title);
}

QWidget* editor_body(VelmoraApp& app, const SourceEditorKind& kind, QWidget* parent) {
  auto* body = new QWidget(parent);
  auto* layout = new QVBoxLayout(body);
  layout->setContentsMargins(12, 12, 12, 12);
  auto* editor = new SourceSetEditor(app, kind, body);
  editor->setObjectName(kind.kind + "SourceEditor");
  // This compares addresses, not contents, so callers must pass the very object that
  // area_editor_kind() returns. A copy of it would build an editor without the shared rows.
  if (&kind == &area_editor_kind()) {
    // The area sources share these values; they are the form's, not the entries'.
    FormVariables& form = app.form();
    QWidget* frame = editor->parameter_frame();
    const std::pair<const char*, FormVariable*> shared_rows[] = {{"Hypocentral depth (km)", &form.hypocentral_depth},
                                                                 {"Annulus width (km)", &form.annulus_width},
                                                                 {"Angular step (deg)", &form.angular_step},
                                                                 {"Rake (deg)", &form.rake}};
    for (const auto& [label, variable] : shared_rows)
      editor->add_parameter_row(label, bound_line_edit(*variable, frame));
    editor->add_parameter_row("Area occurrence", bound_choice(form.occurrence_model, {"uniform", "gaussian"}, frame));
  }
  // This runs for every kind of source, and for areas after the shared rows have been added.
  editor->finish_parameter_rows();
  layout->addWidget(editor);
  // The stretch takes up spare height, so a short editor stays at the top of its page.
  layout->addStretch(1);
  return body;
}

}  // namespace

// Each call builds new widgets and keeps none of them, so it can be called again whenever the data
// has changed. The commands capture the application by reference, which must therefore outlive the
// page.
void show_source_manager_page(VelmoraApp& app) {
  QWidget* content = app.begin_input_page("Input Manager — Seismic Sources");
  auto* page = new QWidget(content);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);

  auto* commands = new QHBoxLayout;
  // The page is both the parent of the button and the context of its connection, so both end with
  // the page. The action is a generic parameter because each command passes a lambda of a
  // different type.
  const auto add_command = [page, commands](const QString& label, auto action) {
    auto* button = new QPushButton(label, page);
    QObject::connect(button, &QPushButton::clicked, page, action);
    commands->addWidget(button);
  };
  add_command("Area Source Manager…", [&app] { open_area_source_manager(app); });
  add_command("Load Built-in Example Project", [&app] {
    // The preset has to be applied before the page is shown again; in the other order the new
    // editors would be built from the old entries.
    apply_builtin_area_preset(app, true);
    show_source_manager_page(app);
  });
  add_command("Load STEP 1 Point Case", [&app] {
    apply_step1_point_preset(app, true);
    show_source_manager_page(app);
  });
  commands->addStretch(1);
  layout->addLayout(commands);

  auto* book = new QTabWidget(page);
  book->setObjectName("SourceNotebook");
  apply_named_style(*book, "LargeSource.TNotebook.Tab");
  add_scrollable_source_page(*book, "Point Source", editor_body(app, point_editor_kind(), book));
  add_scrollable_source_page(*book, "Fault", editor_body(app, fault_editor_kind(), book));
  add_scrollable_source_page(*book, "Area Source", editor_body(app, area_editor_kind(), book));
  // A tab only shows its editor: the project's source kind changes with "Use … in Project", so
  // looking at another list never replaces the project's sources.
  const QString kind = app.form().source_type.value().trimmed().toLower();
  // The numbers follow the order in which the tabs were added above, so a reordered tab needs a
  // change here too. Case and outer blanks do not matter: " Point " opens tab 0 and "fault" tab 1,
  // while any other text, including an empty one, opens the area tab.
  book->setCurrentIndex(kind == "point" ? 0 : kind == "fault" ? 1 : 2);
  layout->addWidget(book, 1);

  // The page starts at the grid's first cell and spans one row and two columns.
  app.content_grid()->addWidget(page, 0, 0, 1, 2);
  app.schedule_input_alignment(book);
}

}  // namespace velmora::gui
