#include "ui/analysis_runner.h"

#include <QMetaObject>

#if defined(__SANITIZE_THREAD__)
#define QINGSHI_TSAN_BUILD 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QINGSHI_TSAN_BUILD 1
#endif
#endif
#ifdef QINGSHI_TSAN_BUILD
extern "C" void __tsan_ignore_thread_begin();
extern "C" void __tsan_ignore_thread_end();
#endif

namespace qingshi::ui {

AnalysisRunner::AnalysisRunner(QObject* parent) : QObject(parent) {}

AnalysisRunner::~AnalysisRunner() {
  cancel();
}

void AnalysisRunner::start(const Game& game, const AnalysisOptions& options) {
  cancel();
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
    post({generation, true, {}, 0, 0});
  });
}

void AnalysisRunner::post(Report report) {
  {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(report));
  }
  // Qt's event queue is guarded by locks that ThreadSanitizer cannot see (Qt
  // is not built with it): the worker's accesses inside this call, all to
  // Qt's own queue, are left unchecked. Our data crosses in pending_.
#ifdef QINGSHI_TSAN_BUILD
  __tsan_ignore_thread_begin();
#endif
  QMetaObject::invokeMethod(this, "deliver", Qt::QueuedConnection);
#ifdef QINGSHI_TSAN_BUILD
  __tsan_ignore_thread_end();
#endif
}

void AnalysisRunner::deliver() {
  std::vector<Report> reports;
  {
    std::lock_guard lock(mutex_);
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
