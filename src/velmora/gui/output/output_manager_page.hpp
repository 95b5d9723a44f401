#pragma once

#include <QString>
#include <QWidget>
#include <array>
#include <filesystem>
#include <optional>

#include "velmora/gui/session/session_records.hpp"

class QCheckBox;
class QTextEdit;
class QPushButton;
class QStackedWidget;

namespace velmora {
struct CalculationAuditReceipt;
}

namespace velmora::gui {

class VelmoraApp;
class SolutionState;
struct ModelSpreadsheet;

// The Output Manager page: the output folder, one page per solution model that exports its last
// result as a workbook, the calculation-audit page (written on a background thread "VelmoraAudit")
// and the engineering package. Every export
// catches its own failures and shows them in its dialog; a cancelled file dialog ends it silently.
// The engineering package is computed and written on a background thread "VelmoraExport" into a
// folder of its own (proposed "Velmora_Engineering_Package", then "…_2", … in the output folder);
// the MODEL 2 report says where it went and whether it had to be computed again.
class OutputManagerPage : public QWidget {
  Q_OBJECT

 public:
  OutputManagerPage(VelmoraApp& app, QWidget* parent);

  // Pages: 0..3 MODEL 1..4, 4 the calculation audit.
  void select_page(int index);
  void browse_output();
  void export_model_excel(int model_number);
  void export_calculation_audit();
  void export_results();

  QString report_text(int page_index) const;
  bool audit_enabled() const;
  void set_audit_enabled(bool enabled);

 private:
  QWidget* model_page(int model_number);
  QWidget* audit_page();
  ModelSpreadsheet last_result_spreadsheet(int model_number);
  // The output folder (tilde expanded), created with its parents.
  QString prepared_output_directory();
  void finish_package_export(const std::filesystem::path* directory, const QString& error);
  void finish_audit_export(int model_number, const CalculationAuditReceipt* receipt, const QString& error);

  VelmoraApp& app_;
  SolutionState& state_;
  QStackedWidget* pages_ = nullptr;
  std::array<QTextEdit*, 5> reports_{};
  QCheckBox* audit_flag_ = nullptr;
  QPushButton* package_button_ = nullptr;
  QPushButton* audit_button_ = nullptr;
  std::optional<GuiSolutionSummary> screen_summary_;  // the last summary when a package export started
};

// Builds the Output Manager into its manager frame.
void build_output_manager(VelmoraApp& app, QWidget& frame);

}  // namespace velmora::gui
