/*
 * Drives the GMPE page and the editor for user-defined models in a shown VelmoraApp window by
 * selecting items and clicking buttons, then checks the form, the model catalogue, the labels and
 * the dialogs. A PromptRecorder stands in for the dialogs, so a test sets the answer first,
 * clicks, and reads afterwards what was asked or reported. Models added by a test go into a
 * registry outside the window, which the fixture clears at the end so that later tests again find
 * only the built-in ones.
 */
#include "velmora/gui/gmpe_page/gmpe_page.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <memory>

#include "recording_dialogs.hpp"
#include "screenshots.hpp"
#include "velmora/gmpe/registry.hpp"
#include "velmora/gui/gmpe_page/user_gmpe_dialog.hpp"
#include "velmora/gui/window/velmora_app.hpp"
#include "widget_lookup.hpp"

namespace velmora::gui {
namespace {

using test::button_named;

// The recorded dialogs, and also each prompt as "caption: label" (a file prompt with the file it
// proposes) with the limits of the last number prompt.
class PromptRecorder : public test::RecordingDialogs {
 public:
  QStringList prompts;
  double number_minimum = 0.0;
  double number_maximum = 0.0;
  int number_decimals = 0;

  QString open_file_name(QWidget* parent, const QString& caption, const QString& directory,
                         const QString& filter) override {
    // Recorded before the base class answers, so a prompt that is then cancelled is listed too.
    prompts << caption + ": " + directory;
    return RecordingDialogs::open_file_name(parent, caption, directory, filter);
  }
  QString save_file_name(QWidget* parent, const QString& caption, const QString& directory,
                         const QString& filter) override {
    // For saving, the directory argument carries the whole proposed path with its file name, which
    // is what the save test checks.
    prompts << caption + ": " + directory;
    return RecordingDialogs::save_file_name(parent, caption, directory, filter);
  }
  std::optional<double> number(QWidget* parent, const QString& caption, const QString& label, double value,
                               double minimum, double maximum, int decimals) override {
    prompts << caption + ": " + label;
    // Each number prompt overwrites these limits, so they must be read before the next one.
    number_minimum = minimum;
    number_maximum = maximum;
    number_decimals = decimals;
    return RecordingDialogs::number(parent, caption, label, value, minimum, maximum, decimals);
  }
};

class GmpePageTest : public ::testing::Test {
 protected:
  GmpePageTest() : window({.home_directory = home.path()}) {
    auto recorder = std::make_unique<PromptRecorder>();
    // The pointer is taken before ownership moves to the window; it stays usable as long as the
    // window keeps this recorder.
    dialogs = recorder.get();
    window.set_dialogs(std::move(recorder));
    window.resize(1280, 1000);
    window.show();
  }
  // The destructor body runs before the members are destroyed, so the window still exists while
  // the registry is cleared.
  ~GmpePageTest() override { clear_user_defined_gmpes(); }

  GmpePage& page() { return show_gmpe_page(window); }
  static void select_line(QListWidget& list, const QString& name) {
    // Takes the first item that begins with the name, so a user model is found without its "[USER
    // DEFINED]" ending. At least one item must match, because front() on an empty list is
    // undefined.
    list.setCurrentItem(list.findItems(name, Qt::MatchStartsWith).front());
  }
  // Searches nested widgets too and returns the first match. Without a match the result is an
  // empty string, which tests can check with isEmpty().
  QString label_text(QWidget& parent, const QString& prefix) const {
    for (QLabel* label : parent.findChildren<QLabel*>()) {
      if (label->text().startsWith(prefix)) return label->text();
    }
    return {};
  }
  // Joins the first two columns of each top-level row, giving for example "BooreEtAl2014
  // 0.333333".
  static std::vector<QString> table_rows(const QTreeWidget& table) {
    std::vector<QString> rows;
    rows.reserve(static_cast<std::size_t>(table.topLevelItemCount()));
    for (int i = 0; i < table.topLevelItemCount(); ++i) {
      rows.push_back(table.topLevelItem(i)->text(0) + " " + table.topLevelItem(i)->text(1));
    }
    return rows;
  }

  // The window is constructed with this folder's path, so the folder must be declared first:
  // members are built in this order and destroyed in reverse, which also keeps the folder until
  // the window is gone.
  QTemporaryDir home;
  VelmoraApp window;
  PromptRecorder* dialogs = nullptr;
};

TEST_F(GmpePageTest, ListsTheBuiltInModelsAndShowsTheSelectedOnesDetails) {
  GmpePage& gmpe = page();
  // The built-in count is also expected by the catalogue checks further down, so adding a built-in
  // model changes those numbers too.
  ASSERT_EQ(gmpe.builtin_list().count(), 22);
  EXPECT_EQ(gmpe.builtin_list().currentItem()->text(), window.form().gmpe_name.value());

  select_line(gmpe.builtin_list(), "BooreEtAl2014");
  // Selecting the line is enough to change the form; the button below adds the status message.
  EXPECT_EQ(window.form().gmpe_name.value(), "BooreEtAl2014");
  // The prefix contains an en dash, as the label does; a hyphen would find nothing.
  EXPECT_EQ(label_text(gmpe, "0–"), "0–400 km");
  EXPECT_EQ(label_text(gmpe, "Mw "), "Mw 3–8.5");
  EXPECT_FALSE(label_text(gmpe, "Rjb").isEmpty());
  button_named(gmpe, "Use Selected GMPE").click();
  EXPECT_EQ(window.form().status.value(), "GMPE selected: BooreEtAl2014");

  // A page shown again selects the current model.
  EXPECT_EQ(page().builtin_list().currentItem()->text(), "BooreEtAl2014");
}

TEST_F(GmpePageTest, LogicTreeEditorEqualisesWeightsAndFollowsTheBranchCount) {
  GmpePage& gmpe = page();
  for (const char* name : {"BooreEtAl2014", "AkkarBommer2010", "ToroEtAl2002"}) {
    select_line(gmpe.builtin_list(), name);
    button_named(gmpe, "Add Selected").click();
  }
  EXPECT_TRUE(window.form().logic_tree_enabled);
  EXPECT_EQ(table_rows(gmpe.branch_table()),
            (std::vector<QString>{"BooreEtAl2014 0.333333", "AkkarBommer2010 0.333333", "ToroEtAl2002 0.333333"}));
  EXPECT_EQ(label_text(gmpe, "Mode:"), "Mode: MULTIPLE GMPE / LOGIC TREE — branches: 3 — Σ weight = 1.000000");

  // The last model added is still selected, so this click asks for a duplicate and leaves the
  // three branches as they are.
  button_named(gmpe, "Add Selected").click();
  EXPECT_EQ(dialogs->information.back(), "Velmora — Logic Tree: ToroEtAl2002 is already in the Logic Tree.");
  EXPECT_EQ(window.form().logic_tree_branches.size(), 3U);

  // The table has rows but none is current yet, so a message appears instead of a prompt.
  button_named(gmpe, "Set Weight").click();
  EXPECT_EQ(dialogs->information.back(), "Velmora — Logic Tree: Select a Logic Tree branch first.");
  gmpe.branch_table().setCurrentItem(gmpe.branch_table().topLevelItem(1));
  dialogs->number_answer = 0.5;
  button_named(gmpe, "Set Weight").click();
  // Comparing the whole list also shows that the earlier click without a branch asked for no
  // number.
  EXPECT_EQ(dialogs->prompts, QStringList{"Velmora — Logic Tree: Weight for AkkarBommer2010:"});
  EXPECT_EQ(dialogs->number_minimum, 1e-12);
  EXPECT_EQ(dialogs->number_maximum, 1.0);
  // With fewer decimals a number field could not show the minimum of 1e-12 and would round it to
  // zero.
  EXPECT_GE(dialogs->number_decimals, 12);
  EXPECT_EQ(window.form().logic_tree_branches[1].weight, 0.5);
  // Changing one weight leaves the others alone and does not rescale them: 1/3 + 0.5 + 1/3 =
  // 1.166667.
  EXPECT_EQ(label_text(gmpe, "Mode:"), "Mode: MULTIPLE GMPE / LOGIC TREE — branches: 3 — Σ weight = 1.166667");
  gmpe.branch_table().setCurrentItem(gmpe.branch_table().topLevelItem(0));
  // An empty answer stands for a cancelled prompt, after which the weight must still be 1/3.
  dialogs->number_answer.reset();
  button_named(gmpe, "Set Weight").click();  // cancelled
  EXPECT_EQ(window.form().logic_tree_branches[0].weight, 1.0 / 3.0);
  QApplication::processEvents();  // pages added to a shown window appear once events run
  test::save_screenshot(gmpe, "gmpe_logic_tree_editor");

  button_named(gmpe, "Equal Weights").click();
  EXPECT_EQ(window.form().logic_tree_branches[1].weight, 1.0 / 3.0);
  for (int i = 0; i < 3; ++i) {
    // The rows below move up after each removal, so index 0 names the next branch each time.
    gmpe.branch_table().setCurrentItem(gmpe.branch_table().topLevelItem(0));
    button_named(gmpe, "Remove").click();
  }
  EXPECT_FALSE(window.form().logic_tree_enabled);
  EXPECT_EQ(label_text(gmpe, "Mode:"), "Mode: SINGLE GMPE — branches: 0 — Σ weight = 0.000000");
}

class UserGmpeDialogTest : public GmpePageTest {
 protected:
  // Returns while the modal dialog is still open, which lets the test fill its fields and press
  // its buttons.
  UserGmpeDialog& editor() { return open_user_gmpe_editor(window); }
};

TEST_F(UserGmpeDialogTest, ValidateReportsTheStatusAndTheDialog) {
  UserGmpeDialog& dialog = editor();
  EXPECT_TRUE(dialog.isModal());
  EXPECT_EQ(dialog.status_label().text(), "Not validated yet.");
  // The editor opens with values that are already valid, so nothing has to be filled in before
  // this click.
  button_named(dialog, "Validate").click();
  EXPECT_EQ(dialog.status_label().text(), "VALID — MyUserGMPE");
  EXPECT_EQ(dialogs->information.back(), "Velmora — User GMPE: Equation and applicability fields are valid.");
  QApplication::processEvents();  // pages added to a shown window appear once events run
  test::save_screenshot(dialog, "user_gmpe_editor");

  dialog.coefficients_field().setPlainText("c0 = -4.0\nc1 = x");
  button_named(dialog, "Validate").click();
  EXPECT_EQ(dialog.status_label().text(), "INVALID");
  EXPECT_EQ(dialogs->errors.back(), "Velmora — User GMPE: Coefficient line 2: \"x\" is not numeric.");
}

TEST_F(UserGmpeDialogTest, AddRegistersSelectsAndClosesButRefusesABuiltInName) {
  UserGmpeDialog& refused = editor();
  refused.name_field().setText("BooreEtAl2014");
  button_named(refused, "Add to Velmora").click();
  EXPECT_EQ(dialogs->errors.back(),
            "Velmora — User GMPE: User-defined GMPE name conflicts with built-in GMPE \"BooreEtAl2014\".");
  // A refused name leaves the editor open with its contents and the catalogue at its old size.
  EXPECT_TRUE(refused.isVisible());
  EXPECT_EQ(get_gmpe_catalogue().size(), 22U);
  refused.close();

  // Switched on beforehand so that the check below shows that adding a model returns the form to a
  // single GMPE.
  window.form().logic_tree_enabled = true;
  UserGmpeDialog& dialog = editor();
  dialog.name_field().setText("Local Model");
  // A region of blanks only is treated as not given and becomes "User Defined".
  dialog.region_field().setText("  ");
  button_named(dialog, "Add to Velmora").click();
  EXPECT_TRUE(is_user_defined_gmpe("Local Model"));
  // The new model is expected at the end of the catalogue, after the built-in ones.
  EXPECT_EQ(get_gmpe_catalogue().back().region(), "User Defined");
  EXPECT_EQ(window.form().gmpe_name.value(), "Local Model");
  EXPECT_FALSE(window.form().logic_tree_enabled);
  EXPECT_EQ(window.form().status.value(), "User-defined GMPE created: Local Model");
  // Adding the model shows the page without a call to page(), so the test takes the last GmpePage
  // among the window's children.
  auto* shown_page = window.findChildren<GmpePage*>().back();
  ASSERT_NE(shown_page->user_list().currentItem(), nullptr);
  EXPECT_EQ(shown_page->user_list().currentItem()->text(), "Local Model  [USER DEFINED]");
  // The two lists act as one choice: a selected user model leaves nothing selected among the
  // built-in ones.
  EXPECT_TRUE(shown_page->builtin_list().selectedItems().isEmpty());
  EXPECT_EQ(label_text(*shown_page, "Local Model"), "Local Model  [USER DEFINED]");
  QApplication::processEvents();  // pages added to a shown window appear once events run
  test::save_screenshot(*shown_page, "gmpe_page");
}

TEST_F(UserGmpeDialogTest, SaveJsonWritesTheFileThatImportReadsBack) {
  UserGmpeDialog& dialog = editor();
  // The slash may stay in the model's name but not in the proposed file name, where it becomes an
  // underscore: "../Saved Model" gives ".._Saved Model.json".
  dialog.name_field().setText("../Saved Model");
  button_named(dialog, "Save JSON + Add").click();  // cancelled: nothing registered
  ASSERT_EQ(dialogs->prompts.size(), 1);
  EXPECT_TRUE(dialogs->prompts.front().startsWith("Save User Defined GMPE: "));
  EXPECT_TRUE(dialogs->prompts.front().endsWith("/Documents/Velmora/Projects/.._Saved Model.json"));
  EXPECT_FALSE(is_user_defined_gmpe("../Saved Model"));

  // Given without an extension to show that ".json" is added to the chosen path.
  const QString path = home.filePath("saved_model");
  dialogs->save_path = path;
  button_named(dialog, "Save JSON + Add").click();
  EXPECT_EQ(dialogs->information.back(), "Velmora — User GMPE: Saved and added:\n" + path + ".json");
  EXPECT_TRUE(is_user_defined_gmpe("../Saved Model"));
  EXPECT_EQ(UserDefinedGmpeDefinition::from_json_file((path + ".json").toStdString()).name(), "../Saved Model");

  // The registry is emptied and another model chosen, so the name found in the form below can only
  // come from the import.
  clear_user_defined_gmpes();
  window.form().gmpe_name.set_value("BooreEtAl2014");
  dialogs->open_path = path + ".json";
  page().import_user_gmpe();
  EXPECT_EQ(window.form().gmpe_name.value(), "../Saved Model");
  EXPECT_EQ(window.form().status.value(), "User-defined GMPE imported: ../Saved Model");
  // Nothing follows the colon because the import prompt proposes no folder.
  EXPECT_EQ(dialogs->prompts.back(), "Import User Defined GMPE: ");
  const QString imported = dialogs->information.back();
  EXPECT_TRUE(imported.startsWith("Velmora — User Defined GMPE: Imported and validated: ../Saved Model\n\n"));
  EXPECT_TRUE(imported.endsWith("\nUser-defined GMPE v1 supports PGA with Repi, Rhypo, or Rjb distance."));
}

TEST_F(UserGmpeDialogTest, ImportOfABuiltInNameFailsAndRegistersNothing) {
  const QString path = home.filePath("clash.json");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // Every field but the name is acceptable, so the clash with the built-in model is the only
  // reason to refuse the file.
  file.write(R"({"schema": "velmora.user_gmpe.v1", "name": "ToroEtAl2002", "distance_measure": "Rjb",
    "magnitude_range": [4, 8], "distance_range_km": [0, 200], "mean_expression": "-1", "sigma_expression": "0.6"})");
  // Closing writes out what is still buffered, so that the import reads the complete file.
  file.close();
  dialogs->open_path = path;
  page().import_user_gmpe();
  EXPECT_EQ(dialogs->errors, QStringList{"Velmora — User Defined GMPE: User-defined GMPE name conflicts with built-in "
                                         "GMPE \"ToroEtAl2002\"."});
  EXPECT_EQ(get_gmpe_catalogue().size(), 22U);
}

}  // namespace
}  // namespace velmora::gui
