// Runs the engine's go() on a worker thread, one search at a time, and
// hands its progress and result to the window thread.
//
// Threading: the worker touches the engine only between start() and the
// end of its thread; the window thread sets the engine's game and changes its
// tables only while no search runs (after the result arrived or
// stop_and_wait() returned). Everything the worker reports goes into a queue
// under our own mutex; the worker then posts a wake-up, a queued call of
// deliver() on the window thread, which drains the queue there. No data and
// no Qt object crosses threads any other way; the other cross-thread call is
// the engine's stop(), an atomic flag.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine.h"

namespace qingshi::ui {

// What a search returned.
struct SearchOutcome {
  bool pondering = false;
  Move best;
  int score = 0;
};

class SearchRunner : public QObject {
  Q_OBJECT

 public:
  explicit SearchRunner(Engine& engine);
  ~SearchRunner() override;  // stops and joins a running search, delivers nothing

  // Starts a search for `side`, the side to move of the game the engine
  // holds (Engine::set_game): the computer's move within time_ms, or pondering (predicting the
  // human's move and preparing the reply) until stopped. Nothing may be
  // running.
  // `skill` 0..20 (20: full strength) is the computer's level of play.
  void start(int side, uint32_t time_ms, bool pondering, int skill = 20);
  // The skill of the search started last.
  int skill() const { return skill_; }
  // A search has started and its result has not been delivered or dropped.
  bool running() const { return running_; }
  bool pondering() const { return running_ && pondering_; }
  int searches_started() const { return searches_started_; }
  // Searches whose result was delivered or dropped.
  int searches_ended() const { return searches_ended_; }

  // Makes the running search return at its next clock check; its result is
  // delivered as usual. The request holds even when it comes before the
  // search has started.
  void stop();
  // Stops the running search and waits for its thread to end. Progress not
  // yet shown is dropped and `finished` is not emitted: the caller gets what
  // the search returned instead. Nothing when no search ran.
  std::optional<SearchOutcome> stop_and_wait();

 signals:
  void panelText(int panel, const QString& text);
  void hintChanged(Move hint);
  void finished(const qingshi::ui::SearchOutcome& outcome);

 private:
  struct Report {
    enum Kind { PANEL, HINT, DONE } kind;
    int panel_or_score;
    Move move;
    std::string text;
  };

  // Queues a report (worker thread) and wakes the window thread when the
  // queue was empty; one wake-up drains everything queued before it runs.
  void report(Report r);
  // Drains the queue on the window thread.
  Q_INVOKABLE void deliver();
  void join();

  Engine& engine_;
  std::thread thread_;
  std::mutex mutex_;
  std::vector<Report> reports_;  // guarded by mutex_
  bool running_ = false;
  bool pondering_ = false;
  int skill_ = 20;
  int searches_started_ = 0;
  int searches_ended_ = 0;
};

}  // namespace qingshi::ui
