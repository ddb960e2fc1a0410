// Runs the engine's find_move on a worker thread so that the window never
// stalls, one search at a time, and hands its progress and result back on
// the window's thread.
//
// Threading: the engine is touched by the worker only between start() and
// the delivery of `finished`; the window thread loads positions and changes
// the engine's tables only while no search runs. What the worker reports
// goes into a queue under a mutex, which a timer on the window thread
// drains; no Qt object is used across threads. The other cross-thread writes
// are the engine's atomic deadline and stop_requested_.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine.h"

namespace qingshi::ui {

class SearchRunner : public QObject, private ProgressSink {
  Q_OBJECT

 public:
  explicit SearchRunner(Engine& engine);
  ~SearchRunner() override;  // stops and joins a running search, delivers nothing

  // Starts find_move(side, 64, time_ms) on the position the engine holds, or
  // pondering (no time limit) when `pondering`. Nothing may be running.
  void start(int side, uint32_t time_ms, bool pondering);
  // A search has started and its result has not been delivered yet.
  bool running() const { return running_; }
  bool pondering() const { return running_ && pondering_; }
  int searches_started() const { return searches_started_; }

  // Makes the running search return at its next clock check; its result is
  // delivered as usual. A request made before the search has set its own
  // deadline still holds.
  void stop();
  // Stops the running search and waits for it to return. Its result and any
  // progress not yet delivered are dropped; `finished` is emitted at once
  // with `abandoned` set, so the window can re-arm its timers.
  void abandon();

 signals:
  void panelText(int panel, const QString& text);
  void hintChanged(Move hint);
  void finished(bool pondering, Move best, int score, bool abandoned);

 private:
  struct Report {
    enum Kind { PANEL, HINT, DONE } kind;
    int panel_or_score;
    Move move;
    std::string text;
  };

  // ProgressSink, called on the worker thread.
  void set_panel_text(int panel, const std::string& text) override;
  void hint_changed(Move hint) override;
  void process_messages() override;

  void report(Report r);
  // Delivers the queued reports on the window thread.
  void deliver();
  void join();

  Engine& engine_;
  std::thread thread_;
  std::atomic<bool> stop_requested_{false};
  std::mutex mutex_;
  std::vector<Report> reports_;  // guarded by mutex_
  QTimer poll_;
  bool running_ = false;
  bool pondering_ = false;
  int searches_started_ = 0;
};

}  // namespace qingshi::ui
