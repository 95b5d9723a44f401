#include "velmora/gui/window/velmora_app.hpp"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "velmora/gui/gmpe_page/gmpe_page.hpp"
#include "velmora/gui/output/output_manager_page.hpp"
#include "velmora/gui/solution/solution_manager.hpp"
#include "velmora/gui/solution/solution_state.hpp"
#include "velmora/gui/sources/source_manager_page.hpp"

namespace velmora::gui {

VelmoraApp::VelmoraApp(AppOptions options, QWidget* parent)
    : QWidget(parent),
      options_(std::move(options)),
      form_(std::make_unique<FormVariables>(options_.home_directory.isEmpty() ? QDir::homePath()
                                                                              : options_.home_directory)),
      sources_(initial_source_store()) {
  setWindowTitle("Velmora v1.0");
  setMinimumSize(940, 720);
  auto* layout = new QVBoxLayout(this);
  auto* manager_bar = new QHBoxLayout;
  layout->addLayout(manager_bar);
  managers_ = new QStackedWidget(this);
  layout->addWidget(managers_, 1);
  const QStringList manager_titles{"INPUT MANAGER", "SOLUTION MANAGER", "OUTPUT MANAGER"};
  for (int index = 0; index < manager_titles.size(); ++index) {
    auto* button = new QPushButton(manager_titles[index], this);
    connect(button, &QPushButton::clicked, this, [this, index] { select_manager(index); });
    manager_bar->addWidget(button);
    managers_->addWidget(new QWidget(managers_));
  }
  manager_bar->addStretch(1);

  auto* input_layout = new QVBoxLayout(managers_->widget(0));
  auto* title_bar = new QHBoxLayout;
  title_ = new QLabel(managers_->widget(0));
  badge_ = new QLabel("READY", managers_->widget(0));
  title_bar->addWidget(title_, 1);
  title_bar->addWidget(badge_);
  input_layout->addLayout(title_bar);
  content_ = new QWidget(managers_->widget(0));
  new QGridLayout(content_);
  input_layout->addWidget(content_, 1);

  build_solution_manager(*this, *managers_->widget(1));
  build_output_manager(*this, *managers_->widget(2));

  status_line_ = new QLabel(form_->status.value(), this);
  connect(&form_->status, &FormVariable::changed, status_line_, &QLabel::setText);
  layout->addWidget(status_line_);
  show_project_summary();
}

VelmoraApp::~VelmoraApp() {
  // Background runs use the session: they are stopped before it goes.
  delete findChild<SolutionState*>(QString(), Qt::FindDirectChildrenOnly);
}

void VelmoraApp::set_status(const QString& message) { form_->status.set_value(message); }

void VelmoraApp::show_input_error(const QString& message) {
  set_status(message);
  QMessageBox::critical(this, "Velmora — Input Manager", message);
}

void VelmoraApp::select_manager(int index) { managers_->setCurrentIndex(index); }

QWidget* VelmoraApp::begin_input_page(const QString& title) {
  for (QWidget* child : content_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) child->deleteLater();
  title_->setText(title);
  return content_;
}

QGridLayout* VelmoraApp::content_grid() { return static_cast<QGridLayout*>(content_->layout()); }

void VelmoraApp::schedule_input_alignment(QWidget* /*target*/, bool /*align_badge*/) {}

void VelmoraApp::set_badge(const QString& text) { badge_->setText(text); }

void VelmoraApp::show_project_summary() { begin_input_page("Example Project — Project Summary"); }
void VelmoraApp::show_site() { begin_input_page("Input Manager — Site"); }
void VelmoraApp::show_source_manager() { show_source_manager_page(*this); }
void VelmoraApp::show_gmpe_page() { gui::show_gmpe_page(*this); }
void VelmoraApp::show_analysis_definition() { begin_input_page("Input Manager — Analysis Definition"); }
void VelmoraApp::show_message_page(const QString& title, const QString& /*message*/) { begin_input_page(title); }

Project VelmoraApp::save_current_source_project() { throw std::logic_error("not built yet"); }
void VelmoraApp::create_project() {}
void VelmoraApp::browse_project() {}
bool VelmoraApp::validate_input_ui() { return false; }
std::vector<GmpeBranchChoice> VelmoraApp::logic_tree_active_branches() const { return {}; }
GuiRunConfiguration VelmoraApp::configuration() const { throw std::logic_error("not built yet"); }
std::pair<Project, GuiRunConfiguration> VelmoraApp::validate_before_run() { throw std::logic_error("not built yet"); }

}  // namespace velmora::gui
