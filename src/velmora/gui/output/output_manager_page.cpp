/*
 * Builds the page that saves the results kept in the solution state, and runs its exports. A model
 * workbook is written directly in the click handler: last result to sheet, sheet to file, then the
 * report text. The audit and the engineering package instead disable their button, hand a job to
 * state_.runs and return; a finish method later enables the button again and reports success or
 * failure. Stack index, page button index and slot in reports_ are the same number, 0 to 4, so
 * these three orders must change together.
 */
#include "velmora/gui/output/output_manager_page.hpp"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextEdit>
#include <filesystem>
#include <stdexcept>

#include "velmora/gui/output/model_spreadsheets.hpp"
#include "velmora/gui/session/run_configuration.hpp"
#include "velmora/gui/solution/solution_state.hpp"
#include "velmora/gui/window/style_catalogue.hpp"
#include "velmora/gui/window/velmora_app.hpp"
#include "velmora/output/calculation_audit.hpp"
#include "velmora/output/xlsx_writer.hpp"

namespace velmora::gui {
namespace {

constexpr int DESCRIPTION_WRAP_PX = 1050;
constexpr int REPORT_LINES = 14;

// Indexed by model number minus one, so the order must stay MODEL 1 to MODEL 4.
const std::array<QString, 4> MODEL_DESCRIPTIONS{
    "Distance (km) + four PGA(g) columns at the GMPE-valid magnitude curves.",
    "Annual exceedance rate + PGA(g) | blank separator | Return period (yr) + PGA(g).",
    "X = Longitude, Y = Latitude, PGA(g).",
    "X = Longitude, Y = Latitude, PGA(g).",
};

QTextEdit* report_area(const QString& text, QWidget* parent) {
  auto* report = new QTextEdit(parent);
  report->setPlainText(text);
  report->setReadOnly(true);
  report->setLineWrapMode(QTextEdit::WidgetWidth);
  // The minimum height follows the font: at a line spacing of 16 px it is 14 × 16 + 12 = 236 px.
  report->setMinimumHeight(report->fontMetrics().lineSpacing() * REPORT_LINES + 12);
  return report;
}

QLabel* wrapped_text(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setWordWrap(true);
  label->setMaximumWidth(DESCRIPTION_WRAP_PX);
  return label;
}

// The row named by text_row takes the spare height. It must be the row that holds the report, 2 on
// a model page and 3 on the audit page, or the report would not grow with the window.
QGridLayout* padded_page_layout(QWidget* page, int text_row) {
  auto* layout = new QGridLayout(page);
  layout->setContentsMargins(12, 12, 12, 12);
  layout->setColumnStretch(0, 1);
  layout->setRowStretch(text_row, 1);
  return layout;
}

// The report of a workbook export: its headline, the sheet's own lines and the file written.
QString excel_report(const std::vector<std::string>& lines, const QString& path) {
  // The empty strings become blank lines once the list is joined, setting the headline and the
  // file path apart from the sheet's own lines.
  QStringList text{"Excel export completed.", QString()};
  for (const std::string& line : lines) text << QString::fromStdString(line);
  text << QString() << "File:" << path;
  return text.join('\n');
}

// A save dialog for a workbook, opened in `directory` proposing `proposed_name`; a name typed
// without an extension gets ".xlsx". Empty when the user cancels.
QString workbook_path(WindowDialogs& dialogs, QWidget* parent, const QString& title, const QString& directory,
                      const QString& proposed_name) {
  QString path =
      dialogs.save_file_name(parent, title, QDir(directory).filePath(proposed_name), "Excel Workbook (*.xlsx)");
  // A cancelled dialog must stay an empty string, since callers test for that; adding the
  // extension regardless would turn it into ".xlsx". A typed "site" becomes "site.xlsx", while
  // "site.v2" already counts as having a suffix and is kept.
  if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty()) path += ".xlsx";
  return path;
}

// The engineering package's folder in the output folder; a second package is proposed "…_2".
constexpr const char* PACKAGE_FOLDER = "Velmora_Engineering_Package";

// Takes only the outermost message; nested causes are not unfolded.
QString message_of(const std::exception& error) { return QString::fromStdString(error.what()); }

}  // namespace

// Keeps references to the app and its solution state, so both must outlive the page. The child
// widgets are parented to the page or to a box in it, and Qt deletes them with it.
OutputManagerPage::OutputManagerPage(VelmoraApp& app, QWidget* parent)
    : QWidget(parent), app_(app), state_(solution_state(app)) {
  auto* grid = new QGridLayout(this);
  grid->setColumnStretch(0, 1);
  grid->setRowStretch(2, 1);

  auto* destination = new QGroupBox("Output Destination", this);
  auto* destination_row = new QGridLayout(destination);
  destination_row->setContentsMargins(10, 10, 10, 10);
  destination_row->setColumnStretch(0, 1);
  destination_row->setHorizontalSpacing(8);
  // The edit works on the form's output_directory, the same value that browse_output sets and
  // prepared_output_directory reads.
  destination_row->addWidget(bound_line_edit(app_.form().output_directory, destination), 0, 0);
  auto* browse = new QPushButton("Browse…", destination);
  connect(browse, &QPushButton::clicked, this, &OutputManagerPage::browse_output);
  destination_row->addWidget(browse, 0, 1);
  grid->addWidget(destination, 0, 0);

  auto* page_bar = new QFrame(this);
  page_bar->setStyleSheet("QFrame { background: #F7F4FC; }");
  auto* page_row = new QHBoxLayout(page_bar);
  page_row->setContentsMargins(0, 0, 0, 0);
  page_row->setSpacing(4);
  // An entry's position is the page index its button opens, so it must match the order in which
  // pages are added to the stack below.
  const std::array<std::pair<QString, QString>, 5> page_buttons{{{"MODEL 1", "#DDF4D8"},
                                                                 {"MODEL 2", "#FFF0C7"},
                                                                 {"MODEL 3", "#DDF5F7"},
                                                                 {"MODEL 4", "#EFE4FF"},
                                                                 {"Calculation Audit", "#FFE3EE"}}};
  for (int index = 0; index < static_cast<int>(page_buttons.size()); ++index) {
    auto* button = new QPushButton(page_buttons[index].first, page_bar);
    button->setStyleSheet(
        QString("QPushButton { background: %1; color: #26334A; font: bold 10pt; border: 1px solid #26334A;"
                " padding: 8px 14px; }")
            .arg(page_buttons[index].second));
    button->setCursor(Qt::PointingHandCursor);
    // The index is captured by value because the loop variable is gone by the time a button is
    // clicked.
    connect(button, &QPushButton::clicked, this, [this, index] { select_page(index); });
    page_row->addWidget(button, 1);
  }
  grid->addWidget(page_bar, 1, 0);

  pages_ = new QStackedWidget(this);
  apply_named_style(*pages_, "HiddenOutput.TNotebook");
  // Adds models 1 to 4 at stack indexes 0 to 3; the audit page then takes index 4.
  for (int model = 1; model <= 4; ++model) pages_->addWidget(model_page(model));
  pages_->addWidget(audit_page());
  grid->addWidget(pages_, 2, 0);
}

// Besides returning the widget, it fills the model's slot in reports_, and for MODEL 2 also
// package_button_. The exports use those pointers without a null check, so the constructor has to
// build each page before an export can run.
QWidget* OutputManagerPage::model_page(int model_number) {
  const QString name = QString("MODEL %1").arg(model_number);
  auto* page = new QWidget(this);
  QGridLayout* layout = padded_page_layout(page, 2);
  layout->setVerticalSpacing(10);
  layout->addWidget(wrapped_text(MODEL_DESCRIPTIONS.at(model_number - 1), page), 0, 0);
  auto* buttons = new QHBoxLayout;
  auto* export_button = new QPushButton(QString("Export %1 Excel…").arg(name), page);
  connect(export_button, &QPushButton::clicked, this, [this, model_number] { export_model_excel(model_number); });
  buttons->addWidget(export_button);
  // The package button exists on this page alone, which is why finish_package_export writes its
  // report to slot 1 and opens page 1.
  if (model_number == 2) {
    package_button_ = new QPushButton("Export Engineering Package…", page);
    connect(package_button_, &QPushButton::clicked, this, &OutputManagerPage::export_results);
    buttons->addWidget(package_button_);
  }
  buttons->addStretch(1);
  layout->addLayout(buttons, 1, 0);
  reports_.at(model_number - 1) = report_area(name + " has not been exported yet.", page);
  layout->addWidget(reports_.at(model_number - 1), 2, 0);
  return page;
}

// Sets audit_flag_, audit_button_ and the last slot of reports_, which the audit export and its
// finish method rely on.
QWidget* OutputManagerPage::audit_page() {
  auto* page = new QWidget(this);
  QGridLayout* layout = padded_page_layout(page, 3);
  layout->addWidget(
      wrapped_text(
          "Optional scientific trace for Point, Fault and Gaussian Area Source calculations. Records magnitude "
          "bins, source discretisation, GMPE branch/weight, event rates and distance context. Area Source "
          "audits also export a site/polygon/annulus geometry figure.",
          page),
      0, 0);
  layout->setRowMinimumHeight(0, 0);
  audit_flag_ = new QCheckBox("Generate Detailed Calculation Audit", page);
  apply_named_style(*audit_flag_, "OutputAudit.TCheckbutton");
  layout->addWidget(audit_flag_, 1, 0);
  auto* export_button = new QPushButton("Export Calculation Audit…", page);
  audit_button_ = export_button;
  apply_named_style(*export_button, "OutputAudit.TButton");
  connect(export_button, &QPushButton::clicked, this, &OutputManagerPage::export_calculation_audit);
  layout->addWidget(export_button, 2, 0, Qt::AlignLeft);
  reports_.at(4) =
      report_area("Audit generation is optional. Run MODEL 2, 3 or 4 first, then enable the option and export.", page);
  layout->addWidget(reports_.at(4), 3, 0);
  layout->setVerticalSpacing(12);
  return page;
}

void OutputManagerPage::select_page(int index) { pages_->setCurrentIndex(index); }

// Takes the same index as select_page; at() raises std::out_of_range for an index outside 0 to 4.
QString OutputManagerPage::report_text(int page_index) const { return reports_.at(page_index)->toPlainText(); }

bool OutputManagerPage::audit_enabled() const { return audit_flag_->isChecked(); }

void OutputManagerPage::set_audit_enabled(bool enabled) { audit_flag_->setChecked(enabled); }

void OutputManagerPage::browse_output() {
  const QString folder =
      app_.dialogs().existing_directory(this, "Select output folder", app_.form().output_directory.value());
  // Cancelling gives an empty string, and the folder chosen earlier is then kept.
  if (!folder.isEmpty()) app_.form().output_directory.set_value(folder);
}

// An existing folder is left as it is. A failure to create one raises
// std::filesystem::filesystem_error, so the exports call this inside their try block. The folder
// is made before the file dialog opens and therefore stays even when the user cancels there.
QString OutputManagerPage::prepared_output_directory() {
  const std::filesystem::path directory = expand_home(app_.form().output_directory.text());
  std::filesystem::create_directories(directory);
  return QString::fromStdString(directory.string());
}

// Reads the stored result and does not run a model. Without a result it raises
// std::invalid_argument, whose text export_model_excel shows to the user. Numbers other than 1 and
// 2 are looked up as maps.
ModelSpreadsheet OutputManagerPage::last_result_spreadsheet(int model_number) {
  const std::string missing = "Run MODEL " + std::to_string(model_number) + " first.";
  switch (model_number) {
    case 1:
      if (!state_.model1) throw std::invalid_argument(missing);
      return model1_spreadsheet(state_.model1->curves, state_.model1->gmpe_name);
    case 2:
      if (!state_.model2) throw std::invalid_argument(missing);
      return model2_spreadsheet(*state_.model2);
    default:
      if (!state_.map(model_number)) throw std::invalid_argument(missing);
      return map_spreadsheet(model_number, *state_.map(model_number));
  }
}

void OutputManagerPage::export_model_excel(int model_number) {
  try {
    // Building the sheet before opening the dialog means a missing result is reported without
    // first asking for a file name.
    const ModelSpreadsheet sheet = last_result_spreadsheet(model_number);
    const QString path = workbook_path(app_.dialogs(), this, "Save Velmora Excel Output", prepared_output_directory(),
                                       QString::fromStdString(sheet.proposed_file_name));
    if (path.isEmpty()) return;
    write_xlsx(path.toStdString(), sheet.sheet_name, sheet.rows, sheet.column_widths);
    // Reached only after write_xlsx has returned, so a failed write leaves the previous report and
    // status in place.
    reports_.at(model_number - 1)->setPlainText(excel_report(sheet.report_lines, path));
    app_.set_status(QString("MODEL %1 Excel export completed.").arg(model_number));
  } catch (const std::exception& error) {
    app_.dialogs().show_error(this, QString("Velmora — Output Manager / MODEL %1").arg(model_number),
                              message_of(error));
  }
}

// Everything that needs the user or the form happens here, before the job starts: the option, the
// stored context, the folder and the file name. The outcome arrives later in finish_audit_export.
void OutputManagerPage::export_calculation_audit() {
  try {
    if (!audit_flag_->isChecked()) throw std::invalid_argument("Enable 'Generate Detailed Calculation Audit' first.");
    if (!state_.audit_context) throw std::invalid_argument("Run MODEL 2, MODEL 3 or MODEL 4 first.");
    const AuditContext& context = *state_.audit_context;
    const QString directory = prepared_output_directory();
    const QString proposed = QString("Velmora_MODEL%1_%2_Calculation_Audit.xlsx")
                                 .arg(context.model_number)
                                 .arg(QString::fromStdString(audit_source_type(context.project)));
    const QString path = workbook_path(app_.dialogs(), this, "Save Velmora Calculation Audit", directory, proposed);
    if (path.isEmpty()) return;
    // Stops a second audit from being started with this button while one is running;
    // finish_audit_export enables it again after success and after failure.
    audit_button_->setEnabled(false);
    app_.set_status("Exporting calculation audit…");
    reports_.at(4)->setPlainText("Calculation Audit is being written in the background:\n" + path);
    // Becomes null when the page is destroyed, so the callbacks below can skip a page that was
    // closed during the export.
    QPointer<OutputManagerPage> self(this);
    // The job captures a copy of the context, not the reference, so a model run that replaces
    // state_.audit_context meanwhile cannot change what is being written.
    state_.runs.start(
        "VelmoraAudit",
        delivering(
            [context, path = path.toStdString()](const CalculationControl&) {
              // The namespace is spelled out because the plain name would find this class's own
              // export_calculation_audit.
              return velmora::export_calculation_audit(path, context.project, context.model_number, context.gmpe_name,
                                                       context.logic_tree_branches);
            },
            [self, model_number = context.model_number](const CalculationAuditReceipt* receipt, const QString& error) {
              if (self) self->finish_audit_export(model_number, receipt, error);
            }),
        [self](std::size_t done, std::size_t total) {
          if (self) self->app_.set_status(QString("Exporting calculation audit… %1 of %2").arg(done).arg(total));
        });
  } catch (const std::exception& error) {
    app_.dialogs().show_error(this, "Velmora — Calculation Audit", message_of(error));
  }
}

// A null receipt means failure, and error then holds the text to show. The button is enabled
// first, so both outcomes leave the page ready for another try.
void OutputManagerPage::finish_audit_export(int model_number, const CalculationAuditReceipt* receipt,
                                            const QString& error) {
  audit_button_->setEnabled(true);
  if (receipt == nullptr) {
    app_.set_status("Calculation Audit export failed.");
    reports_.at(4)->setPlainText("Calculation Audit failed:\n" + error);
    app_.dialogs().show_error(this, "Velmora — Calculation Audit", error);
    return;
  }
  {
    QStringList text{"Calculation Audit completed.",
                     QString(),
                     QString("Model: %1").arg(model_number),
                     "Source type: " + QString::fromStdString(receipt->source_type),
                     QString("Event trace rows: %1").arg(receipt->event_rows),
                     "Workbook:",
                     QString::fromStdString(receipt->workbook_path.string())};
    // The geometry path is optional, and its two lines appear only when the receipt carries one.
    if (receipt->geometry_path) {
      text << QString() << "Area geometry figure:" << QString::fromStdString(receipt->geometry_path->string());
    }
    reports_.at(4)->setPlainText(text.join('\n'));
    app_.set_status("Calculation Audit export completed.");
  }
}

// Works in two stages: configuration and folder are settled here, then the session writes the
// package as a background job. A failure in the first stage also goes through
// finish_package_export, so both stages report errors in the same way.
void OutputManagerPage::export_results() {
  std::optional<GuiRunConfiguration> configuration;
  QString folder;
  try {
    configuration = app_.session().configuration();
    // The session's own configuration comes first; the app is asked for one only when the session
    // has none.
    if (!configuration) configuration = app_.configuration();
    // Each package goes into a folder of its own: the proposed name is the first one not taken.
    const QDir output(prepared_output_directory());
    QString proposed = output.filePath(PACKAGE_FOLDER);
    // With "Velmora_Engineering_Package" and its "_2" already present, the loop stops at "_3". A
    // plain file of that name counts as taken too.
    for (int copy = 2; QFileInfo::exists(proposed); ++copy)
      proposed = output.filePath(QString("%1_%2").arg(PACKAGE_FOLDER).arg(copy));
    // The chosen path is itself the package folder, not a parent in which one is created.
    folder = app_.dialogs().save_file_name(this, "Save Velmora Engineering Package", proposed, "Folder (*)");
    if (folder.isEmpty()) return;
  } catch (const std::exception& error) {
    finish_package_export(nullptr, message_of(error));
    return;
  }
  package_button_->setEnabled(false);
  app_.set_status("Exporting engineering package…");
  // The job holds a plain pointer to the session, so the session must live until the job ends; the
  // guarded page pointer below does not cover it.
  VelmoraGuiSession* session = &app_.session();
  const std::filesystem::path output_directory = folder.toStdString();
  // The package is written from the summary on screen when it still answers this configuration
  // and project; otherwise the session computes it again, and the report says so.
  screen_summary_ = app_.session().last_summary();
  QPointer<OutputManagerPage> self(this);
  state_.runs.start(
      "VelmoraExport",
      delivering(
          [session, configuration = *configuration, output_directory](const CalculationControl& control) {
            return session->export_engineering_bundle(configuration, output_directory, {475.0, 975.0, 2475.0}, control);
          },
          [self](const std::filesystem::path* directory, const QString& error) {
            if (self) self->finish_package_export(directory, error);
          }),
      [self](std::size_t done, std::size_t total) {
        if (self) self->app_.set_status(QString("Exporting engineering package… %1 of %2").arg(done).arg(total));
      });
}

// Must run after the job has ended, because it compares the session's summary of that moment with
// the copy taken in export_results. A null directory means failure, and error then holds the text.
void OutputManagerPage::finish_package_export(const std::filesystem::path* directory, const QString& error) {
  package_button_->setEnabled(true);
  if (directory == nullptr) {
    app_.set_status("Export failed.");
    app_.dialogs().show_error(this, "Velmora — Output Manager", error);
    return;
  }
  QStringList report{"Engineering package written to:", QString::fromStdString(directory->string())};
  const std::optional<GuiSolutionSummary> written = app_.session().last_summary();
  // The note is left out only when a summary existed at the start and the session still holds an
  // equal one. With no summary at the start it is added as well.
  if (!screen_summary_ || written != screen_summary_) {
    report << QString()
           << "The package was computed again: the project file or the analysis settings changed since the results "
              "on screen, so its values can differ from them.";
  }
  reports_.at(1)->setPlainText(report.join('\n'));
  app_.set_status("Engineering output export completed.");
  app_.select_manager(2);
  // Page 1 is the MODEL 2 page, whose report was filled just above, so the user sees where the
  // package went.
  select_page(1);
}

// The frame becomes the page's parent and deletes it, so no pointer needs to be kept here.
void build_output_manager(VelmoraApp& app, QWidget& frame) {
  auto* layout = new QGridLayout(&frame);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new OutputManagerPage(app, &frame), 0, 0);
}

}  // namespace velmora::gui
