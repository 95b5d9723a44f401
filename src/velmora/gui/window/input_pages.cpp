// The simple pages of the Input Manager: project summary, site, analysis definition and message.
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <initializer_list>

#include "velmora/gui/gmpe_page/gmpe_page.hpp"
#include "velmora/gui/sources/source_manager_page.hpp"
#include "velmora/gui/window/form_rows.hpp"
#include "velmora/gui/window/levels_text.hpp"
#include "velmora/gui/window/style_catalogue.hpp"
#include "velmora/gui/window/velmora_app.hpp"

namespace velmora::gui {
namespace {

// The grid is installed as the frame's layout on construction, and grid_of relies on that. The
// parent owns the frame, and the frame owns its grid, so callers never delete either.
QGroupBox* labelled_frame(const QString& title, QWidget* parent, int padding) {
  auto* frame = new QGroupBox(title, parent);
  auto* grid = new QGridLayout(frame);
  grid->setContentsMargins(padding, padding, padding, padding);
  grid->setHorizontalSpacing(10);
  grid->setVerticalSpacing(14);
  return frame;
}

// The cast is unchecked, so pass only frames whose layout is a QGridLayout, such as those from
// labelled_frame.
QGridLayout* grid_of(QWidget* frame) { return static_cast<QGridLayout*>(frame->layout()); }

// The project page's plain turquoise buttons.
QPushButton* turquoise_button(const QString& text, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setCursor(Qt::PointingHandCursor);
  // Without focus the button takes no keyboard input, and clicking it leaves the focus in the
  // entry being edited.
  button->setFocusPolicy(Qt::NoFocus);
  // Having a style sheet of its own also makes input_theme_style return an empty name for this
  // button, so the input theme does not repaint it.
  button->setStyleSheet(QString("QPushButton { background: %1; color: %2; font-size: 9pt; font-weight: bold; "
                                "border: 1px outset %1; padding: 6px 18px; }"
                                "QPushButton:hover, QPushButton:pressed { background: %3; color: white; }")
                            .arg(input_palette::TURQUOISE, input_palette::NAVY, input_palette::TURQUOISE_HOVER));
  return button;
}

// Rows of entries bound to form variables, from `first_row` down.
struct EntryRow {
  const char* label;
  // A reference, not a copy: the line edit is bound to the form's own variable, which must outlive
  // the page's widgets.
  FormVariable& variable;
};

// Takes one grid row per entry and does not report where it stopped, so callers place what follows
// by hand: two entries from row 0 fill rows 0 and 1, and the next widget belongs in row 2.
void add_entry_rows(QWidget* frame, int first_row, std::initializer_list<EntryRow> rows) {
  int row = first_row;
  for (const EntryRow& entry : rows) {
    add_form_row(*grid_of(frame), row++, entry.label, bound_line_edit(entry.variable, frame));
  }
}

QLabel* wrapped_label(const QString& text, QWidget* parent, int wrap_width) {
  auto* label = new QLabel(text, parent);
  label->setWordWrap(true);
  label->setMaximumWidth(wrap_width);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return label;
}

}  // namespace

// The caption's parent comes from the grid, so the grid must already be installed on a widget. The
// caption goes in column 0; the widget gets no alignment in column 1 and so may fill the cell's
// width. The caption is returned for callers that want to change it later.
QLabel* add_form_row(QGridLayout& grid, int row, const QString& label, QWidget* widget) {
  auto* caption = new QLabel(label, grid.parentWidget());
  grid.addWidget(caption, row, 0, Qt::AlignLeft | Qt::AlignVCenter);
  grid.addWidget(widget, row, 1);
  return caption;
}

// The left frame edits the form through bound entries, while the right frame copies values into
// plain labels. Those labels show the form as it was when the page was built, so a later change
// appears there only once the page is built again.
void VelmoraApp::show_project_summary() {
  QWidget* content = begin_input_page("Example Project — Project Summary");
  FormVariables& form = this->form();

  QGroupBox* project = labelled_frame("Project", content, 14);
  add_entry_rows(project, 0, {{"Project name", form.project_name}, {"Project file", form.project_file}});
  QPushButton* browse = turquoise_button("Browse…", project);
  connect(browse, &QPushButton::clicked, this, &VelmoraApp::browse_project);
  grid_of(project)->addWidget(browse, 2, 1, Qt::AlignLeft);
  QPushButton* save = turquoise_button("Save Project", project);
  connect(save, &QPushButton::clicked, this, &VelmoraApp::create_project);
  grid_of(project)->addWidget(save, 3, 1, Qt::AlignLeft);
  // The empty row 4 takes the spare height, which keeps the entries and buttons together at the
  // top.
  grid_of(project)->setRowStretch(4, 1);
  content_grid()->addWidget(project, 0, 0);

  QGroupBox* configuration = labelled_frame("Current Configuration", content, 14);
  grid_of(configuration)->setVerticalSpacing(12);
  grid_of(configuration)->setHorizontalSpacing(12);
  const std::pair<QString, QString> rows[] = {
      {"Site", form.site_name.value() + "  (" + form.site_latitude.value() + ", " + form.site_longitude.value() + ")"},
      {"Vs30", form.site_vs30.value() + " m/s"},
      {"Source type", form.source_type.value()},
      {"GMPE", form.gmpe_name.value()},
      {"Intensity measure", form.intensity_measure.value()},
  };
  for (int row = 0; row < static_cast<int>(std::size(rows)); ++row) {
    add_form_row(*grid_of(configuration), row, rows[row].first, new QLabel(rows[row].second, configuration));
  }
  // The five values fill rows 0 to 4, so row 5 is a gap of 6 pixels, row 6 the hint and row 7 the
  // stretch. Adding a value to the list above means moving all three down.
  grid_of(configuration)->setRowMinimumHeight(5, 6);
  grid_of(configuration)
      ->addWidget(wrapped_label("Use the ribbon commands above to edit each input group.", configuration, 520), 6, 0, 1,
                  2);
  grid_of(configuration)->setRowStretch(7, 1);
  content_grid()->addWidget(configuration, 0, 1);
  schedule_input_alignment(nullptr, true);
}

void VelmoraApp::show_site() {
  QWidget* content = begin_input_page("Input Manager — Site");
  FormVariables& form = this->form();
  QGroupBox* site = labelled_frame("Project Site", content, 16);
  // Four entries fill rows 0 to 3, which is why the button below sits in row 4.
  add_entry_rows(site, 0,
                 {{"Site name", form.site_name},
                  {"Latitude", form.site_latitude},
                  {"Longitude", form.site_longitude},
                  {"Vs30 (m/s)", form.site_vs30}});
  auto* back = new QPushButton("Back to Project Summary", site);
  connect(back, &QPushButton::clicked, this, &VelmoraApp::show_project_summary);
  grid_of(site)->addWidget(back, 4, 1, Qt::AlignLeft);
  content_grid()->addWidget(site, 0, 0, 1, 2, Qt::AlignLeft | Qt::AlignTop);
  schedule_input_alignment(site, true);
}

void VelmoraApp::show_source_manager() { show_source_manager_page(*this); }

// The gui:: qualifier is needed: inside the class, the plain name finds this method rather than
// the free function that builds the page.
void VelmoraApp::show_gmpe_page() { gui::show_gmpe_page(*this); }

void VelmoraApp::show_analysis_definition() {
  FormVariables& form = this->form();
  // Shortened before the page is built, so that the bound entry starts with the short text. This
  // changes the form variable itself, and a run then reads the rounded levels: 0.1234567 becomes
  // 0.123457.
  form.intensity_levels.set_value(QString::fromStdString(shorten_intensity_levels(form.intensity_levels.text())));
  QWidget* content = begin_input_page("Input Manager — Analysis Definition");
  QGroupBox* analysis = labelled_frame("Analysis Definition", content, 16);
  add_form_row(*grid_of(analysis), 0, "Intensity measure",
               bound_choice(form.intensity_measure, {"PGA", "SA"}, analysis));
  // The measure's choice box holds row 0, so the entries start at row 1 and end at row 4, with the
  // button in row 5.
  add_entry_rows(analysis, 1,
                 {{"SA period (s)", form.sa_period},
                  {"Intensity levels (g)", form.intensity_levels},
                  {"Project file", form.project_file},
                  {"Output directory", form.output_directory}});
  auto* validate = new QPushButton("Validate Input", analysis);
  // Runs the same save as Save Project on the summary page, unlike validate_input_ui, which only
  // reports.
  connect(validate, &QPushButton::clicked, this, &VelmoraApp::create_project);
  grid_of(analysis)->addWidget(validate, 5, 1, Qt::AlignLeft);
  content_grid()->addWidget(analysis, 0, 0, 1, 2, Qt::AlignLeft | Qt::AlignTop);
  schedule_input_alignment(analysis, true);
}

// The title serves both as the page's heading and as the frame's caption. The message wraps at
// 1000 pixels, and the stretch in the empty row 1 and column 1 holds it in the top left corner.
void VelmoraApp::show_message_page(const QString& title, const QString& message) {
  QWidget* content = begin_input_page(title);
  QGroupBox* frame = labelled_frame(title, content, 18);
  grid_of(frame)->addWidget(wrapped_label(message, frame, 1000), 0, 0, Qt::AlignLeft | Qt::AlignTop);
  grid_of(frame)->setRowStretch(1, 1);
  grid_of(frame)->setColumnStretch(1, 1);
  content_grid()->addWidget(frame, 0, 0, 1, 2);
  schedule_input_alignment(nullptr, true);
}

}  // namespace velmora::gui
