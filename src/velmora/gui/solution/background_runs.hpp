#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "velmora/gui/session/calculation_control.hpp"

class QThread;

namespace velmora::gui {

// Long calculations on named background threads. A calculation hands back a completion, which runs
// later on the event-loop thread; progress reports travel the same way. Each run has its own cancel
// flag, read by the session between blocks of work. The runs never outlive their owner: stop_all
// (and the destructor) raise every flag and wait for every thread, and the completions of stopped
// runs are dropped.
class BackgroundRuns : public QObject {
  Q_OBJECT

 public:
  using Completion = std::function<void()>;
  using Calculation = std::function<Completion(const CalculationControl&)>;
  using ProgressView = std::function<void(std::size_t done, std::size_t total)>;
  using CancelFlag = std::shared_ptr<std::atomic<bool>>;

  explicit BackgroundRuns(QObject* parent = nullptr);
  ~BackgroundRuns() override;

  // Runs `calculation` on a new thread named `thread_name`; returns the run's cancel flag.
  CancelFlag start(const QString& thread_name, Calculation calculation, ProgressView progress = {});
  // Cancels every run, waits for its thread and drops its completion. Later runs start normally.
  void stop_all();
  // Threads not yet finished.
  std::size_t running_count() const;

 private:
  struct Run {
    QThread* thread;
    CancelFlag cancel;
  };
  void forget(QThread* thread);

  std::vector<Run> runs_;
  // Raised by stop_all for the runs it stopped; a completion whose generation is older is dropped.
  std::shared_ptr<std::atomic<unsigned>> generation_ = std::make_shared<std::atomic<unsigned>>(0);
};

// A calculation that passes the outcome of `work` (a value, or the message of the error it raised)
// to `finish(const Result*, const QString& error)` on the event-loop thread; exactly one of the two
// is set.
template <typename Work, typename Finish>
BackgroundRuns::Calculation delivering(Work work, Finish finish) {
  return [work = std::move(work),
          finish = std::move(finish)](const CalculationControl& control) -> BackgroundRuns::Completion {
    using Result = decltype(work(control));
    try {
      auto result = std::make_shared<const Result>(work(control));
      return [finish, result] { finish(result.get(), QString()); };
    } catch (const std::exception& error) {
      return [finish, message = QString::fromStdString(error.what())] {
        finish(static_cast<const Result*>(nullptr), message);
      };
    }
  };
}

}  // namespace velmora::gui
