#include "ui/search_runner.h"

#include <chrono>

#include "ui/search_texts.h"
#include "ui/worker_wake_up.h"

namespace qingshi::ui {

SearchRunner::SearchRunner(Engine& engine) : engine_(engine) {}

SearchRunner::~SearchRunner() {
  // Joined before QObject's destructor removes any wake-up still posted.
  stop();
  join();
}

void SearchRunner::join() {
  if (thread_.joinable()) thread_.join();
}

void SearchRunner::start(int /*side*/, uint32_t time_ms, bool pondering, int skill) {
  join();  // the previous worker has ended: its result was delivered or dropped
  {
    std::lock_guard lock(mutex_);
    reports_.clear();
  }
  ++searches_started_;
  running_ = true;
  pondering_ = pondering;
  skill_ = skill;
  SearchLimits limits;
  limits.time_ms = time_ms;
  limits.ponder = pondering;
  engine_.set_skill(skill);
  // Below full strength the engine's slips follow its seed: a new one each
  // search, so that games against a weak level differ.
  if (skill < MAX_SKILL)
    engine_.set_skill_seed(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                           searches_started_);
  engine_.clear_stop();  // before the worker exists: a later stop() always holds
  thread_ = std::thread([this, limits] {
    SearchCallbacks callbacks;
    // Called on the worker thread.
    callbacks.info = [this](const SearchInfo& info) {
      PanelText p = window_panel_text(info);
      if (p.panel != 0) report({Report::PANEL, p.panel, {}, std::move(p.text)});
    };
    callbacks.hint = [this](Move hint) { report({Report::HINT, 0, hint, {}}); };
    const SearchResult result = engine_.go(limits, callbacks);
    report({Report::DONE, result.score, result.best, {}});
  });
}

void SearchRunner::stop() {
  engine_.stop();
}

std::optional<SearchOutcome> SearchRunner::stop_and_wait() {
  if (!running_) return std::nullopt;
  stop();
  join();
  std::vector<Report> left;
  {
    std::lock_guard lock(mutex_);
    left.swap(reports_);
  }
  running_ = false;
  ++searches_ended_;
  SearchOutcome outcome{pondering_, {}, 0};
  for (const Report& r : left)
    if (r.kind == Report::DONE) {
      outcome.best = r.move;
      outcome.score = r.panel_or_score;
    }
  return outcome;
}

void SearchRunner::report(Report r) {
  bool wake;
  {
    std::lock_guard lock(mutex_);
    wake = reports_.empty();
    reports_.push_back(std::move(r));
  }
  // Only a wake-up crosses to the window thread; the data stays in the queue.
  if (wake) post_wake_up(this, "deliver");  // our data crosses in reports_ under mutex_
}

void SearchRunner::deliver() {
  std::vector<Report> batch;
  {
    std::lock_guard lock(mutex_);
    batch.swap(reports_);
  }
  const int search = searches_started_;
  for (Report& r : batch) {
    // A handler of an earlier report may have stopped this search (and
    // started another): the rest of the batch is dropped.
    if (!running_ || searches_started_ != search) return;
    switch (r.kind) {
      case Report::PANEL:
        emit panelText(r.panel_or_score, QString::fromStdString(r.text));
        break;
      case Report::HINT:
        emit hintChanged(r.move);
        break;
      case Report::DONE:
        join();
        running_ = false;
        ++searches_ended_;
        emit finished(SearchOutcome{pondering_, r.move, r.panel_or_score});
        return;
    }
  }
}

}  // namespace qingshi::ui
