/*
 * Turns choices in two model lists and a branch table into edits of the window's form values, then
 * redraws from those values. A list selection passes through list_select, which stores the name in
 * the form and fills the detail labels from the GMPE registry. Branch commands edit the branches
 * held by the form and end in refresh_logic_tree, which rebuilds the table and the weight sum. The
 * labels have to exist before the first selection, because selecting writes to them. Showing the
 * page again builds a new one, so a command that does this must stop using its own page.
 */
#include "velmora/gui/gmpe_page/gmpe_page.hpp"

#include <QCheckBox>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "velmora/core/exact_sum.hpp"
#include "velmora/core/format.hpp"
#include "velmora/gmpe/registry.hpp"
#include "velmora/gui/gmpe_page/user_gmpe_dialog.hpp"
#include "velmora/gui/gmpe_page/user_gmpe_form.hpp"
#include "velmora/gui/sources/scrolling_page.hpp"
#include "velmora/gui/window/velmora_app.hpp"

namespace velmora::gui {

namespace {

constexpr const char* LOGIC_TREE_TITLE = "Velmora — Logic Tree";
constexpr const char* IMPORT_TITLE = "Velmora — User Defined GMPE";
constexpr const char* USER_DEFINED_MARK = "[USER DEFINED]";
// Has to match the size of detail_values_ in the class. The captions stand in the order in which
// show_details fills the labels by index, so both change together, as do the fixed grid rows below
// the details.
constexpr int DETAIL_COUNT = 5;
constexpr const char* DETAIL_CAPTIONS[DETAIL_COUNT] = {"Region", "Tectonic regime", "Distance applicability",
                                                       "Magnitude applicability", "Distance measure"};

QString qnumber(double value) { return qtext(format_general(value)); }

QLabel* bold_label(const QString& text, int point_size, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont font = label->font();
  font.setPointSize(point_size);
  font.setBold(true);
  label->setFont(font);
  return label;
}

QLabel* wrapped_label(const QString& text, int width, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setWordWrap(true);
  label->setMaximumWidth(width);
  return label;
}

// A list of model names; each line keeps its model's name, which a line may decorate.
QListWidget* model_list(int lines, QWidget* parent) {
  auto* list = new QListWidget(parent);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  list->setMinimumHeight(lines * list->fontMetrics().lineSpacing() + 8);
  return list;
}

void add_model_line(QListWidget& list, const QString& name, const QString& text) {
  auto* item = new QListWidgetItem(text, &list);
  // The plain name is stored apart from the visible text, so that a line carrying the user-defined
  // mark still yields the exact name the registry is asked for.
  item->setData(Qt::UserRole, name);
}

QString line_name(const QListWidgetItem& item) { return item.data(Qt::UserRole).toString(); }

QPushButton* button(const QString& text, QWidget* parent, QObject* receiver, auto action) {
  auto* result = new QPushButton(text, parent);
  // The receiver is the connection's context object: Qt drops the connection when it is destroyed,
  // so the action can't run on a page that is gone.
  QObject::connect(result, &QPushButton::clicked, receiver, action);
  return result;
}

}  // namespace

GmpePage::GmpePage(VelmoraApp& app, QWidget* parent) : QWidget(parent), app_(app) {
  setObjectName("GmpePage");
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* body = new QWidget(this);
  body->setObjectName("GmpePageBody");
  auto* grid = new QGridLayout(body);
  grid->setContentsMargins(0, 0, 6, 8);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(2, 1);
  QScrollArea* scroll = vertical_scroll_view(body, this);
  scroll->setStyleSheet("QScrollArea, QWidget#GmpePageBody { background: #F4F9FC; }");
  outer->addWidget(scroll);

  grid->addWidget(
      wrapped_label("Select a single GMPE or construct a weighted GMPE Logic Tree for PSHA Models 2–4.", 1100, body), 0,
      0, 1, 2);

  auto* bar = new QGroupBox("Built-in GMPEs", body);
  auto* bar_layout = new QHBoxLayout(bar);
  bar_layout->setContentsMargins(10, 7, 10, 7);
  bar_layout->addWidget(button("Create User GMPE…", bar, this, [this] { open_user_gmpe_editor(app_); }));
  bar_layout->addWidget(button("Import User GMPE…", bar, this, [this] { import_user_gmpe(); }));
  bar_layout->addStretch(1);
  grid->addWidget(bar, 1, 0, 1, 2);

  auto* lists = new QWidget(body);
  auto* lists_layout = new QVBoxLayout(lists);
  lists_layout->setContentsMargins(0, 0, 6, 0);
  auto* builtin_frame = new QGroupBox("Built-in GMPEs", lists);
  auto* builtin_layout = new QVBoxLayout(builtin_frame);
  builtin_list_ = model_list(14, builtin_frame);
  builtin_layout->addWidget(builtin_list_);
  auto* user_frame = new QGroupBox("User-defined GMPEs", lists);
  auto* user_layout = new QVBoxLayout(user_frame);
  user_list_ = model_list(4, user_frame);
  user_layout->addWidget(user_list_);
  lists_layout->addWidget(builtin_frame, 3);
  lists_layout->addWidget(user_frame, 1);
  grid->addWidget(lists, 2, 0);
  grid->addWidget(build_details(), 2, 1);

  for (const GmpeCatalogueEntry& entry : get_gmpe_catalogue()) {
    const QString name = qtext(entry.name());
    if (is_user_defined_gmpe(entry.name())) {
      // Both arguments go into one arg call, which replaces the markers in a single pass; with
      // chained calls, a model name containing "%2" would itself be substituted.
      add_model_line(*user_list_, name, QString("%1  %2").arg(name, USER_DEFINED_MARK));
    } else {
      add_model_line(*builtin_list_, name, name);
    }
  }
  for (QListWidget* list : {builtin_list_, user_list_}) {
    // The signal also fires when a selection is cleared, so an empty list is ignored here and does
    // not count as a choice.
    connect(list, &QListWidget::itemSelectionChanged, this, [this, list] {
      if (!list->selectedItems().isEmpty()) list_select(*list);
    });
  }

  // Must come after the connections, since the selection signal is what fills the details. A form
  // name found in neither list falls back to the first built-in model, and that selection
  // overwrites the name in the form. With no built-in line to fall back on, the form and the
  // details stay as they are.
  if (!select_name(app.form().gmpe_name.value()) && builtin_list_->count() > 0) {
    select_name(line_name(*builtin_list_->item(0)));
  }
  refresh_logic_tree();
}

QWidget* GmpePage::build_details() {
  // Created without a parent; adding the frame to the page's grid gives it one.
  auto* frame = new QGroupBox("GMPE Details / Logic Tree");
  auto* grid = new QGridLayout(frame);
  grid->setContentsMargins(10, 10, 10, 10);
  grid->setColumnStretch(1, 1);
  detail_title_ = bold_label(QString(), 11, frame);
  grid->addWidget(detail_title_, 0, 0, 1, 4);
  for (int i = 0; i < DETAIL_COUNT; ++i) {
    auto* caption = new QLabel(QString(DETAIL_CAPTIONS[i]) + ":", frame);
    caption->setContentsMargins(0, 1, 8, 1);
    grid->addWidget(caption, i + 1, 0, Qt::AlignTop | Qt::AlignLeft);
    detail_values_[i] = wrapped_label(QString(), 380, frame);
    grid->addWidget(detail_values_[i], i + 1, 1, 1, 3);
  }
  grid->addWidget(button("Use Selected GMPE", frame, this, [this] { confirm_selection(); }), 6, 0, 1, 2, Qt::AlignLeft);
  auto* separator = new QFrame(frame);
  separator->setFrameShape(QFrame::HLine);
  grid->addWidget(separator, 7, 0, 1, 4);
  build_logic_tree(frame, *grid, 8);
  return frame;
}

void GmpePage::build_logic_tree(QWidget* parent, QGridLayout& grid, int first_row) {
  logic_tree_flag_ = new QCheckBox("Multiple GMPE / Logic Tree (Models 2–4)", parent);
  // The form is updated first because the refresh reads the flag back from it. The refresh blocks
  // the box's signals while setting it, so this handler does not call itself.
  connect(logic_tree_flag_, &QCheckBox::toggled, this, [this](bool checked) {
    app_.form().logic_tree_enabled = checked;
    refresh_logic_tree();
  });
  grid.addWidget(logic_tree_flag_, first_row, 0, 1, 4);
  grid.addWidget(
      wrapped_label("Single GMPE mode needs no Logic Tree. Enable this only when combining two or more GMPEs.", 440,
                    parent),
      first_row + 1, 0, 1, 4);

  branch_table_ = new QTreeWidget(parent);
  branch_table_->setColumnCount(2);
  branch_table_->setHeaderLabels({"GMPE", "Weight"});
  branch_table_->setRootIsDecorated(false);
  branch_table_->header()->setStretchLastSection(false);
  branch_table_->setColumnWidth(0, 230);
  branch_table_->setColumnWidth(1, 80);
  branch_table_->headerItem()->setTextAlignment(1, Qt::AlignCenter);
  branch_table_->setMinimumHeight(5 * branch_table_->fontMetrics().lineSpacing() + 16);
  grid.addWidget(branch_table_, first_row + 2, 0, 1, 4);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(4);
  buttons->addWidget(button("Add Selected", parent, this, [this] { add_selected_branch(); }));
  buttons->addWidget(button("Set Weight", parent, this, [this] { set_branch_weight(); }));
  buttons->addWidget(button("Remove", parent, this, [this] { remove_branch(); }));
  buttons->addStretch(1);
  buttons->addWidget(button("Equal Weights", parent, this, [this] { equal_weights(); }));
  grid.addLayout(buttons, first_row + 3, 0, 1, 4);

  weight_summary_ = bold_label(QString(), 9, parent);
  grid.addWidget(weight_summary_, first_row + 4, 0, 1, 4);
}

void GmpePage::list_select(QListWidget& list) {
  const QList<QListWidgetItem*> selected = list.selectedItems();
  if (selected.isEmpty()) return;
  const QString name = line_name(*selected.front());
  // Stored before the details are looked up: if the lookup throws, the name stays chosen in the
  // form and the error goes to the status line.
  app_.form().gmpe_name.set_value(name);
  QListWidget& other = &list == builtin_list_ ? *user_list_ : *builtin_list_;
  // The two lists act as one single-choice list, so selecting in one clears the other. Blocking
  // keeps that clearing from being reported as a second selection change.
  const QSignalBlocker blocker(other);
  other.clearSelection();
  try {
    show_details(name);
  } catch (const std::exception& error) {
    app_.set_status(QString::fromStdString(error.what()));
  }
}

void GmpePage::show_details(const QString& name) {
  const std::string key = name.toStdString();
  // The local vector keeps the found entry valid to the end of the method. A name absent from it
  // leaves region and regime blank, while limits and distance measure still come from the
  // registry.
  const std::vector<GmpeCatalogueEntry> catalogue = get_gmpe_catalogue();
  const auto entry = std::find_if(catalogue.begin(), catalogue.end(),
                                  [&key](const GmpeCatalogueEntry& candidate) { return candidate.name() == key; });
  // Limits and model are fetched before any label changes, so a lookup that throws leaves the
  // previous model's details whole instead of mixing two models.
  const GmpeLimits limits = get_gmpe_limits(key);
  const GmpePtr model = get_gmpe(key);
  detail_title_->setText(is_user_defined_gmpe(key) ? QString("%1  %2").arg(name, USER_DEFINED_MARK) : name);
  detail_values_[0]->setText(entry == catalogue.end() ? QString() : qtext(entry->region()));
  detail_values_[1]->setText(entry == catalogue.end() ? QString() : qtext(entry->tectonic_regime()));
  detail_values_[2]->setText(
      QString("%1–%2 km").arg(qnumber(limits.distance_km.lower), qnumber(limits.distance_km.upper)));
  detail_values_[3]->setText(QString("Mw %1–%2").arg(qnumber(limits.magnitude.lower), qnumber(limits.magnitude.upper)));
  detail_values_[4]->setText(QString::fromUtf8(to_text(model->capabilities().distance_measure())));
}

// Only reports the choice; list_select already stored it in the form when the line was selected.
void GmpePage::confirm_selection() { app_.set_status("GMPE selected: " + app_.form().gmpe_name.value()); }

// Compares the stored names, not the visible text, and returns false with both selections
// untouched when no line matches.
bool GmpePage::select_name(const QString& name) {
  for (QListWidget* list : {builtin_list_, user_list_}) {
    for (int row = 0; row < list->count(); ++row) {
      QListWidgetItem* item = list->item(row);
      if (line_name(*item) != name) continue;
      for (QListWidget* other : {builtin_list_, user_list_}) {
        // Clearing silently first means that the setCurrentItem below always changes the
        // selection, even for a line that was already selected, so list_select runs and refreshes
        // the form and details. The blocker ends with each pass of this loop, so that later signal
        // gets through.
        const QSignalBlocker blocker(other);
        other->clearSelection();
      }
      list->setCurrentItem(item);
      list->scrollToItem(item);
      return true;
    }
  }
  return false;
}

// Rebuilds everything from the form, which also drops the table's selection: after each edit a
// branch has to be selected again.
void GmpePage::refresh_logic_tree() {
  const FormVariables& form = app_.form();
  {
    // Without the blocker, a changed flag would fire toggled, whose handler starts a second
    // refresh inside this one.
    const QSignalBlocker blocker(logic_tree_flag_);
    logic_tree_flag_->setChecked(form.logic_tree_enabled);
  }
  branch_table_->clear();
  std::vector<double> weights;
  for (std::size_t row = 0; row < form.logic_tree_branches.size(); ++row) {
    const LogicTreeBranchEntry& branch = form.logic_tree_branches[row];
    auto* item = new QTreeWidgetItem(branch_table_, {qtext(branch.gmpe_name), qtext(format_fixed(branch.weight, 6))});
    // The branch's index in the form's vector, read back by selected_branch. It is only right
    // until the vector changes, which is why adding or removing a branch must end in a refresh.
    item->setData(0, Qt::UserRole, static_cast<int>(row));
    item->setTextAlignment(1, Qt::AlignCenter);
    weights.push_back(branch.weight);
  }
  // The sum uses the full weights, not the rounded text: three branches of 1/3 show as 0.333333
  // each but add up to 1.000000. A weight of 1e-12 shows as 0.000000.
  weight_summary_->setText(QString("Mode: %1 — branches: %2 — Σ weight = %3")
                               .arg(form.logic_tree_enabled ? "MULTIPLE GMPE / LOGIC TREE" : "SINGLE GMPE")
                               .arg(weights.size())
                               .arg(qtext(format_fixed(neumaier_sum(weights), 6))));
}

// Returns an index into the form's branches, or -1 when no line is selected; callers must test for
// it before indexing.
int GmpePage::selected_branch() const {
  const QList<QTreeWidgetItem*> selected = branch_table_->selectedItems();
  return selected.isEmpty() ? -1 : selected.front()->data(0, Qt::UserRole).toInt();
}

void GmpePage::add_selected_branch() {
  FormVariables& form = app_.form();
  // The model added is the form's current GMPE, which list_select keeps equal to the selected
  // line.
  const QString name = form.gmpe_name.value().trimmed();
  if (name.isEmpty()) return;
  auto& branches = form.logic_tree_branches;
  const std::string key = name.toStdString();
  if (std::any_of(branches.begin(), branches.end(), [&key](const auto& branch) { return branch.gmpe_name == key; })) {
    app_.dialogs().show_information(this, LOGIC_TREE_TITLE, name + " is already in the Logic Tree.");
    return;
  }
  // The 1.0 is provisional, as equal_weights below replaces every weight: adding a third branch to
  // 0.7 and 0.3 makes all three 1/3. The first branch leaves the mode as it is; the second
  // switches the logic tree on.
  branches.push_back({key, 1.0});
  if (branches.size() >= 2) form.logic_tree_enabled = true;
  equal_weights();
}

// Changes one weight and leaves the others alone: with two branches of 0.5, entering 0.7 for one
// gives a summary of 1.200000. A cancelled prompt changes nothing.
void GmpePage::set_branch_weight() {
  const int row = selected_branch();
  if (row < 0) {
    app_.dialogs().show_information(this, LOGIC_TREE_TITLE, "Select a Logic Tree branch first.");
    return;
  }
  LogicTreeBranchEntry& branch = app_.form().logic_tree_branches[static_cast<std::size_t>(row)];
  // Twelve decimals, so that the smallest weight the prompt accepts can be typed at all.
  const std::optional<double> weight = app_.dialogs().number(
      this, LOGIC_TREE_TITLE, QString("Weight for %1:").arg(qtext(branch.gmpe_name)), branch.weight, 1e-12, 1.0, 12);
  if (!weight) return;
  branch.weight = *weight;
  refresh_logic_tree();
}

// The remaining weights are not rescaled, so removing one of two 0.5 branches leaves a sum of
// 0.500000 until the weights are set again. The logic tree is switched off only when the last
// branch goes.
void GmpePage::remove_branch() {
  const int row = selected_branch();
  if (row < 0) return;
  FormVariables& form = app_.form();
  form.logic_tree_branches.erase(form.logic_tree_branches.begin() + row);
  if (form.logic_tree_branches.empty()) form.logic_tree_enabled = false;
  refresh_logic_tree();
}

void GmpePage::equal_weights() {
  auto& branches = app_.form().logic_tree_branches;
  // Four branches get 0.25 each. With no branches the loop body never runs, so there is no
  // division by zero.
  for (LogicTreeBranchEntry& branch : branches) branch.weight = 1.0 / static_cast<double>(branches.size());
  refresh_logic_tree();
}

void GmpePage::import_user_gmpe() {
  const QString path = app_.dialogs().open_file_name(this, "Import User Defined GMPE", QString(),
                                                     "Velmora user GMPE (*.json);;JSON files (*.json);;All files (*)");
  if (path.isEmpty()) return;
  VelmoraApp& app = app_;  // the page is replaced below
  try {
    const UserGmpePtr model = load_user_defined_gmpe(path.toStdString());
    const QString name = qtext(model->name());
    // From here on this page may no longer exist, so the message below and the error handler use
    // only locals and take the window as their parent.
    select_user_gmpe(app, name, "User-defined GMPE imported: " + name);
    app.dialogs().show_information(
        &app, IMPORT_TITLE,
        QString("Imported and validated: %1\n\n"
                "The equation is evaluated by Velmora's own formula evaluator, which runs no other code.\n"
                "User-defined GMPE v1 supports PGA with Repi, Rhypo, or Rjb distance.")
            .arg(name));
  } catch (const std::exception& error) {
    app.dialogs().show_error(&app, IMPORT_TITLE, qtext(message_with_causes(error)));
  }
}

GmpePage& show_gmpe_page(VelmoraApp& app) {
  QWidget* content = app.begin_input_page("Input Manager — GMPE / Logic Tree");
  auto* page = new GmpePage(app, content);
  app.content_grid()->addWidget(page, 0, 0, 1, 2);
  app.schedule_input_alignment(nullptr, false);
  return *page;
}

void select_user_gmpe(VelmoraApp& app, const QString& name, const QString& status) {
  FormVariables& form = app.form();
  // The name and flag must be set before the page is shown, because its constructor reads both.
  // Building a new page also reads the catalogue afresh, which brings a newly registered model
  // into the list. The branches are kept; only the mode is switched off.
  form.gmpe_name.set_value(name);
  form.logic_tree_enabled = false;
  app.set_status(status);
  show_gmpe_page(app).select_name(name);
}

}  // namespace velmora::gui
