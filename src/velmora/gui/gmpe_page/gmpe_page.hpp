#pragma once

#include <QString>
#include <QWidget>

class QCheckBox;
class QGridLayout;
class QLabel;
class QListWidget;
class QTreeWidget;

namespace velmora::gui {

class VelmoraApp;

// The GMPE page: the catalogue's built-in models and the registered user models in two lists, the
// details of the selected model, the choice of one model or a logic tree and its branch editor, and
// the commands that create and import user models. The GMPE name, the logic-tree flag and the
// branches are the window's form values; the page only edits them.
class GmpePage : public QWidget {
  Q_OBJECT

 public:
  GmpePage(VelmoraApp& app, QWidget* parent);

  QListWidget& builtin_list() const { return *builtin_list_; }
  QListWidget& user_list() const { return *user_list_; }
  QTreeWidget& branch_table() const { return *branch_table_; }

  // Makes the selected line of the list the GMPE and shows its details; nothing without a selection.
  void list_select(QListWidget& list);
  void confirm_selection();
  // Selects the name, alone, in the first list that shows it and handles it as a selection.
  bool select_name(const QString& name);

  // The branch editor: every change refreshes the table and the weight summary.
  void refresh_logic_tree();
  void add_selected_branch();
  void set_branch_weight();
  void remove_branch();
  void equal_weights();

  void import_user_gmpe();

 private:
  QWidget* build_details();
  void build_logic_tree(QWidget* parent, QGridLayout& grid, int first_row);
  void show_details(const QString& name);
  int selected_branch() const;

  VelmoraApp& app_;
  QListWidget* builtin_list_ = nullptr;
  QListWidget* user_list_ = nullptr;
  QLabel* detail_title_ = nullptr;
  QLabel* detail_values_[5] = {};
  QCheckBox* logic_tree_flag_ = nullptr;
  QTreeWidget* branch_table_ = nullptr;
  QLabel* weight_summary_ = nullptr;
};

// Shows the page in the Input Manager's work area and returns it.
GmpePage& show_gmpe_page(VelmoraApp& app);

// Makes a model just registered the window's single GMPE (logic tree off), reports `status`, shows
// the page again and selects the model in it.
void select_user_gmpe(VelmoraApp& app, const QString& name, const QString& status);

}  // namespace velmora::gui
