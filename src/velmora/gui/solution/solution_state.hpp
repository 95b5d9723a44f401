#pragma once

#include <QObject>
#include <QWidget>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "velmora/core/sources/project.hpp"
#include "velmora/gmpe/registry.hpp"
#include "velmora/gui/session/session_records.hpp"
#include "velmora/gui/solution/background_runs.hpp"

namespace velmora::gui {

class VelmoraApp;

// The last successful MODEL 1 run.
struct Model1Result {
  GmpeAttenuationCurves curves;
  std::string gmpe_name;
  std::string vs30_text;  // as typed when it ran: the plot shows them
  std::string rake_text;
};

// What the calculation audit traces: the inputs of the last MODEL 2-4 run that passed its checks.
struct AuditContext {
  Project project;
  int model_number;
  std::string gmpe_name;
  std::vector<GmpeBranchChoice> logic_tree_branches;
};

// What the Solution Manager leaves for the Output Manager: the last result of each model (kept
// until the same model succeeds again), the audit context and the background runs of the window.
// One per window, a child of it: closing the window stops and waits for its runs.
class SolutionState : public QObject {
  Q_OBJECT

 public:
  explicit SolutionState(QWidget* window);

  std::optional<Model1Result> model1;
  std::optional<GuiSolutionSummary> model2;
  std::array<std::optional<GuiHazardMap>, 2> maps;  // MODEL 3, MODEL 4
  std::optional<AuditContext> audit_context;
  BackgroundRuns runs;

  std::optional<GuiHazardMap>& map(int model_number) { return maps.at(model_number == 3 ? 0 : 1); }

 Q_SIGNALS:
  // The window is closing; its runs have been stopped.
  void window_closing();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// The window's solution state, made on first use.
SolutionState& solution_state(VelmoraApp& app);

}  // namespace velmora::gui
