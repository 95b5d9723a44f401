/*
 * Builds the main window and runs the frame its pages live in: a button bar over a stack of three
 * managers, with a status line below. Button, table entry and stacked page share one index, and a
 * page change in the stack is what redraws the buttons. Input pages are drawn one at a time into a
 * single content frame, which begin_input_page empties first. A page may then ask for alignment,
 * which runs later from the event loop and is asked for again when the input tab is resized.
 * Messages reach the status line through the form's status variable, not by writing to the label.
 */
#include "velmora/gui/window/velmora_app.hpp"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "velmora/gui/output/output_manager_page.hpp"
#include "velmora/gui/solution/solution_manager.hpp"
#include "velmora/gui/solution/solution_state.hpp"
#include "velmora/gui/window/input_theme.hpp"
#include "velmora/gui/window/ribbon.hpp"
#include "velmora/gui/window/style_catalogue.hpp"

namespace velmora::gui {
namespace {

// The title becomes the accessible name of the manager's page; label and colour are for the
// button.
struct ManagerButton {
  const char* label;
  const char* colour;
  const char* title;
};

// The order is binding: build_interface puts the input, solution and output managers on pages 0, 1
// and 2, and the buttons select by the same index.
constexpr ManagerButton MANAGER_BUTTONS[] = {
    {"INPUT MANAGER", input_palette::MANAGER_INPUT, "Input Manager"},
    {"SOLUTION MANAGER", input_palette::MANAGER_SOLUTION, "Solution Manager"},
    {"OUTPUT MANAGER", input_palette::MANAGER_OUTPUT, "Output Manager"},
};

// A manager button: its colour even when active, white bold text; the selected one sunken with a
// border of 2, the others flat without border.
QString manager_button_sheet(const QString& colour, bool selected) {
  // The border text is completed before it is inserted, so its own %1 cannot be mixed up with the
  // outer places. darker(140) divides the colour's brightness by 1.4 for the sunken edge.
  return QString(
             "QPushButton { background: %1; color: white; font-weight: bold; font-size: %2pt; padding: 10px 26px; "
             "border: %3; }"
             "QPushButton:hover, QPushButton:pressed { background: %1; color: white; }")
      .arg(colour)
      .arg(QApplication::font().pointSizeF() + 3, 0, 'f', 1)
      .arg(selected ? QString("2px inset %1").arg(QColor(colour).darker(140).name()) : QString("0px"));
}

}  // namespace

// The form's initialiser reads options_, not the moved-from parameter, so options_ must stay
// declared before form_ in the class. The startup example comes last, once the form, the source
// lists and the pages exist.
VelmoraApp::VelmoraApp(AppOptions options, QWidget* parent)
    : QWidget(parent),
      options_(std::move(options)),
      form_(std::make_unique<FormVariables>(options_.home_directory.isEmpty() ? QDir::homePath()
                                                                              : options_.home_directory)),
      dialogs_(std::make_unique<WindowDialogs>()),
      sources_(initial_source_store()) {
  setStyleSheet(style_sheet());
  build_interface();
  apply_startup_example();
}

// Qt deletes child objects in the base class destructor, which runs after the members, session_
// among them, are gone. Deleting this child in the body keeps the order right; if there is none,
// the pointer is null and delete does nothing.
VelmoraApp::~VelmoraApp() {
  // Background runs use the session: they are stopped before it goes.
  delete findChild<SolutionState*>(QString(), Qt::FindDirectChildrenOnly);
}

void VelmoraApp::build_interface() {
  setWindowTitle("Velmora v1.0");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(10, 10, 10, 10);
  layout->setSpacing(0);
  layout->addWidget(build_manager_bar());
  layout->addSpacing(4);

  managers_ = new QStackedWidget(this);
  // The stack is not a QTabWidget, so this only records the name and has no tab bar to hide.
  apply_named_style(*managers_, "ManagerContent.TNotebook");
  for (const ManagerButton& manager : MANAGER_BUTTONS) {
    auto* frame = new QFrame(managers_);
    frame->setAccessibleName(manager.title);
    frame->setContentsMargins(14, 14, 14, 14);
    managers_->addWidget(frame);
  }
  connect(managers_, &QStackedWidget::currentChanged, this, &VelmoraApp::refresh_manager_buttons);
  layout->addWidget(managers_, 1);

  input_tab_ = managers_->widget(0);
  build_input_manager(*input_tab_);
  // Has to follow build_input_manager, which sets the ribbon, title bar, title and badge pointers
  // that the theme dereferences.
  apply_input_theme(*input_tab_);
  build_solution_manager(*this, *managers_->widget(1));
  build_output_manager(*this, *managers_->widget(2));
  // The first page became current while the loop was adding pages, before the signal was
  // connected, so the buttons get their first look from this call.
  refresh_manager_buttons();

  layout->addSpacing(8);
  auto* separator = new QFrame(this);
  separator->setFrameShape(QFrame::HLine);
  separator->setFrameShadow(QFrame::Sunken);
  layout->addWidget(separator);
  layout->addSpacing(4);
  status_line_ = new QLabel(form_->status.value(), this);
  status_line_->setObjectName("status_line");
  status_line_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // The label is created with the current value because the signal reports only later changes.
  connect(&form_->status, &FormVariable::changed, status_line_, &QLabel::setText);
  layout->addWidget(status_line_);
  // The ribbon (with its added Open button) is wider than 940 pixels; the window never cuts it.
  setMinimumSize(std::max(940, layout->minimumSize().width()), std::max(720, layout->minimumSize().height()));
}

QWidget* VelmoraApp::build_manager_bar() {
  auto* bar = new QFrame(this);
  bar->setStyleSheet("QFrame { background: #F5F8FC; border: none; }");
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);
  for (int index = 0; index < static_cast<int>(std::size(MANAGER_BUTTONS)); ++index) {
    auto* button = new QPushButton(MANAGER_BUTTONS[index].label, bar);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    // Room for sixteen digits, the length of "SOLUTION MANAGER", plus 52 pixels, which matches the
    // two 26-pixel side paddings in manager_button_sheet.
    button->setMinimumWidth(button->fontMetrics().horizontalAdvance(QString(16, '0')) + 52);
    connect(button, &QPushButton::clicked, this, [this, index] { select_manager(index); });
    row->addWidget(button);
    // Kept in table order, because refresh_manager_buttons uses one index for the button, its
    // colour and the stacked page.
    manager_buttons_.push_back(button);
  }
  row->addStretch(1);
  return bar;
}

void VelmoraApp::refresh_manager_buttons() {
  for (int index = 0; index < static_cast<int>(manager_buttons_.size()); ++index) {
    const bool selected = index == managers_->currentIndex();
    manager_buttons_[index]->setProperty("relief", selected ? "sunken" : "flat");
    manager_buttons_[index]->setStyleSheet(manager_button_sheet(MANAGER_BUTTONS[index].colour, selected));
  }
}

void VelmoraApp::build_input_manager(QWidget& tab) {
  auto* grid = new QGridLayout(&tab);
  grid->setContentsMargins(14, 14, 14, 14);
  grid->setColumnStretch(0, 1);
  grid->setRowStretch(1, 1);
  ribbon_ = build_ribbon(tab);
  grid->addWidget(ribbon_, 0, 0);
  grid->addWidget(build_work_area(tab), 1, 0);
  // Lets eventFilter see the tab's resizes. It compares against input_tab_, which build_interface
  // sets before this call.
  tab.installEventFilter(this);
  // Comes last because a page needs the title label and content frame that build_work_area
  // creates.
  show_project_summary();
}

QWidget* VelmoraApp::build_ribbon(QWidget& parent) {
  const std::vector<RibbonGroup> groups{
      {"Project",
       {{"New", [this] { show_project_summary(); }},
        {"Open", [this] { browse_project(); }},
        {"Save", [this] { create_project(); }},
        {"Save As", [this] { save_project_as(); }}}},
      {"Input Data",
       {{"Site", [this] { show_site(); }},
        {"Seismic Sources", [this] { show_source_manager(); }},
        {"GMPE", [this] { show_gmpe_page(); }},
        {"Analysis", [this] { show_analysis_definition(); }}}},
      {"Tools", {{"Validate Input", [this] { validate_input_ui(); }}}},
      {"Help",
       {{"Quick Start",
         [this] {
           show_message_page("Quick Start",
                             "1. Review Site\n2. Define Seismic Sources\n3. Select GMPE\n4. Set Analysis\n"
                             "5. Validate Input\n6. Go to Solution Manager.");
         }}}},
  };
  QWidget* ribbon = build_input_ribbon(parent, groups);
  for (auto* button : ribbon->findChildren<QToolButton*>()) {
    // Found by its text, so the label in the group above and this string must stay equal. Without
    // a match quick_start_ stays null and run_input_alignment leaves the badge and page as they
    // are.
    if (button->text() == "Quick Start") quick_start_ = button;
  }
  return ribbon;
}

QWidget* VelmoraApp::build_work_area(QWidget& parent) {
  auto* area = new QFrame(&parent);
  auto* grid = new QGridLayout(area);
  grid->setContentsMargins(12, 10, 12, 10);
  grid->setColumnStretch(0, 1);
  grid->setRowStretch(1, 1);
  grid->setVerticalSpacing(8);

  title_bar_ = new QFrame(area);
  auto* title_grid = new QGridLayout(title_bar_);
  title_grid->setContentsMargins(0, 0, 0, 0);
  title_grid->setColumnStretch(0, 1);
  title_ = new QLabel(title_bar_);
  QFont title_font = title_->font();
  title_font.setPointSize(12);
  title_font.setBold(true);
  title_->setFont(title_font);
  badge_ = new QLabel("READY", title_bar_);
  badge_->setObjectName("badge");
  title_grid->addWidget(title_, 0, 0, Qt::AlignLeft);
  title_grid->addWidget(badge_, 0, 1, Qt::AlignRight);
  grid->addWidget(title_bar_, 0, 0);

  content_ = new QFrame(area);
  auto* content_grid = new QGridLayout(content_);
  content_grid->setContentsMargins(0, 0, 0, 0);
  // Two columns of equal stretch are the grid each input page starts from; content_grid relies on
  // this layout being a QGridLayout.
  content_grid->setColumnStretch(0, 1);
  content_grid->setColumnStretch(1, 1);
  content_grid->setRowStretch(0, 1);
  grid->addWidget(content_, 1, 0);
  return area;
}

void VelmoraApp::apply_input_theme(QWidget& tab) {
  apply_named_style(tab, "Input.TFrame");
  apply_input_theme_to_descendants(tab);
  // A later name replaces an earlier one on the same widget, so these specific names have to come
  // after the general pass over the descendants.
  apply_named_style(*ribbon_, "InputRibbon.TFrame");
  for (auto* group : ribbon_->findChildren<QGroupBox*>()) apply_named_style(*group, "Input.TLabelframe");
  apply_named_style(*title_bar_, "InputTitle.TFrame");
  apply_named_style(*title_, "InputTitle.TLabel");
  apply_named_style(*badge_, "InputTitle.TLabel");
}

void VelmoraApp::set_status(const QString& message) { form_->status.set_value(message); }

void VelmoraApp::show_input_error(const QString& message) {
  // Set before the dialog opens, so the status line already shows the message while a modal dialog
  // waits for its answer.
  set_status(message);
  dialogs_->show_error(this, "Velmora — Input Manager", message);
}

// The buttons are not touched here; they follow the stack's currentChanged signal.
void VelmoraApp::select_manager(int index) { managers_->setCurrentIndex(index); }

int VelmoraApp::current_manager() const { return managers_->currentIndex(); }

QWidget* VelmoraApp::begin_input_page(const QString& title) {
  // The page being left may be the sender of the command that shows the next one, so its widgets
  // leave the frame now and are deleted once control is back in the event loop.
  for (QWidget* child : content_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    child->hide();
    // findChildren returned a list of its own, so detaching children does not disturb the loop.
    // Once detached, they are no longer found when the next page clears the frame.
    child->setParent(nullptr);
    child->deleteLater();
  }
  // Takes out what the layout still holds, such as spacers; deleting a layout item does not delete
  // a widget. Row and column stretches survive this, so a page that changes them leaves them to
  // the next one.
  QGridLayout* grid = content_grid();
  while (QLayoutItem* item = grid->takeAt(0)) delete item;
  title_->setText(title);
  return content_;
}

QGridLayout* VelmoraApp::content_grid() { return static_cast<QGridLayout*>(content_->layout()); }

QString VelmoraApp::page_title() const { return title_->text(); }

void VelmoraApp::set_badge(const QString& text) { badge_->setText(text); }

QString VelmoraApp::badge() const { return badge_->text(); }

void VelmoraApp::schedule_input_alignment(QWidget* target, bool align_badge) {
  alignment_target_ = target;
  align_badge_ = align_badge;
  // The timer carries its request number by value. If requests 4, 5 and 6 are queued before the
  // event loop runs, three timers fire but only number 6 still equals alignment_request_.
  const quint64 request = ++alignment_request_;
  QTimer::singleShot(0, this, [this, request] { run_input_alignment(request); });
}

void VelmoraApp::run_input_alignment(quint64 request) {
  if (request != alignment_request_) return;
  auto* title_grid = static_cast<QGridLayout*>(title_bar_->layout());
  if (!align_badge_) {
    // An earlier aligned run may have taken the badge off the grid; indexOf is then negative and
    // the badge goes back to its cell.
    if (title_grid->indexOf(badge_) < 0) title_grid->addWidget(badge_, 0, 1, Qt::AlignRight);
    return;
  }
  if (quick_start_ == nullptr || !isVisible()) return;
  // Finishes pending layout work first, so the positions read below are the current ones.
  if (layout() != nullptr) layout()->activate();
  const int right = quick_start_->mapToGlobal(QPoint(0, 0)).x() + quick_start_->width();
  title_grid->removeWidget(badge_);
  badge_->adjustSize();
  // Button and title bar have different parents, so both are compared in global coordinates. With
  // the button ending at 900 and the bar starting at 100, x is 800, and a badge 60 wide moves to
  // 740.
  const int x = std::max(0, right - title_bar_->mapToGlobal(QPoint(0, 0)).x());
  badge_->move(x - badge_->width(), 0);
  badge_->show();
  if (QWidget* target = alignment_target_.data()) {
    const int width = right - target->mapToGlobal(QPoint(0, 0)).x();
    // A target starting at 100 with the edge at 900 becomes 800 wide. At 320 or less, also when
    // the edge lies left of the target, its size is left alone.
    if (width > 320) {
      target->setFixedWidth(width);
      // Stacked and tab widgets keep a free height; other targets are fixed at their size hint or
      // present height, whichever is larger.
      if (!qobject_cast<QStackedWidget*>(target) && !target->inherits("QTabWidget")) {
        target->setFixedHeight(std::max(target->sizeHint().height(), target->height()));
      }
    }
  }
}

bool VelmoraApp::eventFilter(QObject* watched, QEvent* event) {
  // A request number above zero means some page has asked for alignment. The last request is
  // repeated through the timer, so a burst of resizes ends in one run; if the target was deleted
  // meanwhile, its pointer is null and only the badge moves.
  if (watched == input_tab_ && event->type() == QEvent::Resize && alignment_request_ > 0) {
    schedule_input_alignment(alignment_target_.data(), align_badge_);
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace velmora::gui
