// Runs the game analysis (analysis/analysis.h) on a worker thread for a copy
// of a game and hands its progress and results to the thread that owns the
// runner, through queued calls. The game given to start() is copied and never
// touched again; the worker uses only its copy and its own engine.
//
// Threading: start() and cancel() run on the owner's thread. The worker
// puts each report in pending_ under mutex_ and posts a queued wake-up that
// makes the owner's thread take them (deliver); a report of an analysis that
// was cancelled or replaced is dropped there, so that after cancel() returns
// no signal of that analysis comes. Besides pending_, the only call that
// crosses threads is the analyser's cancel(), an atomic flag and the
// engine's stop().
#pragma once

#include <QObject>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "analysis/analysis.h"
#include "game/game.h"

namespace qingshi::ui {

class AnalysisRunner : public QObject {
  Q_OBJECT

 public:
  explicit AnalysisRunner(QObject* parent = nullptr);
  ~AnalysisRunner() override;  // cancels a running analysis and waits for it

  // Analyses a copy of `game`; a running analysis is cancelled first.
  void start(const Game& game, const AnalysisOptions& options);
  // Stops the running analysis: returns once the worker has ended (the
  // engine stops at its next clock check); nothing more of it is reported.
  // Nothing when none runs.
  void cancel();
  // An analysis has started and neither finished nor been cancelled.
  bool running() const { return running_; }
  // The moves analysed so far by the last analysis started.
  const std::vector<PlyAnalysis>& results() const { return results_; }

 signals:
  // After each move of the game: the moves done and the moves in all.
  void progress(int done, int total);
  void plyAnalysed(const qingshi::PlyAnalysis& ply);
  // Every move analysed; results() holds them.
  void finished();

 private:
  // One report of the worker: a move analysed, or the end of the analysis.
  struct Report {
    int generation = 0;
    bool end = false;
    PlyAnalysis ply;
    int done = 0, total = 0;
  };
  void join();
  // Takes the worker's reports on the owner's thread.
  Q_INVOKABLE void deliver();
  void post(Report report);  // on the worker

  std::mutex mutex_;
  std::vector<Report> pending_;  // guarded by mutex_

  std::unique_ptr<GameAnalyser> analyser_;
  std::thread worker_;
  bool running_ = false;
  int generation_ = 0;  // of the analysis whose reports are taken
  std::vector<PlyAnalysis> results_;
};

}  // namespace qingshi::ui
