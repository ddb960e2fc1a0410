// qingshi-cli search [--near] [--depth D] [--time MS] [--nodes N] [--ponder] [--verbose] POSITION SIDE
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#include "cli/commands.h"
#include "cli/position_arg.h"
#include "engine/engine.h"
#include "util/text.h"

namespace qingshi::cli {

namespace {

// Prints every progress text as it comes.
class PrintingSink : public ProgressSink {
 public:
  void set_panel_text(int panel, const std::string& text) override {
    std::printf("info panel %d %s\n", panel, text.c_str());
  }
  void hint_changed(Move hint) override { std::printf("info hint %d %d\n", hint.from, hint.to); }
};

// Stops the engine after `ms` milliseconds unless cancelled first.
class StopTimer {
 public:
  StopTimer(Engine& engine, long long ms)
      : thread_([this, &engine, ms] {
          std::unique_lock lock(mutex_);
          if (!cv_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return done_; })) engine.stop();
        }) {}
  ~StopTimer() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    cv_.notify_one();
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool done_ = false;
  std::thread thread_;
};

}  // namespace

int run_search(const Args& args) {
  bool near_jump = false, ponder = false, verbose = false;
  long long depth = MAX_SEARCH_DEPTH, time_ms = 1000, nodes = 0;
  std::vector<std::string> rest;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--near") {
      near_jump = true;
    } else if (a == "--ponder") {
      ponder = true;
    } else if (a == "--verbose") {
      verbose = true;
    } else if (a == "--depth" || a == "--time" || a == "--nodes") {
      if (i + 1 == args.size()) return usage_error(a + " needs a value");
      const std::string& v = args[++i];
      if (a == "--depth") {
        std::optional<long long> x = parse_int(v, 1, MAX_SEARCH_DEPTH);
        if (!x) return usage_error("depth must be a number from 1 to 64, got " + quoted_input(v));
        depth = *x;
      } else if (a == "--time") {
        std::optional<long long> x = parse_int(v, 0, 4294967295LL);
        if (!x) return usage_error("time must be a number of milliseconds from 0 to 4294967295, got " + quoted_input(v));
        time_ms = *x;
      } else {
        std::optional<long long> x = parse_int(v, 1, 9223372036854775807LL);
        if (!x) return usage_error("nodes must be a number from 1 up, got " + quoted_input(v));
        nodes = *x;
      }
    } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
      return usage_error("unknown option " + quoted_input(a));
    } else {
      rest.push_back(a);
    }
  }
  if (rest.size() != 2) return usage_error("search needs POSITION and SIDE");
  std::string error;
  std::optional<Board> board = parse_position(rest[0], error);
  if (!board) return usage_error(error);
  int mode = game_mode_of(*board);
  std::optional<long long> side = parse_int(rest[1], 1, mode == 2 ? 4 : 2);
  if (!side)
    return usage_error("side must be " + std::string(mode == 2 ? "1 to 4" : "1 or 2") + ", got " +
                       quoted_input(rest[1]));

  Engine engine;
  engine.set_game_mode(mode);
  engine.set_up_evaluation(near_jump);
  if (!engine.load_position(board->data()))
    return usage_error("position refused: player 1 needs 10 pieces and player 2 none or 10");

  // A finished game: say who has won, and give no move.
  const int me = static_cast<int>(*side);
  for (int s : {me, mode == 2 ? next_player[me] : 3 - me}) {
    if (!engine.side_has_won(s)) continue;
    if (mode == 2)
      std::printf("info string team %d has already won\n", (s + 1) / 2);
    else
      std::printf("info string side %d has already won\n", s);
    std::printf("bestmove 0 0 score %d depth 0 nodes 0 time 0\n", s == me ? WIN_SCORE : -WIN_SCORE);
    return 0;
  }

  PrintingSink sink;
  if (verbose) engine.set_progress_sink(&sink);

  SearchLimits limits;
  limits.max_depth = static_cast<int>(depth);
  limits.time_ms = static_cast<uint32_t>(time_ms);
  limits.max_nodes = static_cast<uint64_t>(nodes);
  limits.ponder = ponder;
  Move best;
  int score;
  engine.clear_stop();
  if (ponder) {
    StopTimer timer(engine, time_ms);  // pondering lasts until it is stopped
    score = engine.find_move(me, limits, best);
  } else {
    score = engine.find_move(me, limits, best);
  }
  uint32_t elapsed = engine.now() - engine.search_start;
  const Move predicted = engine.ponder_move;
  if (ponder && predicted.from != 0)
    std::printf("bestmove %d %d reply %d %d score %d depth %d nodes %llu time %u\n", predicted.from, predicted.to,
                best.from, best.to, score, engine.completed_depth(),
                static_cast<unsigned long long>(engine.node_count), elapsed);
  else
    std::printf("bestmove %d %d score %d depth %d nodes %llu time %u\n", best.from, best.to, score,
                engine.completed_depth(), static_cast<unsigned long long>(engine.node_count), elapsed);
  return 0;
}

}  // namespace qingshi::cli
