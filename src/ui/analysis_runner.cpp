#include "ui/analysis_runner.h"

#include <QMetaObject>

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
      QMetaObject::invokeMethod(
          this,
          [this, generation, ply, done, total] {
            if (generation != generation_ || !running_) return;
            results_.push_back(ply);
            emit plyAnalysed(ply);
            emit progress(done, total);
          },
          Qt::QueuedConnection);
    });
    QMetaObject::invokeMethod(
        this,
        [this, generation] {
          if (generation != generation_ || !running_) return;
          if (analyser_ && analyser_->cancelled()) return;
          running_ = false;
          join();
          emit finished();
        },
        Qt::QueuedConnection);
  });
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
