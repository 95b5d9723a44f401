/*
 * Runs calculations on their own QThreads and hands the outcome back through calls posted to this
 * object's event loop. start pairs a thread with a cancel flag and the current generation number;
 * a completion runs only if that number is unchanged when its turn comes. A finished thread leaves
 * through forget, the remaining ones through stop_all. The run list has no lock, so it belongs to
 * the owner's thread.
 */
#include "velmora/gui/solution/background_runs.hpp"

#include <QThread>
#include <algorithm>

namespace velmora::gui {

BackgroundRuns::BackgroundRuns(QObject* parent) : QObject(parent) {}

BackgroundRuns::~BackgroundRuns() { stop_all(); }

BackgroundRuns::CancelFlag BackgroundRuns::start(const QString& thread_name, Calculation calculation,
                                                 ProgressView progress) {
  auto cancel = std::make_shared<std::atomic<bool>>(false);
  const unsigned generation = generation_->load();
  // The thread reaches this object only through posted calls, which Qt drops once the object is
  // gone; the object never goes before the thread has been waited for.
  auto body = [this, cancel, generation, generations = generation_, calculation = std::move(calculation),
               progress = std::move(progress)] {
    // The raw pointer stays valid because the thread body holds its own share of the flag.
    CalculationControl control{.cancel_requested = cancel.get()};
    if (progress) {
      control.on_progress = [this, progress](std::size_t done, std::size_t total) {
        QMetaObject::invokeMethod(
            this, [progress, done, total] { progress(done, total); }, Qt::QueuedConnection);
      };
    }
    Completion completion;
    try {
      completion = calculation(control);
    } catch (...) {
      return;  // a calculation delivers its own errors; anything else has no one to report to
    }
    QMetaObject::invokeMethod(
        this,
        [completion = std::move(completion), generation, generations] {
          if (completion && generations->load() == generation) completion();
        },
        Qt::QueuedConnection);
  };
  QThread* thread = QThread::create(std::move(body));
  thread->setObjectName(thread_name);
  // With the QThread as context, forget runs in the thread that called start, and deleting the
  // QThread drops a pending call.
  connect(thread, &QThread::finished, thread, [this, thread] { forget(thread); });
  runs_.push_back({thread, cancel});
  thread->start();
  return cancel;
}

void BackgroundRuns::stop_all() {
  // Raised first, so completions already posted but not yet run are dropped too.
  generation_->fetch_add(1);
  // Flags go up before the first wait, so the runs wind down side by side.
  for (const Run& run : runs_) run.cancel->store(true);
  for (const Run& run : runs_) {
    run.thread->wait();
    delete run.thread;
  }
  runs_.clear();
}

std::size_t BackgroundRuns::running_count() const {
  return static_cast<std::size_t>(
      std::count_if(runs_.begin(), runs_.end(), [](const Run& run) { return !run.thread->isFinished(); }));
}

void BackgroundRuns::forget(QThread* thread) {
  const auto found =
      std::find_if(runs_.begin(), runs_.end(), [thread](const Run& run) { return run.thread == thread; });
  if (found == runs_.end()) return;
  runs_.erase(found);
  // Deletion is deferred because this runs inside the thread object's own signal.
  thread->deleteLater();
}

}  // namespace velmora::gui
