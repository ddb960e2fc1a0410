/*
 * Runs a GameAnalyser on a worker thread and hands its reports back to the owner's thread. The
 * worker queues Reports, each tagged with a generation, in pending_ and wakes deliver(), which
 * drops those of an older generation. cancel() sets the analyser's flag, joins the worker and
 * moves the generation on.
 */
#include "ui/analysis_runner.h"

#include <QMetaObject>

#include "ui/worker_wake_up.h"

namespace qingshi::ui {

AnalysisRunner::AnalysisRunner(QObject* parent) : QObject(parent) {}

AnalysisRunner::~AnalysisRunner() {
  cancel();
}

void AnalysisRunner::start(const Game& game, const AnalysisOptions& options) {
  cancel();
  // The old worker must be joined before worker_ is assigned again, since assigning to a joinable
  // std::thread terminates the program.
  join();
  results_.clear();
  running_ = true;
  const int generation = ++generation_;
  analyser_ = std::make_unique<GameAnalyser>(options);
  GameAnalyser* analyser = analyser_.get();
  worker_ = std::thread([this, analyser, generation, copy = game] {
    analyser->run(copy, [this, generation](const PlyAnalysis& ply, int done, int total) {
      post({generation, false, ply, done, total});
    });
    // Sent also when the run was cancelled; deliver() ignores it then.
    post({generation, true, {}, 0, 0});
  });
}

void AnalysisRunner::post(Report report) {
  {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(report));
  }
  post_wake_up(this, "deliver");  // our data crosses in pending_
}

void AnalysisRunner::deliver() {
  std::vector<Report> reports;
  {
    std::lock_guard lock(mutex_);
    // Takes the whole batch and emits outside the lock: a slot that calls cancel() joins the
    // worker, which may be waiting on mutex_ in post().
    reports.swap(pending_);
  }
  for (Report& r : reports) {
    if (r.generation != generation_ || !running_) continue;
    if (!r.end) {
      results_.push_back(r.ply);
      emit plyAnalysed(r.ply);
      emit progress(r.done, r.total);
      continue;
    }
    if (analyser_ && analyser_->cancelled()) continue;
    running_ = false;
    join();
    emit finished();
  }
}

void AnalysisRunner::cancel() {
  if (analyser_) analyser_->cancel();
  join();
  if (running_) ++generation_;  // drops the reports still on their way
  running_ = false;
}

void AnalysisRunner::join() {
  if (worker_.joinable()) worker_.join();
}

}  // namespace qingshi::ui
