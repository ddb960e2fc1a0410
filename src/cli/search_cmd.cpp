// qingshi-cli search [--near] [--mode M] [--search brs|paranoid|maxn] [--depth D] [--time MS] [--nodes N]
//                    [--skill N] [--ponder] [--verbose] POSITION SIDE
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#include "cli/commands.h"
#include "cli/position_arg.h"
#include "board/finish.h"
#include "engine/engine.h"
#include "game/game.h"
#include "util/text.h"

namespace qingshi::cli {

namespace {

// --verbose: each report as the window's status bar shows it, "info panel N
// TEXT" (1: time and speed, 3: the root move searched, 5: the best line).
void print_report(const SearchInfo& info) {
  switch (info.kind) {
    case SearchInfo::Kind::Progress: {
      // Adding 1 keeps the divisor above 0. The check below covers the case where the addition
      // wraps to 0.
      uint32_t elapsed = info.time_ms + 1;  // never 0, so the speed is defined
      if (elapsed == 0) elapsed = 1;
      const double seconds = elapsed * 0.001;
      // Under 100 s the time is shown with two decimals, otherwise whole seconds. Since elapsed is
      // in ms, nodes / elapsed is thousands of nodes per second.
      std::printf(elapsed < 100000 ? "info panel 1 %.2fs  %lluk/s\n" : "info panel 1 %.0fs  %lluk/s\n", seconds,
                  static_cast<unsigned long long>(info.nodes / elapsed));
      break;
    }
    case SearchInfo::Kind::RootMove:
      std::printf("info panel 3 %d=>%d [%d]\n", info.move.from, info.move.to, info.depth);
      break;
    case SearchInfo::Kind::NewBest:
      std::printf("info panel 5 ");
      // A from of 0 means no predicted reply, so the ponder move is printed only when one exists.
      if (info.ponder_move.from != 0) std::printf("%d=>%d ", info.ponder_move.from, info.ponder_move.to);
      std::printf("%d=>%d [%d] %d\n", info.move.from, info.move.to, info.depth, info.score);
      break;
    // Iteration reports print nothing in this view.
    case SearchInfo::Kind::Iteration:
      break;
  }
}

// Stops the engine after `ms` milliseconds unless cancelled first.
class StopTimer {
 public:
  // The thread waits on cv_ for up to `ms`. If done_ is still false when the wait ends, it stops
  // the engine. thread_ is declared last, so mutex_, cv_ and done_ are built before the thread
  // starts using them.
  StopTimer(Engine& engine, long long ms)
      : thread_([this, &engine, ms] {
          std::unique_lock lock(mutex_);
          if (!cv_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return done_; })) engine.stop();
        }) {}
  // done_ is set under the lock before notifying, so the waiting predicate sees it and the thread
  // returns without stopping the engine. join ensures the thread never outlives the timer or the
  // engine reference it holds.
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
  // Defaults: the deepest search, one second, no node limit and full skill.
  long long depth = MAX_SEARCH_DEPTH, time_ms = 1000, nodes = 0, skill = MAX_SKILL;
  int mode = 0;
  MultiAlgorithm algorithm = MultiAlgorithm::BestReply;
  std::string error;
  std::vector<std::string> rest;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Both options take a value, so the value is read once and then dispatched.
    if (a == "--mode" || a == "--search") {
      if (i + 1 == args.size()) return usage_error(a + " needs a value");
      const std::string& v = args[++i];
      if (a == "--mode") {
        mode = parse_mode_option(v, error);
        if (mode == 0) return usage_error(error);
      } else if (!parse_multi_algorithm(v, algorithm)) {
        return usage_error("search must be brs, paranoid or maxn, got " + quoted_input(v));
      }
    } else if (a == "--near") {
      near_jump = true;
    } else if (a == "--ponder") {
      ponder = true;
    } else if (a == "--verbose") {
      verbose = true;
    } else if (a == "--skill") {
      if (i + 1 == args.size()) return usage_error(a + " needs a value");
      const std::string& v = args[++i];
      std::optional<long long> x = parse_int(v, MIN_SKILL, MAX_SKILL);
      if (!x) return usage_error("skill must be a number from 0 to 20, got " + quoted_input(v));
      skill = *x;
    } else if (a == "--depth" || a == "--time" || a == "--nodes") {
      if (i + 1 == args.size()) return usage_error(a + " needs a value");
      const std::string& v = args[++i];
      if (a == "--depth") {
        std::optional<long long> x = parse_int(v, 1, MAX_SEARCH_DEPTH);
        if (!x) return usage_error("depth must be a number from 1 to 64, got " + quoted_input(v));
        depth = *x;
      } else if (a == "--time") {
        // --time accepts the full 32-bit unsigned range, because it is later cast to uint32_t.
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
  std::optional<Board> board = parse_position(rest[0], error, mode);
  if (!board) return usage_error(error);
  // Without --mode, the mode is taken from the players present on the board.
  if (mode == 0) mode = game_mode_of(*board);
  std::optional<long long> side = parse_int(rest[1], 1, 6);
  if (!side || !plays_in(mode, static_cast<int>(*side)))
    return usage_error("side must be " + players_text(mode) + ", got " + quoted_input(rest[1]));

  Engine engine;
  engine.set_skill(static_cast<int>(skill));
  engine.set_multi_algorithm(algorithm);
  const int me = static_cast<int>(*side);
  // Every mode other than 1v1 and 2v2 takes this path: it validates through Game and checks for a
  // finished game before searching.
  const bool multi = mode != MODE_1V1 && mode != MODE_2V2;
  if (multi) {
    Game check;
    if (!check.set_position(*board, me, mode, error)) return usage_error("position refused: " + error);
    // A finished game: say who has won, and give no move.
    const Result r = result_of(*board, mode, player_before(mode, me));
    if (r != Result::None) {
      std::printf("info string %s has already won\n", result_text(r));
      // The score is +WIN_SCORE when the winner is the side to move and -WIN_SCORE otherwise, and
      // no move is given.
      std::printf("bestmove 0 0 score %d depth 0 nodes 0 time 0\n", winner_of(r) == me ? WIN_SCORE : -WIN_SCORE);
      return 0;
    }
  }
  if (!engine.set_game(EngineGame{mode, near_jump, *board, me, {}}))
    return usage_error("position refused: player 1 needs 10 pieces and player 2 none or 10");

  // A finished game: say who has won, and give no move.
  auto has_won = [&](int s) {
    // In mode 2 a player wins only together with its partner: s <= 2 pairs 1 with 2, otherwise 7 -
    // s pairs 3 with 4 (and 4 with 3).
    return player_finished(*board, s) && (mode != 2 || player_finished(*board, s <= 2 ? 3 - s : 7 - s));
  };
  // Checks the side to move first, then in mode 2 the next player, otherwise the opponent 3 - me.
  // The loop is left at once in the multi-player modes already handled above.
  for (int s : {me, mode == 2 ? next_player[me] : 3 - me}) {
    if (multi) break;
    if (!has_won(s)) continue;
    // (s + 1) / 2 turns players into team numbers: 1 and 2 give team 1, 3 and 4 give team 2.
    if (mode == 2)
      std::printf("info string team %d has already won\n", (s + 1) / 2);
    else
      std::printf("info string side %d has already won\n", s);
    std::printf("bestmove 0 0 score %d depth 0 nodes 0 time 0\n", s == me ? WIN_SCORE : -WIN_SCORE);
    return 0;
  }

  // In mode 2 a player that has finished while its partner has not only passes, so no search is
  // run.
  if (mode == 2 && player_finished(*board, me)) {
    std::printf("info string player %d has finished: its turns pass\n", me);
    std::printf("bestmove 0 0 score 0 depth 0 nodes 0 time 0\n");
    return 0;
  }

  SearchCallbacks callbacks;
  if (verbose) {
    callbacks.info = print_report;
    callbacks.hint = [](Move hint) { std::printf("info hint %d %d\n", hint.from, hint.to); };
  }

  SearchLimits limits;
  limits.max_depth = static_cast<int>(depth);
  limits.time_ms = static_cast<uint32_t>(time_ms);
  limits.max_nodes = static_cast<uint64_t>(nodes);
  limits.ponder = ponder;
  SearchResult r;
  // The stop flag is cleared before go, so an earlier stop does not end this search at once.
  engine.clear_stop();
  if (ponder) {
    // The timer lives only for the duration of go. Its destructor then cancels it, so a search
    // that ends on its own is not stopped afterwards.
    StopTimer timer(engine, time_ms);  // pondering lasts until it is stopped
    r = engine.go(limits, callbacks);
  } else {
    r = engine.go(limits, callbacks);
  }
  const Move best = r.best, predicted = r.ponder_move;
  // When pondering gives a predicted reply, that move is printed first, followed by the engine's
  // best move after "reply".
  if (ponder && predicted.from != 0)
    std::printf("bestmove %d %d reply %d %d score %d depth %d nodes %llu time %u\n", predicted.from, predicted.to,
                best.from, best.to, r.score, r.depth, static_cast<unsigned long long>(r.nodes), r.time_ms);
  else
    std::printf("bestmove %d %d score %d depth %d nodes %llu time %u\n", best.from, best.to, r.score, r.depth,
                static_cast<unsigned long long>(r.nodes), r.time_ms);
  return 0;
}

}  // namespace qingshi::cli
