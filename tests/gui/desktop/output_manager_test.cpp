/*
 * Checks the spreadsheets built from the four models' results and the output page that saves them.
 * The first group of tests calls the sheet builders directly with small hand-made results and
 * compares rows, widths, names and report lines. The second group drives a real application
 * window: a test puts results into the window's solution state, or has the session calculate them,
 * scripts the dialog answers, calls an export and then reads the status, the page's report text
 * and the files on disk. Audit and package exports finish in the background, so those tests must
 * wait for the status to change before looking at their output.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>

#include "output/xlsx_test_support.hpp"
#include "screenshots.hpp"
#include "scripted_dialogs.hpp"
#include "velmora/gui/output/model_spreadsheets.hpp"
#include "velmora/gui/output/output_manager_page.hpp"
#include "velmora/gui/session/run_configuration.hpp"
#include "velmora/gui/solution/solution_state.hpp"
#include "velmora/gui/window/velmora_app.hpp"

namespace velmora::gui {
namespace output_manager_cases {

constexpr int RUN_TIMEOUT_MS = 600'000;  // sanitizer builds on a shared machine are slow

// The outer index of the values follows latitude and the inner one longitude. The node at latitude
// 40.0, longitude 30.5 has no value, which lets the tests check that an absent node still gets its
// row. No intensity measure is set, so the sheets show what the default produces.
GuiHazardMap two_by_three_map() {
  return {.latitudes = {40.0, 40.5},
          .longitudes = {30.0, 30.5, 31.0},
          .values_g = {{0.1, std::nullopt, 0.3}, {0.4, 0.5, 0.6}},
          .target_annual_rate = 1.0 / 475.0,
          .return_period_years = 475.0,
          .model_name = "AkkarCagnan2010"};
}

// Builds a result whose two lists can differ in length, which is what the padding tests need.
// Levels rise as 0.01, 0.02, 0.03 while rates fall as 0.1, 0.05, 0.033.
GuiSolutionSummary summary_with(std::size_t levels, std::size_t periods) {
  GuiSolutionSummary summary{.project_name = "P", .gmpe_name = "AkkarCagnan2010", .intensity_measure = "PGA"};
  for (std::size_t i = 0; i < levels; ++i) {
    summary.intensity_levels.push_back(0.01 * static_cast<double>(i + 1));
    summary.annual_exceedance_rates.push_back(0.1 / static_cast<double>(i + 1));
  }
  for (std::size_t i = 0; i < periods; ++i) {
    // Periods run 50, 100, 150 years and so on. The second has no level, standing for a rate the
    // curve does not reach, so a summary needs at least two periods to contain an absent value.
    const double period = 50.0 * static_cast<double>(i + 1);
    summary.return_period_results.push_back(
        {period, 1.0 / period, i == 1 ? std::nullopt : std::optional<double>(0.001 * static_cast<double>(i + 1))});
  }
  return summary;
}

// Magnitude 8 is listed as omitted and has no curve, so a sheet that took its columns from
// anything but the curves would show up in the comparison.
GmpeAttenuationCurves two_magnitude_curves() {
  return {.distances_km = {5.0, 10.0},
          .curves = {{5.0, {0.2, 0.1}}, {6.5, {0.4, 0.3}}},
          .applicability = {.min_distance_km = 0.0, .max_distance_km = 200.0},
          .omitted_magnitudes = {8.0}};
}

// An empty cell is the monostate alternative, which differs from a cell holding an empty string.
// The separator column of MODEL 2 uses the empty string, so this returns false for it.
bool is_empty(const XlsxCell& cell) { return std::holds_alternative<std::monostate>(cell); }

// ---- The workbooks of the four models ----------------------------------------------------------

TEST(ModelSpreadsheetsTest, Model2PadsTheShorterListWithEmptyCells) {
  // The sheet has one heading row plus as many rows as the longer list: 1 + max(50, 30) = 51.
  // Return periods fill rows 1 to 30 and the curve fills rows 1 to 50.
  const ModelSpreadsheet sheet = model2_spreadsheet(summary_with(50, 30));
  ASSERT_EQ(sheet.rows.size(), 51u);
  EXPECT_EQ(sheet.rows[0], (XlsxRow{std::string("Annual exceedance rate (1/yr)"), std::string("PGA (g)"), std::string(),
                                    std::string("Return period (yr)"), std::string("PGA (g)")}));
  EXPECT_EQ(sheet.rows[1], (XlsxRow{0.1, 0.01, std::string(), 50.0, 0.001}));
  EXPECT_TRUE(is_empty(sheet.rows[2][4]));  // the curve does not reach that rate
  // Row 30 holds the last period, index 29: 50 × 30 = 1500 years.
  EXPECT_EQ(sheet.rows[30][3], XlsxCell(1500.0));
  for (std::size_t row = 31; row <= 50; ++row) {
    EXPECT_TRUE(is_empty(sheet.rows[row][3]) && is_empty(sheet.rows[row][4])) << row;
  }
  // One width per column, including the narrow separator between the two tables.
  EXPECT_EQ(sheet.column_widths, (std::vector<double>{25, 16, 4, 20, 16}));
  EXPECT_EQ(sheet.report_lines,
            (std::vector<std::string>{"GMPE: AkkarCagnan2010", "Hazard-curve rows: 50", "Return-period rows: 30"}));

  // More return periods than curve points: the curve columns end first.
  const ModelSpreadsheet longer_table = model2_spreadsheet(summary_with(2, 4));
  ASSERT_EQ(longer_table.rows.size(), 5u);
  // With two curve points the curve columns end at row 2, so row 3 is the first to be padded on
  // the left while its period columns go on.
  EXPECT_TRUE(is_empty(longer_table.rows[3][0]) && is_empty(longer_table.rows[3][1]));
  EXPECT_EQ(longer_table.rows[4][3], XlsxCell(200.0));
}

TEST(ModelSpreadsheetsTest, MapRowsRunByLatitudeThenLongitude) {
  const ModelSpreadsheet sheet = map_spreadsheet(4, two_by_three_map());
  EXPECT_EQ(sheet.proposed_file_name, "Velmora_MODEL4_PGA_Hazard_Map.xlsx");
  EXPECT_EQ(sheet.sheet_name, "MODEL 4");
  // One heading row plus 2 × 3 nodes. Longitude varies fastest, so the node at latitude index i
  // and longitude index j is in row 1 + 3i + j; row 4 is therefore the first node of the second
  // latitude. Columns are longitude, latitude, value.
  ASSERT_EQ(sheet.rows.size(), 7u);
  EXPECT_EQ(sheet.rows[1], (XlsxRow{30.0, 40.0, 0.1}));
  EXPECT_EQ(sheet.rows[2][0], XlsxCell(30.5));
  // The absent node keeps its row with its coordinates and an empty value, which is why the report
  // still counts 6 rows.
  EXPECT_TRUE(is_empty(sheet.rows[2][2]));
  EXPECT_EQ(sheet.rows[4], (XlsxRow{30.0, 40.5, 0.4}));
  EXPECT_EQ(sheet.report_lines, (std::vector<std::string>{"GMPE: AkkarCagnan2010", "Intensity measure: PGA",
                                                          "Grid: 2 × 3", "Return period: 475 yr", "Rows: 6"}));
  EXPECT_EQ(sheet.rows[0][2], XlsxCell(std::string("PGA (g)")));

  // For a spectral measure the period becomes part of the name: 1.0 s gives SA_1s in the file name
  // and SA(1 s) in the heading and the report.
  GuiHazardMap spectral = two_by_three_map();
  spectral.intensity_measure = "SA";
  spectral.period_s = 1.0;
  spectral.model_name = "Logic Tree: AkkarCagnan2010 (0.600) + BooreEtAl2014 (0.400)";
  const ModelSpreadsheet sa_sheet = map_spreadsheet(3, spectral);
  EXPECT_EQ(sa_sheet.proposed_file_name, "Velmora_MODEL3_SA_1s_Hazard_Map.xlsx");
  EXPECT_EQ(sa_sheet.rows[0][2], XlsxCell(std::string("SA(1 s) (g)")));
  EXPECT_EQ(sa_sheet.report_lines[0], "GMPE: Logic Tree: AkkarCagnan2010 (0.600) + BooreEtAl2014 (0.400)");
  EXPECT_EQ(sa_sheet.report_lines[1], "Intensity measure: SA(1 s)");
}

TEST(ModelSpreadsheetsTest, Model1HasOneColumnPerPlottedMagnitude) {
  const ModelSpreadsheet sheet = model1_spreadsheet(two_magnitude_curves(), "AkkarCagnan2010");
  EXPECT_EQ(sheet.rows[0],
            (XlsxRow{std::string("Distance (km)"), std::string("PGA (g) — M=5"), std::string("PGA (g) — M=6.5")}));
  // Row 2 is the second distance, so it takes the second value from each curve: 0.1 for M=5 and
  // 0.3 for M=6.5.
  EXPECT_EQ(sheet.rows[2], (XlsxRow{10.0, 0.1, 0.3}));
  EXPECT_EQ(sheet.column_widths, (std::vector<double>{16, 20, 20}));
  EXPECT_EQ(sheet.report_lines,
            (std::vector<std::string>{"GMPE: AkkarCagnan2010", "Magnitudes: M=5, M=6.5", "Rows: 2"}));
}

// ---- The page ----------------------------------------------------------------------------------

class OutputManagerPageTest : public ::testing::Test {
 protected:
  // Neither level of this folder exists yet, as the temporary directory starts empty. A file found
  // there after an export therefore also shows that the page created the folders.
  void SetUp() override { window_.form().output_directory.set_value(home_.filePath("Results/deeper")); }

  OutputManagerPage& page() { return *window_.findChild<OutputManagerPage*>(); }
  SolutionState& state() { return solution_state(window_); }
  QString status() { return window_.form().status.value(); }
  std::filesystem::path output_directory() { return home_.filePath("Results/deeper").toStdString(); }

  // The order of these members matters: the window is built from the path of the temporary
  // directory, and the dialogs are attached to the finished window. Destruction runs in reverse,
  // so the window is gone before the directory is deleted.
  QTemporaryDir home_;
  VelmoraApp window_{{.home_directory = home_.path()}};
  test::ScriptedDialogs& dialogs_ = test::script_dialogs(window_);
};

TEST_F(OutputManagerPageTest, StartsWithUnexportedPages) {
  // Reports are indexed from zero: index 0 to 3 belong to MODEL 1 to 4, and index 4 belongs to the
  // calculation audit.
  EXPECT_EQ(page().report_text(0), "MODEL 1 has not been exported yet.");
  EXPECT_EQ(page().report_text(3), "MODEL 4 has not been exported yet.");
  EXPECT_EQ(page().report_text(4),
            "Audit generation is optional. Run MODEL 2, 3 or 4 first, then enable the option and export.");
  EXPECT_FALSE(page().audit_enabled());
}

TEST_F(OutputManagerPageTest, EachModelWorkbookIsWrittenAndReadsBack) {
  // Results are placed straight into the state, so no calculation has to run before the exports.
  state().model1 = Model1Result{two_magnitude_curves(), "AkkarCagnan2010"};
  state().model2 = summary_with(3, 2);
  state().map(3) = two_by_three_map();
  state().map(4) = two_by_three_map();
  // The bare file name is resolved against the output directory. All four exports write to this
  // same path, so each workbook must be read back before the next one replaces it.
  dialogs_.save_answer = "export.xlsx";
  const std::vector<std::pair<int, QString>> expected_first_data_rows{{1, "[5.0, 0.2, 0.4]"},
                                                                      {2, "[0.1, 0.01, null, 50.0, 0.001]"},
                                                                      {3, "[30.0, 40.0, 0.1]"},
                                                                      {4, "[30.0, 40.0, 0.1]"}};
  for (const auto& [model, first_row] : expected_first_data_rows) {
    page().export_model_excel(model);
    const std::filesystem::path path = output_directory() / "export.xlsx";
    // The workbook exports are complete when the call returns, so this needs no wait, unlike the
    // audit and package exports.
    EXPECT_EQ(status(), QString("MODEL %1 Excel export completed.").arg(model));
    const Json view = test::openpyxl_view(path);
    EXPECT_EQ(view["sheets"], Json::array({"MODEL " + std::to_string(model)}));
    Json values = Json::array();
    // Index 1 is the first data row, below the headings. The empty string in MODEL 2's separator
    // column reads back as null.
    for (const Json& cell : view["cells"][1]) values.push_back(cell["value"]);
    EXPECT_EQ(values, Json::parse(first_row.toStdString())) << model;
    EXPECT_TRUE(page().report_text(model - 1).endsWith("\n\nFile:\n" + QString::fromStdString(path.string())));
  }
  EXPECT_EQ(page().report_text(2).section("\n\nFile:", 0, 0),
            "Excel export completed.\n\nGMPE: AkkarCagnan2010\nIntensity measure: PGA\nGrid: 2 × 3\n"
            "Return period: 475 yr\nRows: 6");
  ASSERT_EQ(dialogs_.save_requests.size(), 4u);
  EXPECT_EQ(dialogs_.save_requests[0].title, "Save Velmora Excel Output");
  // The proposed name depends on the model and is independent of the scripted answer.
  EXPECT_EQ(dialogs_.save_requests[0].proposed_path,
            QString::fromStdString((output_directory() / "Velmora_MODEL1_GMPE_Attenuation.xlsx").string()));
  EXPECT_EQ(dialogs_.save_requests[0].filter, "Excel Workbook (*.xlsx)");
  EXPECT_TRUE(dialogs_.save_requests[1].proposed_path.endsWith("/Velmora_MODEL2_Site_PSHA.xlsx"));
  EXPECT_TRUE(dialogs_.errors.empty());
}

TEST_F(OutputManagerPageTest, ExportWithoutThatModelsResultIsRefused) {
  // MODEL 3 and MODEL 4 both hold maps, so a result for 4 alone shows that one is not exported in
  // place of the other.
  state().map(4) = two_by_three_map();
  page().export_model_excel(3);
  ASSERT_EQ(dialogs_.errors.size(), 1u);
  EXPECT_EQ(dialogs_.errors[0].title, "Velmora — Output Manager / MODEL 3");
  EXPECT_EQ(dialogs_.errors[0].message, "Run MODEL 3 first.");
  // The missing result is noticed before the save dialog opens.
  EXPECT_TRUE(dialogs_.save_requests.empty());
  EXPECT_EQ(page().report_text(2), "MODEL 3 has not been exported yet.");
}

TEST_F(OutputManagerPageTest, CancelledSaveLeavesTheReportButCreatesTheFolder) {
  state().model2 = summary_with(3, 2);
  const QString status_before = status();
  // No save answer is scripted, which counts as cancelling. The output folder is created before
  // the dialog is shown, so it exists even though no workbook was saved.
  page().export_model_excel(2);
  EXPECT_TRUE(std::filesystem::is_directory(output_directory()));
  EXPECT_EQ(page().report_text(1), "MODEL 2 has not been exported yet.");
  EXPECT_TRUE(dialogs_.errors.empty());
  EXPECT_EQ(status(), status_before);
}

TEST_F(OutputManagerPageTest, BrowseReplacesTheFolderOnlyWhenOneIsChosen) {
  // Without a scripted folder answer the dialog counts as cancelled, and the form must keep its
  // old value.
  page().browse_output();
  EXPECT_EQ(window_.form().output_directory.value(), home_.filePath("Results/deeper"));
  dialogs_.folder_answer = home_.filePath("Chosen");
  page().browse_output();
  EXPECT_EQ(window_.form().output_directory.value(), home_.filePath("Chosen"));
}

TEST_F(OutputManagerPageTest, AuditNeedsTheOptionAndARun) {
  // At this point both the option and a run are missing, and the message names the option, so that
  // check comes first. The second call has the option enabled and reaches the check for a run.
  page().export_calculation_audit();
  page().set_audit_enabled(true);
  page().export_calculation_audit();
  ASSERT_EQ(dialogs_.errors.size(), 2u);
  EXPECT_EQ(dialogs_.errors[0].title, "Velmora — Calculation Audit");
  EXPECT_EQ(dialogs_.errors[0].message, "Enable 'Generate Detailed Calculation Audit' first.");
  EXPECT_EQ(dialogs_.errors[1].message, "Run MODEL 2, MODEL 3 or MODEL 4 first.");
  EXPECT_TRUE(dialogs_.save_requests.empty());
}

TEST_F(OutputManagerPageTest, AuditOfAPointProjectIsProposedAndWritten) {
  state().audit_context =
      AuditContext{Project::load_json(VELMORA_EXAMPLES "/point_source_project.json"), 2, "AkkarCagnan2010", {}};
  page().set_audit_enabled(true);
  // This first call has no save answer and is cancelled, so it tests the proposal alone and must
  // leave the report as it was.
  page().export_calculation_audit();
  ASSERT_EQ(dialogs_.save_requests.size(), 1u);
  EXPECT_EQ(dialogs_.save_requests[0].title, "Save Velmora Calculation Audit");
  EXPECT_TRUE(dialogs_.save_requests[0].proposed_path.endsWith("/deeper/Velmora_MODEL2_POINT_Calculation_Audit.xlsx"));
  EXPECT_EQ(page().report_text(4),
            "Audit generation is optional. Run MODEL 2, 3 or 4 first, then enable the option and export.");

  dialogs_.save_answer = "audit";  // the extension is added
  page().export_calculation_audit();
  EXPECT_EQ(status(), "Exporting calculation audit…");  // written on a worker
  // The wait processes events while the worker runs and ends once the status stops starting with
  // "Exporting". That alone does not prove success, so the errors, the file and the final status
  // are checked afterwards.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !status().startsWith("Exporting"); }, RUN_TIMEOUT_MS));
  EXPECT_TRUE(dialogs_.errors.empty());
  const std::filesystem::path workbook = output_directory() / "audit.xlsx";
  EXPECT_TRUE(std::filesystem::is_regular_file(workbook));
  // The number of event trace rows comes from the calculation, so the text is compared up to that
  // number and again from the workbook line on.
  EXPECT_TRUE(page().report_text(4).startsWith(
      "Calculation Audit completed.\n\nModel: 2\nSource type: POINT\nEvent trace rows: "));
  EXPECT_TRUE(page().report_text(4).endsWith("\nWorkbook:\n" + QString::fromStdString(workbook.string())));
  EXPECT_EQ(status(), "Calculation Audit export completed.");
}

TEST_F(OutputManagerPageTest, EachEngineeringPackageGoesIntoAFolderOfItsOwn) {
  // The test works on a copy because it later overwrites the project file, and the shared example
  // must stay unchanged.
  const std::filesystem::path project_file = home_.filePath("point.json").toStdString();
  std::filesystem::copy_file(VELMORA_EXAMPLES "/point_source_project.json", project_file);
  const GuiRunConfiguration configuration = GuiRunConfiguration::from_strings(
      {.project_file = project_file.string(), .gmpe_name = "AkkarCagnan2010", .intensity_levels = "0.01,0.1,0.4"});
  // The summary is calculated through the window's own session, which remembers it as the last
  // one. The export can then reuse it, and the comparison after the export shows that it was not
  // replaced by different values.
  const GuiSolutionSummary on_screen = window_.session().solution_summary(configuration);
  window_.select_manager(0);

  dialogs_.save_answer = "Velmora_Engineering_Package";
  page().export_results();
  ASSERT_EQ(dialogs_.save_requests.size(), 1u);
  EXPECT_EQ(dialogs_.save_requests[0].title, "Save Velmora Engineering Package");
  EXPECT_TRUE(dialogs_.save_requests[0].proposed_path.endsWith("/deeper/Velmora_Engineering_Package"));
  EXPECT_EQ(status(), "Exporting engineering package…");  // the calculation runs in the background
  ASSERT_TRUE(QTest::qWaitFor([&] { return !status().startsWith("Exporting"); }, RUN_TIMEOUT_MS));
  EXPECT_EQ(status(), "Engineering output export completed.");
  // The answer names a folder here, not a file, and the package is written inside it.
  const std::filesystem::path first = output_directory() / "Velmora_Engineering_Package";
  EXPECT_TRUE(std::filesystem::is_regular_file(first / "engineering_summary.txt"));
  EXPECT_TRUE(std::filesystem::is_regular_file(first / "velmora_package" / "output_manifest.json"));
  EXPECT_EQ(page().report_text(1), "Engineering package written to:\n" + QString::fromStdString(first.string()));
  EXPECT_EQ(*window_.session().last_summary(), on_screen) << "built from the results on screen";
  EXPECT_TRUE(dialogs_.errors.empty());

  // The project changes after the run: the second package is computed again and says so.
  const Project example = Project::load_json(project_file);
  // Site and sources are carried over and a new name is given, then the file is saved over the one
  // the run used. The export must notice this and calculate again.
  Project({.name = "Changed", .site = example.site(), .sources = example.sources()}).save_json(project_file);
  dialogs_.save_answer = "Velmora_Engineering_Package_2";
  page().export_results();
  // The first package's folder now exists, so the proposal takes the suffix _2 and the two
  // packages are not mixed.
  EXPECT_TRUE(dialogs_.save_requests[1].proposed_path.endsWith("/deeper/Velmora_Engineering_Package_2"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !status().startsWith("Exporting"); }, RUN_TIMEOUT_MS));
  EXPECT_EQ(status(), "Engineering output export completed.");
  EXPECT_TRUE(dialogs_.errors.empty());
  EXPECT_TRUE(page().report_text(1).endsWith(
      "\n\nThe package was computed again: the project file or the analysis settings changed since the results on "
      "screen, so its values can differ from them."));

  dialogs_.save_answer.clear();  // cancelled: nothing starts
  page().export_results();
  // A started export would have set the status to "Exporting engineering package…" before
  // returning, so the unchanged text shows that none began.
  EXPECT_EQ(status(), "Engineering output export completed.");
}

TEST_F(OutputManagerPageTest, Screenshot) {
  // The fixed size keeps the picture's dimensions independent of the window's default size.
  window_.resize(1100, 760);
  window_.select_manager(2);
  window_.show();
  test::save_screenshot(window_, "output_manager");
}

}  // namespace output_manager_cases
}  // namespace velmora::gui
