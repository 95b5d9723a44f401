/*
 * Builds the solution page and runs its four models from the values in the shared form. The form's
 * solution_model variable is the single source of the current model: a change to it updates the
 * controls, then the layout, then the drawing. MODEL 1 is computed directly in the click handler,
 * while the others go to state_.runs and come back through callbacks. A callback carries the token
 * of its run and is ignored once run_token_ has moved on. Results are kept in state_, so a resize
 * or a model change redraws them without a new calculation.
 */
#include "velmora/gui/solution/solution_manager.hpp"

#include <QComboBox>
#include <QEvent>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QSplitter>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <memory>
#include <stdexcept>
#include <utility>

#include "velmora/gui/solution/solution_plots.hpp"
#include "velmora/gui/solution/solution_state.hpp"
#include "velmora/gui/solution/solution_texts.hpp"
#include "velmora/gui/window/style_catalogue.hpp"
#include "velmora/gui/window/velmora_app.hpp"

namespace velmora::gui {
namespace {

constexpr char PAGE_BACKGROUND[] = "#F7FBF8";
constexpr char EMERALD[] = "#0B6B4F";
constexpr char SOLUTION_LINE[] = "#B9DEC9";
constexpr char SOLUTION_INK[] = "#143D31";
constexpr int LAYOUT_DELAY_MS = 20;
constexpr int ELAPSED_TICK_MS = 1000;
constexpr int CANVAS_WIDTH = 560;
constexpr int CANVAS_HEIGHT = 250;
constexpr int CANVAS_MIN_WIDTH = 360;
constexpr int CANVAS_MIN_HEIGHT = 200;
// A resize restarts the redraw timer, so dragging a window edge leads to one redraw, 60 ms after
// the last change, instead of one for every step.
constexpr int REDRAW_DELAY_MS = 60;
// The height a plot with its frame needs when the MODEL 2 plots stand one above the other.
constexpr int STACKED_PLOT_MIN_PX = CANVAS_MIN_HEIGHT + 50;

// A run the user stopped rather than replace a project file that holds other inputs.
const QString PROJECT_FILE_KEPT = "Run not started: the project file was kept.";
const QString NO_RESULT_DETAILS = "Create or load a project in Input Manager, then click Run Analysis.";
const QString RUNNING_DETAILS = "Analysis is running in the background. The interface remains responsive.";

// One entry of a parameter group: its label, variable and width in characters.
struct ParameterField {
  QString label;
  // Dereferenced without a check in field_group, so it must point to a variable of the form.
  FormVariable* variable;
  int width_chars;
  int label_gap = 4;
};

// The digit zero stands for an average character, so widths follow the widget's font rather than a
// fixed pixel count.
int text_width(const QWidget& widget, int chars) { return widget.fontMetrics().horizontalAdvance('0') * chars; }

// Packs the fields into one widget so that update_model_controls can show or hide the group in a
// single call. Layout spacing is zero because the gaps are added by hand from label_gap.
QWidget* field_group(QWidget* parent, const std::vector<ParameterField>& fields) {
  auto* group = new QWidget(parent);
  auto* row = new QHBoxLayout(group);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  for (const ParameterField& field : fields) {
    row->addSpacing(field.label_gap);
    auto* label = new QLabel(field.label, group);
    apply_named_style(*label, "Solution.TLabel");
    row->addWidget(label);
    row->addSpacing(2);
    QLineEdit* entry = bound_line_edit(*field.variable, group);
    apply_named_style(*entry, "Solution.TEntry");
    entry->setFixedWidth(text_width(*entry, field.width_chars) + 8);
    row->addWidget(entry);
  }
  return group;
}

// A group title shows "&" as typed; Qt would take it for a keyboard mnemonic.
QString literal_title(QString title) { return title.replace('&', "&&"); }

// The group gets a QHBoxLayout, which ribbon_button adds to and build_ribbon casts back to.
// Another layout type here would break that cast.
QGroupBox* ribbon_group(const QString& title, QWidget* parent) {
  auto* group = new QGroupBox(literal_title(title), parent);
  group->setStyleSheet(
      QString("QGroupBox { background: %1; border: 1px solid %2; margin-top: 1.4em; padding: 3px 8px; }"
              "QGroupBox::title { color: %3; font: bold 10pt; subcontrol-origin: margin; left: 8px; }")
          .arg(PAGE_BACKGROUND, SOLUTION_LINE, EMERALD));
  auto* row = new QHBoxLayout(group);
  row->setContentsMargins(8, 3, 8, 3);
  row->setSpacing(12);
  return group;
}

QPushButton* ribbon_button(const QString& text, const QString& background, int width_chars, QGroupBox* group) {
  auto* button = new QPushButton(text, group);
  button->setStyleSheet(
      QString("QPushButton { background: %1; color: #152F26; font: bold 10pt; border: 1px solid #152F26;"
              " padding: 3px 10px; } QPushButton:disabled { color: #7F8C87; }")
          .arg(background));
  button->setCursor(Qt::PointingHandCursor);
  button->setMinimumWidth(text_width(*button, width_chars) + 20);
  // The group must already have its layout, as ribbon_group provides; adding the button also fixes
  // its place in the row.
  group->layout()->addWidget(button);
  return button;
}

QGroupBox* labelled_frame(const QString& title, QWidget* parent) {
  auto* frame = new QGroupBox(literal_title(title), parent);
  apply_named_style(*frame, "Solution.TLabelframe");
  return frame;
}

// Gives the frame its layout and a view with its own scene. The scene is a child of the view and
// the view a child of the frame, so Qt deletes them together. The frame must not have a layout
// yet, because Qt refuses a second one.
QGraphicsView* canvas(QGroupBox* frame) {
  auto* view = new QGraphicsView(frame);
  view->setScene(new QGraphicsScene(view));
  view->setBackgroundBrush(Qt::white);
  view->setStyleSheet(QString("QGraphicsView { background: white; border: 1px solid %1; }").arg(SOLUTION_LINE));
  // Drawings are made at the size of the pane and redrawn when it changes, so a canvas never
  // scrolls; below this size a plot's labels would not fit.
  view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view->setMinimumSize(CANVAS_MIN_WIDTH, CANVAS_MIN_HEIGHT);
  view->resize(CANVAS_WIDTH, CANVAS_HEIGHT);
  auto* layout = new QVBoxLayout(frame);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->addWidget(view);
  return view;
}

// The text does more than label the plot: finish_map_run reads the model back from its "MODEL 3"
// prefix, so a change to the wording has to keep that prefix or change the test there.
QString map_title(int model_number) {
  return model_number == 3 ? "MODEL 3 — Probability-Based Hazard Map" : "MODEL 4 — Return-Period Hazard Map";
}

// The divider position at `fraction` of the pane's length, never below `minimum` pixels in all.
QList<int> divided(int length, int minimum, double fraction) {
  // For 1000 px, a minimum of 700 and a fraction of 0.75 this gives 750 and 250. For 500 px it
  // gives 525 and 175, which QSplitter scales to the room it has, so the proportion survives.
  const int total = std::max(length, minimum);
  const int first = static_cast<int>(total * fraction);
  // The second part is the remainder, so truncating the first part loses no pixel.
  return {first, total - first};
}

// MODEL 3 maps an exceedance probability (the percentage typed / 100) in an exposure time, MODEL 4
// a return period. Fields are parsed in the order they are listed.
// A map field's number; a text that is not one names the field: "Grid°: \"fine\" is not a number."
double map_number(const FormVariable& variable, const char* label) {
  try {
    return form_number(variable);
  } catch (const std::invalid_argument& error) {
    // Rethrown as the same type, so callers see one kind of input error whether or not the label
    // was added. Other exceptions pass through unchanged.
    throw std::invalid_argument(std::string(label).append(": ").append(error.what()));
  }
}

// The returned request refers to `project`, so the project must stay at its address for as long as
// the request is used. The first bad field throws, and the fields after it are not read.
GuiHazardMapRequest map_request(const Project& project, const FormVariables& form, int model_number) {
  GuiHazardMapRequest settings{.base_project = project,
                               .gmpe_name = form.gmpe_name.text(),
                               .min_latitude = map_number(form.map_latitude_min, "Lat min"),
                               .max_latitude = map_number(form.map_latitude_max, "Lat max"),
                               .min_longitude = map_number(form.map_longitude_min, "Lon min"),
                               .max_longitude = map_number(form.map_longitude_max, "Lon max"),
                               .grid_spacing_degrees = map_number(form.map_grid_spacing, "Grid°"),
                               .intensity_measure = form.intensity_measure.text()};
  // The period is read for SA alone, so an unreadable text in that field does not stop a map of
  // another measure.
  if (settings.intensity_measure == "SA") settings.period_s = map_number(form.sa_period, "SA period");
  if (model_number == 3) {
    settings.exposure_years = map_number(form.map_exposure_years, "Years");
    // A typed 10 becomes the probability 0.10.
    settings.exceedance_probability = map_number(form.map_exceedance_percent, "P(exceed) %") / 100.0;
  } else {
    settings.return_period_years = map_number(form.map_return_period, "Return period (yr)");
  }
  return settings;
}

}  // namespace

SolutionManager::SolutionManager(VelmoraApp& app, QWidget* parent)
    : QWidget(parent), app_(app), state_(solution_state(app)) {
  apply_named_style(*this, "Solution.TFrame");
  auto* outer = new QGridLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  scroll_ = new QScrollArea(this);
  auto* scroll = scroll_;
  // The page takes the width of the viewport, which is why the horizontal bar can be switched off
  // above the splitters and wrapped texts.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setStyleSheet(QString("QScrollArea { background: %1; }").arg(PAGE_BACKGROUND));
  outer->addWidget(scroll, 0, 0);

  auto* page = new QWidget(scroll);
  apply_named_style(*page, "Solution.TFrame");
  // The page needs its grid before the build functions run, because they fetch it with
  // page.layout() and cast it. They fill rows 0 to 4 from ribbon to results.
  auto* grid = new QGridLayout(page);
  grid->setColumnStretch(0, 1);
  // Row 4 holds the results and takes the spare height; the rows above keep their natural size.
  grid->setRowStretch(4, 1);
  grid->setVerticalSpacing(8);
  build_ribbon(*page);
  build_controls(*page);
  build_model_bar(*page);
  build_results(*page);
  scroll->setWidget(page);

  redraw_timer_ = new QTimer(this);
  redraw_timer_->setSingleShot(true);
  redraw_timer_->setInterval(REDRAW_DELAY_MS);
  // The model is read when the timer fires, not when it was started, so a switch made in between
  // draws the new model.
  connect(redraw_timer_, &QTimer::timeout, this,
          [this] { show_last_result(solution_model_number(app_.form().solution_model.value())); });
  // Filters sit on the viewports because that is the area the drawings fill. The canvases exist
  // only after build_results, so this cannot move above it.
  hazard_canvas_->viewport()->installEventFilter(this);
  return_period_canvas_->viewport()->installEventFilter(this);
  connect(&app_.form().solution_model, &FormVariable::changed, this, [this] { update_model_controls(); });
  // The changed signal does not fire for the value already in the form, so the first state of
  // titles, fields and layout is set by hand.
  update_model_controls();
}

void SolutionManager::build_ribbon(QWidget& page) {
  auto* ribbon = new QFrame(&page);
  ribbon->setStyleSheet(QString("background: %1;").arg(PAGE_BACKGROUND));
  auto* row = new QGridLayout(ribbon);
  row->setContentsMargins(0, 0, 0, 0);
  row->setHorizontalSpacing(8);
  row->setColumnStretch(1, 1);

  QGroupBox* run_group = ribbon_group("Run & Calculate", ribbon);
  run_button_ = ribbon_button("RUN ANALYSIS", "#DDF4D8", 16, run_group);
  cancel_button_ = ribbon_button("Cancel", "#F1F1F1", 14, run_group);
  // Cancel is enabled between begin_run and end_run, the reverse of the run button, which keeps a
  // second run from being started by a click while one is pending.
  cancel_button_->setEnabled(false);
  connect(run_button_, &QPushButton::clicked, this, &SolutionManager::run_solution);
  connect(cancel_button_, &QPushButton::clicked, this, &SolutionManager::cancel_run);
  row->addWidget(run_group, 0, 0);

  QGroupBox* models_group = ribbon_group("Models", ribbon);
  const QStringList backgrounds{"#DDF4D8", "#FFF0C7", "#DDF5F7", "#EFE4FF"};
  // The loop and the colour list must stay the same length, since backgrounds[model - 1] is read
  // without a check.
  for (int model = 1; model <= 4; ++model) {
    QPushButton* button = ribbon_button(QString("Model %1").arg(model), backgrounds[model - 1], 14, models_group);
    // The model number is captured by value, as the loop variable is gone when the click arrives.
    connect(button, &QPushButton::clicked, this, [this, model] { select_model(model); });
  }
  // The stretch takes the rest of the row and keeps the four buttons together at the left.
  static_cast<QHBoxLayout*>(models_group->layout())->addStretch(1);
  row->addWidget(models_group, 0, 1);
  static_cast<QGridLayout*>(page.layout())->addWidget(ribbon, 0, 0);

  auto* title_bar = new QFrame(&page);
  title_bar->setStyleSheet(
      QString("QFrame { background: %1; } QLabel { color: white; font: bold 12pt; padding: 8px 12px; }").arg(EMERALD));
  auto* title_row = new QHBoxLayout(title_bar);
  title_row->setContentsMargins(0, 0, 0, 0);
  title_row->addWidget(new QLabel("Solution Manager — Define Models, Run Analysis and Review Results", title_bar), 1);
  auto* badge = new QLabel("READY", title_bar);
  // No member points to the badge; the object name lets it be looked up through Qt's findChild.
  badge->setObjectName("solution_badge");
  title_row->addWidget(badge);
  static_cast<QGridLayout*>(page.layout())->addWidget(title_bar, 1, 0);
}

void SolutionManager::build_controls(QWidget& page) {
  auto* controls = new QWidget(&page);
  apply_named_style(*controls, "Solution.TFrame");
  auto* row = new QHBoxLayout(controls);
  row->setContentsMargins(4, 0, 0, 0);
  row->setSpacing(0);
  progress_ = new QProgressBar(controls);
  progress_->setFixedWidth(180);
  progress_->setTextVisible(false);
  // Range 0 to 1 with value 0 is the idle look, an empty bar. A range of 0 to 0 would show Qt's
  // busy animation, which begin_run uses.
  progress_->setRange(0, 1);
  progress_->setValue(0);
  row->addWidget(progress_);
  row->addSpacing(12);
  auto* status = new QLabel(app_.form().status.value(), controls);
  apply_named_style(*status, "Solution.TLabel");
  // The signal brings later changes, so the label is created with the current text and then
  // follows the variable.
  connect(&app_.form().status, &FormVariable::changed, status, &QLabel::setText);
  row->addWidget(status);
  row->addSpacing(10);
  elapsed_ = new QLabel(controls);
  apply_named_style(*elapsed_, "Solution.TLabel");
  row->addWidget(elapsed_);
  row->addStretch(1);
  static_cast<QGridLayout*>(page.layout())->addWidget(controls, 2, 0);
}

void SolutionManager::build_model_bar(QWidget& page) {
  QGroupBox* bar = labelled_frame("Solution Model & Parameters", &page);
  // The model and its help on the first row, the map parameters on a second one, so that every
  // parameter fits the window at its opening width.
  auto* rows = new QVBoxLayout(bar);
  rows->setContentsMargins(8, 8, 8, 8);
  rows->setSpacing(6);
  auto* row = new QHBoxLayout;
  row->setSpacing(0);
  rows->addLayout(row);
  auto* caption = new QLabel("Model", bar);
  apply_named_style(*caption, "SolutionModel.TLabel");
  row->addWidget(caption);
  row->addSpacing(10);
  // These entries have to match the "MODEL n" text that select_model writes, because the ribbon
  // buttons and this box share one form variable.
  model_choice_ = bound_choice(app_.form().solution_model, {"MODEL 1", "MODEL 2", "MODEL 3", "MODEL 4"}, bar);
  apply_named_style(*model_choice_, "SolutionModel.TCombobox");
  model_choice_->setMinimumWidth(text_width(*model_choice_, 18));
  model_choice_->setMinimumHeight(model_choice_->sizeHint().height() + 4);
  row->addWidget(model_choice_);
  row->addSpacing(20);
  // This text is a placeholder until update_model_controls, called at the end of the constructor,
  // sets the one for the chosen model.
  help_ = new QLabel(solution_model_texts(2).help_text, bar);
  apply_named_style(*help_, "Solution.TLabel");
  help_->setWordWrap(true);
  row->addWidget(help_, 1);

  FormVariables& form = app_.form();
  // The fields for both map models are created here and stay alive; switching models changes their
  // visibility, so typed values are not lost. The final 6 of the second entry is its gap, not its
  // width.
  model3_fields_ =
      field_group(bar, {{"Years", &form.map_exposure_years, 6}, {"P(exceed) %", &form.map_exceedance_percent, 6, 6}});
  model4_fields_ = field_group(bar, {{"Return period (yr)", &form.map_return_period, 8}});
  map_fields_ = field_group(bar, {{"Lat min", &form.map_latitude_min, 7},
                                  {"Lat max", &form.map_latitude_max, 7},
                                  {"Lon min", &form.map_longitude_min, 7},
                                  {"Lon max", &form.map_longitude_max, 7},
                                  {"Grid°", &form.map_grid_spacing, 6}});
  auto* parameters = new QHBoxLayout;
  parameters->setSpacing(0);
  parameters->addWidget(model3_fields_);
  parameters->addWidget(model4_fields_);
  parameters->addSpacing(8);
  parameters->addWidget(map_fields_);
  parameters->addStretch(1);
  rows->addLayout(parameters);
  static_cast<QGridLayout*>(page.layout())->addWidget(bar, 3, 0);
}

// Nests two splitters: the horizontal one has the plots at the left and the details at the right,
// and the left part is itself a splitter with the two plot frames. The layout functions change its
// sizes, stretch and orientation later, so the widgets are built once for all models.
void SolutionManager::build_results(QWidget& page) {
  auto* results = new QWidget(&page);
  auto* grid = new QGridLayout(results);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setColumnStretch(0, 1);
  grid->setRowStretch(1, 1);

  results_frame_ = labelled_frame("Engineering Results", results);
  auto* table_layout = new QVBoxLayout(results_frame_);
  table_layout->setContentsMargins(8, 8, 8, 8);
  results_table_ = new QTreeWidget(results_frame_);
  apply_named_style(*results_table_, "Solution.Treeview");
  results_table_->setHeaderLabels({"Return period (yr)", "Annual exceedance rate", "PGA / SA (g)"});
  results_table_->setRootIsDecorated(false);
  for (int column = 0; column < 3; ++column) {
    results_table_->setColumnWidth(column, 170);
    results_table_->headerItem()->setTextAlignment(column, Qt::AlignCenter);
  }
  // Fixed at the header plus three rows of 25 px and 6 px to spare, so the table does not take
  // height from the plots. Further rows are reached by scrolling.
  results_table_->setFixedHeight(results_table_->header()->sizeHint().height() + 3 * 25 + 6);
  table_layout->addWidget(results_table_);
  grid->addWidget(results_frame_, 0, 0);

  horizontal_pane_ = new QSplitter(Qt::Horizontal, results);
  vertical_pane_ = new QSplitter(Qt::Vertical, horizontal_pane_);
  top_plot_frame_ = labelled_frame("Hazard Curve", vertical_pane_);
  hazard_canvas_ = canvas(top_plot_frame_);
  bottom_plot_frame_ = labelled_frame("Site — PGA / SA vs Return Period", vertical_pane_);
  return_period_canvas_ = canvas(bottom_plot_frame_);
  // Added in this order, the upper plot is index 0, which the stretch factors and the first size
  // from divided() refer to.
  vertical_pane_->addWidget(top_plot_frame_);
  vertical_pane_->addWidget(bottom_plot_frame_);
  horizontal_pane_->addWidget(vertical_pane_);

  QGroupBox* details_frame = labelled_frame("Calculation Details", horizontal_pane_);
  auto* details_layout = new QVBoxLayout(details_frame);
  details_ = new QTextEdit(details_frame);
  details_->setPlainText(NO_RESULT_DETAILS);
  details_->setReadOnly(true);
  details_->setLineWrapMode(QTextEdit::WidgetWidth);
  details_->setFrameShape(QFrame::NoFrame);
  details_->setStyleSheet(
      QString("QTextEdit { background: #FCFFFD; color: %1; border: 1px solid %2; }").arg(SOLUTION_INK, SOLUTION_LINE));
  details_layout->addWidget(details_);
  horizontal_pane_->addWidget(details_frame);
  // Starting values; the layout functions set their own factors for the chosen model.
  horizontal_pane_->setStretchFactor(0, 5);
  horizontal_pane_->setStretchFactor(1, 1);
  grid->addWidget(horizontal_pane_, 1, 0);
  static_cast<QGridLayout*>(page.layout())->addWidget(results, 4, 0);
}

// Writes the form variable and nothing else. Its changed signal leads to update_model_controls, so
// a ribbon button and the combo box take the same path.
void SolutionManager::select_model(int model_number) {
  app_.form().solution_model.set_value(QString("MODEL %1").arg(model_number));
}

// Titles, help and field visibility change at once; layout and drawing follow in two later steps,
// because the plots are drawn at the size of their canvases and that size is not settled yet.
void SolutionManager::update_model_controls() {
  const int model = solution_model_number(app_.form().solution_model.value());
  const SolutionModelTexts& texts = solution_model_texts(model);
  top_plot_frame_->setTitle(texts.top_frame_title);
  bottom_plot_frame_->setTitle(texts.bottom_frame_title);
  help_->setText(texts.help_text);
  const bool map_model = model == 3 || model == 4;
  map_fields_->setVisible(map_model);
  model3_fields_->setVisible(model == 3);
  model4_fields_->setVisible(model == 4);
  // A null rectangle makes Qt derive the scene's extent from its items again, so that a rectangle
  // set for an earlier drawing does not stay in force.
  if (!map_model && hazard_canvas_->scene() != nullptr) hazard_canvas_->scene()->setSceneRect(QRectF());
  // With `this` as context, Qt drops the call if the widget is gone by then.
  QTimer::singleShot(LAYOUT_DELAY_MS, this, [this] {
    // Read again because the choice may have changed during the delay; the layout then fits the
    // model now selected.
    const int current = solution_model_number(app_.form().solution_model.value());
    if (current == 3 || current == 4) {
      apply_map_layout();
    } else {
      apply_standard_layout();
    }
    // Drawn once the layout has given the canvases their size.
    QTimer::singleShot(0, this, [this, current] { show_last_result(current); });
  });
}

// Arranges the page for MODEL 1 and MODEL 2. Visibility and stretch are set now, the splitter
// sizes in a later turn of the event loop. It is called for model changes, runs and resizes, so it
// must give the same result when repeated.
void SolutionManager::apply_standard_layout() {
  const int model = solution_model_number(app_.form().solution_model.value());
  // MODEL 1 produces no table rows, so its table gives its height to the plots.
  results_frame_->setVisible(model != 1);
  details_->setFixedWidth(text_width(*details_, 28) + 12);
  bottom_plot_frame_->setVisible(true);
  horizontal_pane_->setStretchFactor(0, 1);
  horizontal_pane_->setStretchFactor(1, 1);
  vertical_pane_->setStretchFactor(0, model == 1 ? 20 : 1);
  vertical_pane_->setStretchFactor(1, 1);
  // Deferred so that Qt can first process the visibility and width changes above; measured now,
  // the panes would still have their old sizes.
  QTimer::singleShot(0, this, [this, model] {
    horizontal_pane_->setSizes(divided(horizontal_pane_->width(), 700, 0.5));
    // Where the page below the table is too low for two plots one above the other (the window at
    // its opening size), MODEL 2 shows the curve and the return periods side by side, both above
    // the fold.
    const int below_table = scroll_->viewport()->height() - horizontal_pane_->mapTo(scroll_->widget(), QPoint()).y();
    // The limit is two stacked frames of 250 px: with 450 px below the table the plots go side by
    // side, with 500 px they stand one above the other.
    const bool side_by_side = model == 2 && below_table < 2 * STACKED_PLOT_MIN_PX;
    vertical_pane_->setOrientation(side_by_side ? Qt::Horizontal : Qt::Vertical);
    // Two plots next to each other need more width, so the plot area's share rises from 0.5 to
    // 0.78 at the cost of the details.
    if (side_by_side) horizontal_pane_->setSizes(divided(horizontal_pane_->width(), 700, 0.78));
    // Measured along the orientation just chosen, since a splitter divides its width when
    // horizontal and its height when vertical.
    const int length = side_by_side ? vertical_pane_->width() : vertical_pane_->height();
    // MODEL 1 asks for 94 percent for its upper plot, MODEL 2 for equal halves. Qt still respects
    // the minimum sizes of the canvases.
    vertical_pane_->setSizes(divided(length, 400, model == 1 ? 0.94 : 0.5));
  });
}

// With the table and the lower plot hidden, the upper canvas fills the whole left side for the
// map, and the details become narrower than in the standard layout.
void SolutionManager::apply_map_layout() {
  results_frame_->setVisible(false);
  bottom_plot_frame_->setVisible(false);
  details_->setFixedWidth(text_width(*details_, 22) + 12);
  horizontal_pane_->setStretchFactor(0, 3);
  horizontal_pane_->setStretchFactor(1, 1);
  // Waits for the event loop for the same reason as in apply_standard_layout: the width is to be
  // read after the changes above.
  QTimer::singleShot(0, this, [this] { horizontal_pane_->setSizes(divided(horizontal_pane_->width(), 700, 0.75)); });
}

void SolutionManager::run_solution() {
  switch (solution_model_number(app_.form().solution_model.value())) {
    case 1:
      run_model1();
      return;
    case 3:
      run_map(3);
      return;
    case 4:
      run_map(4);
      return;
    // MODEL 2 is also the fallback for a number that is not 1, 3 or 4.
    default:
      run_model2();
  }
}

// Runs to the end before returning, so it needs no token, progress or cancel handling. Bad input,
// a failed calculation and a failed drawing all end in the same handler.
void SolutionManager::run_model1() {
  apply_standard_layout();
  const FormVariables& form = app_.form();
  try {
    // Tested before anything is computed, because this plot shows one GMPE and cannot represent
    // several branches.
    if (form.logic_tree_enabled) {
      throw std::invalid_argument(
          "Multiple-GMPE Logic Tree applies only to PSHA Models 2–4. MODEL 1 remains a single-GMPE attenuation plot.");
    }
    const std::string gmpe_name = form.gmpe_name.text();
    if (form.gmpe_name.value().isEmpty()) throw std::invalid_argument("Select a GMPE.");
    GmpeAttenuationCurves curves = app_.session().gmpe_attenuation_curves(
        {.gmpe_name = gmpe_name, .vs30_m_s = form_number(form.site_vs30), .rake_degrees = form_number(form.rake)});
    // The input texts are stored with the curves, so that a later redraw labels them with the
    // values used here and not with what the form holds by then.
    Model1Result result{std::move(curves), gmpe_name, form.site_vs30.text(), form.rake.text()};
    set_details(show_model1({*hazard_canvas_, *return_period_canvas_}, result.curves,
                            {.gmpe_name = gmpe_name, .vs30_text = result.vs30_text, .rake_text = result.rake_text}));
    // Stored last: the drawing above still reads `result`, and an exception there leaves the
    // earlier stored result in place.
    state_.model1 = std::move(result);
    app_.set_status("MODEL 1 completed successfully.");
  } catch (const std::exception& error) {
    app_.set_status("MODEL 1 failed.");
    app_.dialogs().show_error(this, "Velmora — MODEL 1", QString::fromStdString(error.what()));
  }
}

void SolutionManager::run_model2() {
  apply_standard_layout();
  std::optional<std::pair<Project, GuiRunConfiguration>> checked;
  try {
    checked = app_.validate_before_run();
    // An empty result is the user's choice to keep the project file, not an error, so it sets the
    // status without a dialog.
    if (!checked) {
      app_.set_status(PROJECT_FILE_KEPT);
      return;
    }
  } catch (const std::exception& error) {
    app_.set_status("Input validation failed.");
    app_.dialogs().show_error(this, "Velmora — Pre-run validation", QString::fromStdString(error.what()));
    app_.select_manager(0);
    return;
  }
  auto& [project, configuration] = *checked;
  // The project is moved, as nothing below needs it, but the configuration's fields are copied
  // because the worker still uses the configuration.
  state_.audit_context =
      AuditContext{std::move(project), 2, configuration.gmpe_name, configuration.logic_tree_branches};
  // Begun before the worker is started, because the callbacks need the token of this run.
  const int token = begin_run("Running Velmora scientific core…");
  set_details(RUNNING_DETAILS);
  // The worker holds a plain pointer, so the session must outlive the run.
  VelmoraGuiSession* session = &app_.session();
  // A QPointer turns null when the widget is destroyed, so a result that arrives afterwards is
  // dropped instead of reaching a dead object.
  QPointer<SolutionManager> self(this);
  // The returned flag is kept for cancel_run. The configuration is copied into the worker's
  // function, since `checked` ends with this method while the calculation may still be running.
  current_cancel_ = state_.runs.start("VelmoraAnalysis",
                                      delivering(
                                          [session, configuration = configuration](const CalculationControl& control) {
                                            return session->solution_summary(configuration, std::nullopt, control);
                                          },
                                          [self, token](const GuiSolutionSummary* summary, const QString& error) {
                                            if (self) self->finish_run(token, summary, error);
                                          }),
                                      progress_view(token));
}

void SolutionManager::run_map(int model_number) {
  apply_map_layout();
  // The request refers to the project, which the worker keeps alive.
  std::shared_ptr<const Project> project;
  // Optional because the request can be built only after the project exists, yet it is needed
  // after the try block.
  std::optional<GuiHazardMapRequest> settings;
  try {
    std::optional<Project> written = app_.offer_project_write(QString("running MODEL %1").arg(model_number));
    if (!written) {
      app_.set_status(PROJECT_FILE_KEPT);
      return;
    }
    // The project is moved to its final place on the heap before map_request refers to it. Moving
    // it afterwards would leave the request referring to the wrong object.
    project = std::make_shared<const Project>(std::move(*written));
    settings.emplace(map_request(*project, app_.form(), model_number));
    settings->logic_tree_branches = app_.logic_tree_active_branches();
  } catch (const std::exception& error) {
    app_.set_status("Map input validation failed.");
    app_.dialogs().show_error(this, "Velmora — Hazard Map", QString::fromStdString(error.what()));
    return;
  }
  // Copied here, not moved as in run_model2, because the request still refers to this project.
  state_.audit_context = AuditContext{*project, model_number, settings->gmpe_name, settings->logic_tree_branches};
  const QString title = map_title(model_number);
  const int token = begin_run(QString("Running %1 grid calculations…").arg(app_.form().solution_model.value()));
  const VelmoraGuiSession* session = &app_.session();
  QPointer<SolutionManager> self(this);
  // The worker's function captures the shared pointer next to the request although it does not use
  // it by name: that copy keeps the project alive until the function itself is destroyed.
  current_cancel_ = state_.runs.start(
      "VelmoraMap",
      delivering([session, project, request = *settings](
                     const CalculationControl& control) { return session->hazard_map(request, control); },
                 [self, token, title](const GuiHazardMap* map, const QString& error) {
                   if (self) self->finish_map_run(token, map, title, error);
                 }),
      progress_view(token));
}

// Switches the page to its running state and returns the token that the run's callbacks must
// present. end_run is the counterpart, reached through cancel_run or one of the finish methods.
int SolutionManager::begin_run(const QString& status) {
  // Raising the counter makes the callbacks of earlier runs stale.
  const int token = ++run_token_;
  run_started_.emplace();
  run_started_->start();
  run_button_->setEnabled(false);
  cancel_button_->setEnabled(true);
  // An empty range shows a busy bar until progress_view receives a real total.
  progress_->setRange(0, 0);
  app_.set_status(status);
  tick_elapsed(token);
  return token;
}

// Restores the idle state but leaves the token alone, and it does not touch the elapsed text, so
// the last time stays visible after a run that finished.
void SolutionManager::end_run() {
  progress_->setRange(0, 1);
  progress_->setValue(0);
  run_started_.reset();
  // Drops the handle to the cancel flag, so a caller that wants to set the flag must do so first.
  current_cancel_.reset();
  run_button_->setEnabled(true);
  cancel_button_->setEnabled(false);
}

BackgroundRuns::ProgressView SolutionManager::progress_view(int token) {
  QPointer<SolutionManager> self(this);
  return [self, token](std::size_t done, std::size_t total) {
    // A total of zero is skipped because it would turn the bar back into the busy animation. The
    // token test keeps a cancelled run from moving the bar of its successor. The callback touches
    // widgets, so it must run on the GUI thread.
    if (!self || token != self->run_token_ || total == 0) return;
    self->progress_->setRange(0, static_cast<int>(total));
    self->progress_->setValue(static_cast<int>(done));
  };
}

// Re-arms itself once a second until the run ends or another token takes over. Without the token
// test, a run started within a second of a cancel would have two such chains.
void SolutionManager::tick_elapsed(int token) {
  if (token != run_token_ || !run_started_) return;
  // Whole seconds by integer division: 61999 ms counts as 61.
  elapsed_->setText(elapsed_text(run_started_->elapsed() / 1000));
  QTimer::singleShot(ELAPSED_TICK_MS, this, [this, token] { tick_elapsed(token); });
}

// Cancelling is a request: the flag asks the worker to stop, and the page becomes usable without
// waiting for it. With token 5 running, the counter goes to 6, so a late callback with 5 is
// ignored and the next run gets 7.
void SolutionManager::cancel_run() {
  ++run_token_;
  // Must precede end_run, which lets go of the flag.
  if (current_cancel_) current_cancel_->store(true);
  end_run();
  app_.set_status("Run cancelled by user; pending result will be ignored.");
  elapsed_->setText("Cancelled");
  set_details("Run cancelled. The interface is available for a corrected input and a new analysis.");
}

// Takes the outcome of a MODEL 2 run. The token is tested before anything else, so a stale call
// cannot end or overwrite a newer run.
void SolutionManager::finish_run(int token, const GuiSolutionSummary* summary, const QString& error) {
  if (token != run_token_) return;
  end_run();
  // A null summary marks failure, and `error` then holds the message. An earlier stored result
  // stays as it was.
  if (summary == nullptr) {
    app_.set_status("Analysis failed.");
    app_.dialogs().show_error(this, "Velmora — Solution Manager", error);
    return;
  }
  // Kept even when another model is on screen by now; show_last_result draws it when MODEL 2 is
  // chosen again.
  state_.model2 = *summary;
  if (solution_model_number(app_.form().solution_model.value()) == 2) show_solution_summary(*summary);
  app_.set_status("Analysis completed successfully.");
  app_.select_manager(1);
}

// Takes the outcome of a map run. A failed run is turned into an exception, so it shares its
// status and dialog with a failure while drawing.
void SolutionManager::finish_map_run(int token, const GuiHazardMap* map, const QString& title, const QString& error) {
  if (token != run_token_) return;
  end_run();
  try {
    if (map == nullptr) throw std::runtime_error(error.toStdString());
    // The model comes from the title made by map_title at the start of the run, not from the form,
    // whose choice may have changed meanwhile.
    const int model_number = title.startsWith("MODEL 3") ? 3 : 4;
    // Stored before the drawing, so a map whose drawing throws is still kept.
    state_.map(model_number) = *map;
    app_.set_status(QString("MODEL %1 completed successfully.").arg(model_number));
    // The user has moved to another model; the map waits in state_ and the canvases are left to
    // that model.
    if (solution_model_number(app_.form().solution_model.value()) != model_number) return;
    apply_map_layout();
    set_details(show_hazard_map({*hazard_canvas_, *return_period_canvas_}, *map, title.toStdString()));
  } catch (const std::exception& failure) {
    app_.set_status("Hazard-map analysis failed.");
    app_.dialogs().show_error(this, "Velmora — Hazard Map", QString::fromStdString(failure.what()));
  }
}

// Fills the table, the details and both canvases from one summary. It serves a fresh result in
// finish_run and a stored one in show_last_result alike.
void SolutionManager::show_solution_summary(const GuiSolutionSummary& summary) {
  // Items are appended, so without this the rows of an earlier result would remain above the new
  // ones.
  clear_result_table();
  for (const auto& row : engineering_result_rows(summary)) {
    // Constructing the item with the tree as parent inserts it and gives the tree ownership, so
    // the pointer needs no delete.
    auto* item = new QTreeWidgetItem(results_table_, {row[0], row[1], row[2]});
    for (int column = 0; column < 3; ++column) item->setTextAlignment(column, Qt::AlignCenter);
  }
  set_details(summary_details_text(summary));
  draw_hazard_curve(*hazard_canvas_, summary.intensity_levels, summary.annual_exceedance_rates);
  draw_return_period_curve(*return_period_canvas_, summary.return_period_results, summary.intensity_levels,
                           summary.annual_exceedance_rates, app_.form().site_name.text(), summary.intensity_measure);
}

// Redraws from state_ without calculating. `model_number` is the model at the time the call was
// queued; if the choice has changed since, the call does nothing and leaves the drawing to the
// newer one.
void SolutionManager::show_last_result(int model_number) {
  // During a run the page keeps its running message, and the finish method does the drawing.
  if (is_running() || solution_model_number(app_.form().solution_model.value()) != model_number) return;
  const SolutionCanvases canvases{*hazard_canvas_, *return_period_canvas_};
  // Both canvases are emptied first, because a model may not use them both and the previous
  // model's drawing would otherwise remain.
  for (QGraphicsView* canvas : {hazard_canvas_, return_period_canvas_}) {
    if (canvas->scene() != nullptr) canvas->scene()->clear();
  }
  clear_result_table();
  if (model_number == 1 && state_.model1) {
    const Model1Result& result = *state_.model1;
    set_details(
        show_model1(canvases, result.curves,
                    {.gmpe_name = result.gmpe_name, .vs30_text = result.vs30_text, .rake_text = result.rake_text}));
  } else if (model_number == 2 && state_.model2) {
    // Also refills the table, which was cleared above.
    show_solution_summary(*state_.model2);
  } else if ((model_number == 3 || model_number == 4) && state_.map(model_number)) {
    set_details(show_hazard_map(canvases, *state_.map(model_number), map_title(model_number).toStdString()));
  } else {
    // Reached when the chosen model has no stored result, so the canvases and the table stay
    // empty.
    set_details(NO_RESULT_DETAILS);
  }
}

void SolutionManager::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int model = solution_model_number(app_.form().solution_model.value());
  // These two layouts depend on the room available, including the choice between stacked and
  // side-by-side plots, so they are worked out again. A map has one plot pane, which follows the
  // splitter's stretch factors.
  if (model == 1 || model == 2) apply_standard_layout();
}

// Watches the two canvas viewports, so moving a splitter divider triggers a redraw as well as
// resizing the window does.
bool SolutionManager::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize &&
      (watched == hazard_canvas_->viewport() || watched == return_period_canvas_->viewport())) {
    // Starting a running timer resets it, which merges a burst of resizes into one redraw.
    redraw_timer_->start();
  }
  // The event is passed on, not consumed, so the viewport still handles its own resize.
  return QWidget::eventFilter(watched, event);
}

void SolutionManager::set_details(const QString& text) { details_->setPlainText(text); }

void SolutionManager::clear_result_table() { results_table_->clear(); }

// The frame must not have a layout yet. As the manager's parent it also owns it, so nothing is
// returned to the caller.
void build_solution_manager(VelmoraApp& app, QWidget& frame) {
  auto* layout = new QGridLayout(&frame);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new SolutionManager(app, &frame), 0, 0);
}

}  // namespace velmora::gui
