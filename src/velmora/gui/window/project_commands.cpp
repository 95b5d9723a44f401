// The Input Manager's project store commands: saving, opening, the startup example, the run
// configuration and the Input Validation Report.
#include <QFileInfo>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <exception>
#include <filesystem>
#include <system_error>

#include "velmora/gui/window/analysis_settings.hpp"
#include "velmora/gui/window/project_store.hpp"
#include "velmora/gui/window/velmora_app.hpp"

namespace velmora::gui {
namespace {

constexpr const char* PROJECT_FILE_FILTER = "Velmora JSON (*.json);;All files (*)";

QLabel* report_heading(const QString& text, QWidget* parent) {
  auto* heading = new QLabel(text, parent);
  QFont font = heading->font();
  font.setPointSize(11);
  font.setBold(true);
  heading->setFont(font);
  return heading;
}

// Gives one line per issue, in the order of the list, and an empty text for an empty list.
QString bulleted(const std::vector<std::string>& issues) {
  QStringList lines;
  for (const std::string& issue : issues) lines << "• " + QString::fromStdString(issue);
  return lines.join('\n');
}

}  // namespace

// Lets exceptions through, and each caller deals with them in its own way: create_project shows a
// dialog, apply_startup_example only sets the status, and offer_project_write passes them on.
Project VelmoraApp::save_current_source_project() { return save_form_project(session_, *form_, sources_); }

void VelmoraApp::create_project() {
  try {
    // The project goes first: if the form is refused, the exception skips the settings, so they
    // are not written for a project that was not saved.
    save_current_source_project();
    save_analysis_settings(*form_, expand_home(form_->project_file.text()));
    set_status("Input project created and validated.");
  } catch (const std::exception& error) {
    set_status("Project creation failed.");
    dialogs_->show_error(this, "Velmora — Input Manager", QString::fromUtf8(error.what()));
  }
}

void VelmoraApp::save_project_as() {
  const QString path =
      dialogs_->save_file_name(this, "Save Velmora project as", form_->project_file.value(), PROJECT_FILE_FILTER);
  // An empty path means the dialog was cancelled, and the form then keeps its project file.
  if (path.isEmpty()) return;
  // The save reads its target from the form, so the path must be set first. It stays set even if
  // the save then fails.
  form_->project_file.set_value(path);
  create_project();
}

void VelmoraApp::browse_project() {
  const QString path = dialogs_->open_file_name(
      this, "Open Velmora project", QFileInfo(form_->project_file.value()).absolutePath(), PROJECT_FILE_FILTER);
  if (!path.isEmpty()) load_project(path.toStdString());
}

// Returns false, after a status and an error dialog, when the file cannot be read or the form
// cannot show it.
bool VelmoraApp::load_project(const std::filesystem::path& project_file) {
  try {
    // The project is converted and checked before the form is touched, so one that
    // project_form_values refuses leaves the entries as they were.
    const ProjectFormValues values = project_form_values(session_.load_project(project_file));
    restore_analysis_settings(*form_, project_file);
    apply_project_form_values(values, *form_, sources_);
    // Set only once the project is in the form, so after a failed load the form still names its
    // earlier file.
    form_->project_file.set_value(QString::fromStdString(project_file.string()));
    show_project_summary();
    set_status("Input validated.");
    return true;
  } catch (const std::exception& error) {
    set_status("Input validation failed.");
    dialogs_->show_error(this, "Velmora — Input Manager", QString::fromUtf8(error.what()));
    return false;
  }
}

// Fills the form with the example first, then looks at the project file the form names. An
// existing file is opened over the example; otherwise the example is saved there. Failures go to
// the status line only, without a dialog.
void VelmoraApp::apply_startup_example() {
  sources_.area = example_area_entries();
  form_->source_type.set_value("Area");
  form_->occurrence_model.set_value("gaussian");
  form_->project_name.set_value("Example Project");
  form_->site_name.set_value("Site 1");
  form_->site_latitude.set_value("40.4000");
  form_->site_longitude.set_value("30.5000");
  form_->site_vs30.set_value("760");
  form_->intensity_measure.set_value("PGA");
  form_->sa_period.set_value("0.5");
  // A project the user saved at the default path is opened rather than replaced by the example.
  const std::filesystem::path project_file = expand_home(form_->project_file.text());
  std::error_code error_code;
  // This overload reports a failed lookup through error_code and returns false. The call stands
  // outside the try blocks, so an exception here would leave the method.
  if (std::filesystem::exists(project_file, error_code)) {
    try {
      const ProjectFormValues values = project_form_values(session_.load_project(project_file));
      restore_analysis_settings(*form_, project_file);
      apply_project_form_values(values, *form_, sources_);
      show_project_summary();
      set_status("Input validated.");
    } catch (const std::exception& error) {
      set_status("Example Area Sources loaded; the project file already there was kept: " +
                 QString::fromUtf8(error.what()));
    }
    // Returns whether or not the file could be opened, so the save below never runs when a file
    // was found.
    return;
  }
  try {
    save_current_source_project();
    set_status("Example Area Sources loaded.");
  } catch (const std::exception& error) {
    set_status("Example Area Source preset could not be saved: " + QString::fromUtf8(error.what()));
  }
}

std::vector<GmpeBranchChoice> VelmoraApp::logic_tree_active_branches() const {
  return active_logic_tree_branches(*form_);
}

GuiRunConfiguration VelmoraApp::configuration() const { return run_configuration(*form_); }

// Returns the project to run, or nullopt if the user keeps a file that differs. A file that
// already holds the form's inputs is not written again, and a missing one is written without a
// question. Errors in the form are thrown to the caller.
std::optional<Project> VelmoraApp::offer_project_write(const QString& purpose) {
  Project project = form_project(*form_, sources_);
  const std::filesystem::path project_file = expand_home(form_->project_file.text());
  // False for a missing or unreadable file as well as for a different one, so the exists() test
  // below decides whether there is anything to ask about.
  if (!project_file_holds(project_file, project)) {
    std::error_code error_code;
    if (std::filesystem::exists(project_file, error_code) &&
        !dialogs_->confirm(this, "Velmora — Project file",
                           QString("%1 holds other inputs than the form.\n\nReplace it with the form's project before "
                                   "%2? Choose No to keep the file as it is.")
                               .arg(form_->project_file.value(), purpose))) {
      return std::nullopt;
    }
    // The saved project replaces the one built for the comparison, because each newly built
    // project gets its own project_id and created_utc.
    project = save_current_source_project();
  }
  // The model, measure and levels of the run are kept with the project.
  save_analysis_settings(*form_, project_file);
  return project;
}

// An empty result means only that the user declined the write; unusable input is thrown instead.
// The GMPE is checked after that offer, so the project may already have been saved when this
// throws.
std::optional<std::pair<Project, GuiRunConfiguration>> VelmoraApp::validate_before_run() {
  std::optional<Project> project = offer_project_write("running MODEL 2");
  if (!project) return std::nullopt;
  GuiRunConfiguration configuration = this->configuration();
  if (configuration.gmpe_name.empty()) throw std::invalid_argument("A GMPE must be selected.");
  return std::pair{std::move(*project), std::move(configuration)};
}

// Gathers the issues first and then builds the report page for either outcome. The return value
// tells whether the input passed, and the badge and status line follow it.
bool VelmoraApp::validate_input_ui() {
  std::vector<std::string> issues = input_issues(*form_, sources_);
  std::size_t source_count = 0;
  // The project is built only when the field checks found nothing; otherwise the build would
  // repeat a fault already listed. The source count comes from this build and is used only in the
  // passing report.
  if (issues.empty()) {
    // Checks that only building the project makes (an empty site name, duplicate IDs) are reported
    // like the others. Validation writes nothing: the project file changes on Save only.
    try {
      source_count = form_project(*form_, sources_).sources().size();
    } catch (const std::exception& error) {
      issues.emplace_back(error.what());
    }
  }
  QWidget* content = begin_input_page("Input Manager — Validation");
  auto* report = new QGroupBox("Input Validation Report", content);
  auto* grid = new QGridLayout(report);
  grid->setContentsMargins(18, 18, 18, 18);
  grid->setVerticalSpacing(10);
  content_grid()->addWidget(report, 0, 0, 1, 2);
  schedule_input_alignment(nullptr, true);
  if (!issues.empty()) {
    set_badge("NOT READY");
    grid->addWidget(report_heading(QString("INPUT VALIDATION FAILED — %1 issue(s)").arg(issues.size()), report), 0, 0,
                    Qt::AlignLeft);
    auto* list = new QPlainTextEdit(bulleted(issues), report);
    list->setReadOnly(true);
    grid->addWidget(list, 1, 0);
    // The list takes all the spare height here; the passing report puts its stretch in an empty
    // row 2 to keep the summary at the top.
    grid->setRowStretch(1, 1);
    set_status("Input validation failed.");
    return false;
  }
  set_badge("READY");
  grid->addWidget(report_heading("INPUT VALIDATION PASS", report), 0, 0, Qt::AlignLeft);
  // The summary reads the site numbers and the logic tree again and throws if they are bad, so it
  // may be built only after the issues proved empty.
  auto* summary = new QLabel(QString::fromStdString(ready_input_summary(*form_, source_count)), report);
  summary->setWordWrap(true);
  summary->setMaximumWidth(950);
  summary->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  grid->addWidget(summary, 1, 0, Qt::AlignLeft | Qt::AlignTop);
  grid->setRowStretch(2, 1);
  set_status("Input validation PASS.");
  return true;
}

}  // namespace velmora::gui
