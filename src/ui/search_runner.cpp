#include "ui/search_runner.h"

namespace qingshi::ui {

namespace {
constexpr int POLL_MS = 10;  // how soon a report shows on the window
}  // namespace

SearchRunner::SearchRunner(Engine& engine) : engine_(engine) {
  engine_.set_progress_sink(this);
  poll_.setInterval(POLL_MS);
  connect(&poll_, &QTimer::timeout, this, &SearchRunner::deliver);
}

SearchRunner::~SearchRunner() {
  stop();
  join();
  engine_.set_progress_sink(nullptr);
}

void SearchRunner::join() {
  if (thread_.joinable()) thread_.join();
}

void SearchRunner::start(int side, uint32_t time_ms, bool pondering) {
  join();  // the previous worker has delivered its result and ended
  {
    std::lock_guard lock(mutex_);
    reports_.clear();
  }
  ++searches_started_;
  running_ = true;
  pondering_ = pondering;
  stop_requested_ = false;
  engine_.clear_stop();
  SearchLimits limits;
  limits.time_ms = time_ms;
  limits.ponder = pondering;
  thread_ = std::thread([this, side, limits] {
    Move best;
    const int score = engine_.find_move(side, limits, best);
    report({Report::DONE, score, best, {}});
  });
  poll_.start();
}

void SearchRunner::stop() {
  stop_requested_ = true;
  engine_.stop();
}

void SearchRunner::abandon() {
  if (!running_) return;
  stop();
  join();
  poll_.stop();
  running_ = false;
  emit finished(pondering_, Move{}, 0, true);
}

void SearchRunner::report(Report r) {
  std::lock_guard lock(mutex_);
  reports_.push_back(std::move(r));
}

void SearchRunner::deliver() {
  std::vector<Report> batch;
  {
    std::lock_guard lock(mutex_);
    batch.swap(reports_);
  }
  for (Report& r : batch) {
    if (!running_) return;  // abandoned by a handler of an earlier report
    switch (r.kind) {
      case Report::PANEL:
        emit panelText(r.panel_or_score, QString::fromStdString(r.text));
        break;
      case Report::HINT:
        emit hintChanged(r.move);
        break;
      case Report::DONE:
        join();
        poll_.stop();
        running_ = false;
        emit finished(pondering_, r.move, r.panel_or_score, false);
        return;
    }
  }
}

void SearchRunner::set_panel_text(int panel, const std::string& text) { report({Report::PANEL, panel, {}, text}); }

void SearchRunner::hint_changed(Move hint) { report({Report::HINT, 0, hint, {}}); }

void SearchRunner::process_messages() {
  if (stop_requested_.load(std::memory_order_relaxed)) engine_.stop();
}

}  // namespace qingshi::ui
