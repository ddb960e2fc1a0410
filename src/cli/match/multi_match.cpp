// The match of the 3p, 4p and 6p games: several engines, every one in every
// seat over the games, wins per engine with a Wilson interval.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>
#include <thread>

#include "cli/match/match.h"
#include "cli/match/record_out.h"
#include "util/text.h"

namespace qingshi::cli {

// This order (A, B, then more_players) gives the engine indexes used by seated_engine,
// summary.engines and the worker's player instances.
std::vector<PlayerSpec> match_players(const MatchConfig& config) {
  std::vector<PlayerSpec> all = {config.players[0], config.players[1]};
  all.insert(all.end(), config.more_players.begin(), config.more_players.end());
  return all;
}

int seated_engine(int index, int seat, int engines) {
  const int turn = index % engines;
  const bool reversed = (index / engines) % 2 == 1;
  // The double modulo keeps a negative difference in range, because % in C++ keeps the sign of the
  // left operand. With 3 engines, game 4 has turn 1 and lies in block 1, which is reversed. Seat 2
  // gives (1 - 2) % 3 = -1, and adding 3 gives engine 2. Seats 0, 1 and 2 then go to engines 1, 0
  // and 2. In game 1 (forward) they go to engines 1, 2 and 0.
  return reversed ? ((turn - seat) % engines + engines) % engines : (seat + turn) % engines;
}

void wilson_interval(uint64_t wins, uint64_t games, double& lower, double& upper) {
  // With no games the interval is the whole [0, 1].
  if (games == 0) {
    lower = 0;
    upper = 1;
    return;
  }
  constexpr double z = 1.959963984540054;
  const double n = static_cast<double>(games), p = static_cast<double>(wins) / n;
  const double centre = (p + z * z / (2 * n)) / (1 + z * z / n);
  // z is the two-sided 95% normal quantile. For example, 5 wins in 10 games give p 0.5, centre 0.5
  // and half-width about 0.263, so the interval is [0.237, 0.763].
  const double half = z * std::sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / (1 + z * z / n);
  lower = std::max(0.0, centre - half);
  upper = std::min(1.0, centre + half);
}

Result adjudicate_players(const Game& game, int out, std::string& reason) {
  const Board& b = game.board();
  // Both arrays are indexed by player number 1 to 6; a board cell holds 0 when empty and otherwise
  // its owner's number. A piece counts toward the target when it stands in the start zone of its
  // owner's opposite player.
  int target[7] = {}, progress[7] = {};
  for (int c = 1; c <= NUM_CELLS; ++c) {
    const int p = b[c];
    if (p == 0) continue;
    progress[p] += progress_of(game.mode(), game.near_jump(), p, c);
    if (cell_zone[c] == player_zone[opposite_player(p)]) ++target[p];
  }
  // The best player by (pieces in the target, progress), and whether it is alone.
  int best = 0;
  bool alone = false;
  for (int p = 1; p <= 6; ++p) {
    // The player named by `out` is still counted in the arrays above, but it is never picked here.
    if (!plays_in(game.mode(), p) || p == out) continue;
    if (best == 0 || target[p] > target[best] ||
        (target[p] == target[best] && progress[p] > progress[best])) {
      best = p;
      alone = true;
    } else if (target[p] == target[best] && progress[p] == progress[best]) {
      // `alone` only records a tie with the current best; a later player that is strictly better
      // sets it back to true. With targets 3, 5 and 5 and equal progress, player 2 displaces
      // player 1, and player 3 then ties, which gives a draw.
      alone = false;
    }
  }
  if (best == 0 || !alone) {
    reason = "the leaders have equal pieces in the target and progress";
    return Result::Draw;
  }
  reason = std::string(result_text(win_of(best))) + " leads with " + std::to_string(target[best]) +
           " pieces in the target and progress " + std::to_string(progress[best]);
  return win_of(best);
}

namespace {

class MultiRun {
 public:
  // Seats are kept in turn order, so seat s of seated_engine is seats_[s]. Limits are worked out
  // once for each engine, and there is one tally for each engine.
  MultiRun(const MatchConfig& config, const std::vector<Opening>& openings, FILE* out, MultiSummary& summary)
      : config_(config), openings_(openings), out_(out), summary_(summary), specs_(match_players(config)) {
    for (int p : TURN_CYCLE)
      if (plays_in(config.mode, p)) seats_.push_back(p);
    for (const PlayerSpec& s : specs_) limits_.push_back(limits_for(s));
    summary_.engines.assign(specs_.size(), EngineTally{});
  }

  bool run(std::string& error) {
    // Opening the records and starting each engine once, then shutting it down, makes a player
    // that cannot start fail the match before any game is played.
    if (!config_.records_dir.empty() && !records_.open(config_.records_dir, error)) return false;
    for (const PlayerSpec& spec : specs_) {
      std::unique_ptr<Player> p = make_player(spec);
      p->set_mode(config_.mode);
      if (!p->new_game(config_.near_jump, error)) {
        error = "player " + quoted_input(spec.name) + " cannot play: " + error;
        return false;
      }
      p->shut_down();
    }
    // Never more workers than games, and at least one. With 0 games the single worker finds no
    // game and stops at once.
    const int workers = std::max(1, std::min(config_.concurrency, config_.games));
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w) threads.emplace_back([this] { work(); });
    for (std::thread& t : threads) t.join();
    return records_.close(error);
  }

 private:
  MoveLimits limits_for(const PlayerSpec& spec) const {
    MoveLimits l = config_.limits;
    // Any limit of the player's own replaces all of the match's limits, not just that one. With
    // movetime 500 and no match timeout, the timeout becomes 2 * 500 + 1000 = 2000 ms. The cap at
    // 2^30 keeps the value within int.
    if (spec.movetime_ms >= 0 || spec.depth > 0 || spec.nodes > 0) {
      l = MoveLimits{};
      l.movetime_ms = spec.movetime_ms;
      l.depth = spec.depth;
      l.nodes = spec.nodes;
    }
    if (config_.timeout_ms >= 0)
      l.timeout_ms = static_cast<int>(config_.timeout_ms);
    else if (l.movetime_ms >= 0)
      l.timeout_ms = static_cast<int>(std::min<int64_t>(2 * l.movetime_ms + 1000, 1 << 30));
    else
      l.timeout_ms = 60000;
    return l;
  }

  // The players of one worker: instances[e][j] plays engine e in its j-th
  // seat of a game (an engine may hold several seats when there are fewer
  // engines than seats).
  using Instances = std::vector<std::vector<std::unique_ptr<Player>>>;

  void work() {
    // Each worker owns its own players and reuses them from game to game. Only the summary, the
    // records, the counters and the output are shared.
    Instances instances(specs_.size());
    // fetch_add hands each game number to exactly one worker. A worker stops once the number
    // reaches config_.games.
    for (int index; (index = next_game_.fetch_add(1)) < config_.games;) {
      GameOutcome o;
      int engine_of[7] = {};
      play(index, instances, o, engine_of);
      report(o, engine_of);
    }
    for (auto& list : instances)
      for (auto& p : list) p->shut_down();
  }

  Player& instance(Instances& instances, int engine, int j) {
    auto& list = instances[static_cast<size_t>(engine)];
    // Instances are created only when first needed, so a worker holds as many instances of an
    // engine as that engine's seats in a single game. Each new instance learns the mode before its
    // first game.
    while (static_cast<int>(list.size()) <= j) {
      list.push_back(make_player(specs_[static_cast<size_t>(engine)]));
      list.back()->set_mode(config_.mode);
    }
    return *list[static_cast<size_t>(j)];
  }

  void play(int index, Instances& instances, GameOutcome& o, int (&engine_of)[7]) {
    const int engines = static_cast<int>(specs_.size());
    o.index = index;
    // Each opening serves 2 * engines consecutive games. With 3 engines, games 0 to 5 use opening
    // 0, games 6 to 11 use opening 1, and the list wraps around when it runs out.
    o.opening = (index / (2 * engines)) % static_cast<int>(openings_.size());
    o.game = openings_[static_cast<size_t>(o.opening)].game;
    o.opening_plies = o.game.ply();
    Player* seat_player[7] = {};
    // `used` counts the seats an engine already holds in this game, so an engine in two seats
    // plays them with two separate instances.
    int used[6] = {};
    for (size_t s = 0; s < seats_.size(); ++s) {
      const int e = seated_engine(index, static_cast<int>(s), engines);
      engine_of[seats_[s]] = e;
      seat_player[seats_[s]] = &instance(instances, e, used[e]++);
    }
    auto forfeit = [&](int side, Ending ending, const std::string& why) {
      std::string ignored;
      // The position is adjudicated with the forfeiting player left out, so it cannot win, and the
      // rest are ranked by target pieces and progress. The forfeit text replaces the
      // adjudication's reason.
      o.result = adjudicate_players(o.game, side, ignored);
      o.ending = ending;
      o.reason = valid_utf8(specs_[static_cast<size_t>(engine_of[side])].name) + " (" +
                 result_text(win_of(side)) + ") forfeits: " + why;
    };
    for (size_t s = 0; s < seats_.size(); ++s) {
      const int p = seats_[s];
      // Seat numbers stay below 8, so index * 8 + s differs for every (game, seat) pair, and each
      // seat of each game gets its own seed.
      seat_player[p]->set_seed(config_.seed ^
                               ((static_cast<uint64_t>(index) * 8 + s) * 0x9E3779B97F4A7C15ull));
      std::string error;
      if (!seat_player[p]->new_game(config_.near_jump, error)) {
        forfeit(p, Ending::Crash, "cannot start the game: " + error);
        return;
      }
    }
    while (true) {
      // The end is checked before the move cap, so a game that ends on the last allowed ply counts
      // as a result, not an adjudication. A draw reported by the game model is recorded as
      // repetition.
      if (o.game.over()) {
        o.result = o.game.result();
        o.ending = o.result == Result::Draw ? Ending::Repetition : Ending::Result;
        o.reason =
            o.result == Result::Draw ? "threefold repetition" : std::string(result_text(o.result)) + " wins";
        return;
      }
      // Only plies after the opening count toward the cap. With max_plies 0, the game is
      // adjudicated before any move.
      if (o.game.ply() - o.opening_plies >= config_.max_plies) {
        std::string why;
        o.result = adjudicate_players(o.game, 0, why);
        o.ending = Ending::MoveCap;
        o.reason = "move cap " + std::to_string(config_.max_plies) + ": " + why;
        return;
      }
      const int side = o.game.side_to_move();
      const int e = engine_of[side];
      MoveReply reply = seat_player[side]->choose(o.game, limits_[static_cast<size_t>(e)]);
      {
        // Tallies are shared by all workers and so are updated under the lock. A move counts as
        // reported when it carries a depth or an engine time. An engine time of -1 (none) adds 0.
        std::lock_guard lock(mutex_);
        PlayerTotals& t = summary_.engines[static_cast<size_t>(e)].totals;
        ++t.moves;
        t.elapsed_ms += reply.elapsed_ms;
        if (reply.depth > 0 || reply.engine_time_ms >= 0) {
          ++t.reported;
          t.depth_sum += static_cast<uint64_t>(reply.depth);
          t.nodes += reply.nodes;
          t.engine_time_ms += std::max<int64_t>(reply.engine_time_ms, 0);
        }
      }
      if (reply.status != MoveReply::Status::Move) {
        // A reply that is neither a move, a crash nor a timeout, that is a bad reply, forfeits as
        // illegal.
        const Ending ending = reply.status == MoveReply::Status::Crash     ? Ending::Crash
                              : reply.status == MoveReply::Status::Timeout ? Ending::Timeout
                                                                           : Ending::Illegal;
        forfeit(side, ending, reply.detail);
        return;
      }
      Refusal r;
      if (reply.move.pass) {
        r = o.game.pass();
      } else {
        // cells[0] is the cell the piece starts from, and the remaining cells are the path it
        // jumps along.
        std::vector<int8_t> path(reply.move.cells.begin() + 1, reply.move.cells.end());
        r = o.game.play_path(reply.move.cells[0], path);
      }
      if (r != Refusal::None) {
        forfeit(side, Ending::Illegal,
                "illegal move " + quoted_input(path_text(reply.move)) + " for player " +
                    std::to_string(side) + ": " + refusal_text(r));
        return;
      }
    }
  }

  void report(const GameOutcome& o, const int (&engine_of)[7]) {
    // One lock covers the tallies, the records and the printed line, so each game's output stays
    // whole. done_ counts finished games, so games are numbered in the order they finish, not by
    // index.
    std::lock_guard lock(mutex_);
    MultiSummary& s = summary_;
    ++s.games;
    ++s.endings[static_cast<int>(o.ending)];
    s.game_plies += static_cast<uint64_t>(o.game.ply() - o.opening_plies);
    bool sat[6] = {};
    // An engine that holds several seats in one game is counted in that game only once.
    for (int p : seats_) sat[engine_of[p]] = true;
    const int winner = winner_of(o.result);
    // A draw is credited to each engine that sat in the game. When winner_of gives 0, nobody gets
    // a win.
    for (size_t e = 0; e < specs_.size(); ++e) {
      if (!sat[e]) continue;
      EngineTally& t = s.engines[e];
      ++t.games;
      if (o.result == Result::Draw) ++t.draws;
      if (winner != 0 && engine_of[winner] == static_cast<int>(e)) ++t.wins;
    }
    std::string names[7];
    std::string seating;
    for (int p : seats_) {
      names[p] = specs_[static_cast<size_t>(engine_of[p])].name;
      seating += std::string(seating.empty() ? "" : ", ") + result_text(win_of(p)) + " " + names[p];
    }
    std::string event = "qingshi-cli match " + std::string(mode_name(config_.mode));
    for (size_t e = 0; e < specs_.size(); ++e) event += (e == 0 ? " " : " vs ") + specs_[e].name;
    records_.write_players(o, event, names);
    ++done_;
    // Quiet suppresses only the printed line; tallies and records are still kept.
    if (config_.quiet) return;
    std::string outcome = o.result == Result::Draw ? "draw" : std::string(result_text(o.result)) + " wins";
    const int plies = o.game.ply() - o.opening_plies;
    outcome += " after " + std::to_string(plies) + (plies == 1 ? " ply" : " plies");
    if (o.ending != Ending::Result) outcome += " (" + o.reason + ")";
    std::fprintf(out_, "game %d/%d (%s, %s): %s |", done_, config_.games,
                 openings_[static_cast<size_t>(o.opening)].label.c_str(), seating.c_str(), outcome.c_str());
    // The line ends with each engine's running win count.
    for (size_t e = 0; e < specs_.size(); ++e)
      std::fprintf(out_, " %s %llu", specs_[e].name.c_str(),
                   static_cast<unsigned long long>(s.engines[e].wins));
    std::fprintf(out_, "\n");
    std::fflush(out_);
  }

  const MatchConfig& config_;
  const std::vector<Opening>& openings_;
  FILE* out_;
  MultiSummary& summary_;
  std::vector<PlayerSpec> specs_;
  std::vector<int> seats_;  // the players of the mode in turn order
  std::vector<MoveLimits> limits_;
  // The next game number to hand out, shared by the workers.
  std::atomic<int> next_game_{0};
  std::mutex mutex_;  // summary_, records_, done_, out_
  RecordOut records_;
  // Games reported so far; guarded by mutex_.
  int done_ = 0;
};

}  // namespace

bool run_multi_match(const MatchConfig& config, const std::vector<Opening>& openings, FILE* out,
                     MultiSummary& summary, std::string& error) {
  summary = MultiSummary{};
  // Without an opening, the opening number would be taken modulo zero.
  if (openings.empty()) {
    error = "no openings";
    return false;
  }
  // The run keeps references to config, openings and summary, and it is finished before this
  // function returns.
  MultiRun run(config, openings, out, summary);
  return run.run(error);
}

void print_multi_summary(const MatchConfig& config, const MultiSummary& s, FILE* out) {
  const std::vector<PlayerSpec> specs = match_players(config);
  std::fprintf(out, "\nMatch %s:", mode_name(config.mode));
  for (size_t e = 0; e < specs.size(); ++e)
    std::fprintf(out, "%s %s", e == 0 ? "" : ",", specs[e].name.c_str());
  std::fprintf(out, ": %llu games, seats rotated\n", static_cast<unsigned long long>(s.games));
  // Both bounds are checked so that a summary with fewer tallies than engines is still read only
  // within range. For example, 4 wins in 10 games print as 40.0%.
  for (size_t e = 0; e < specs.size() && e < s.engines.size(); ++e) {
    const EngineTally& t = s.engines[e];
    double lower = 0, upper = 1;
    wilson_interval(t.wins, t.games, lower, upper);
    const double rate = t.games > 0 ? static_cast<double>(t.wins) / static_cast<double>(t.games) : 0.0;
    std::fprintf(out, "%s: %llu wins in %llu games = %.1f%% [%.1f%%, %.1f%%] (95%%, Wilson), %llu draws\n",
                 specs[e].name.c_str(), static_cast<unsigned long long>(t.wins),
                 static_cast<unsigned long long>(t.games), 100 * rate, 100 * lower, 100 * upper,
                 static_cast<unsigned long long>(t.draws));
  }
  // The endings and averages below divide by the game count, so nothing more is printed when no
  // game was played.
  if (s.games == 0) return;
  std::fprintf(out, "Endings:");
  for (int k = 0; k < ENDING_KINDS; ++k)
    std::fprintf(out, " %s %llu", ending_name(static_cast<Ending>(k)),
                 static_cast<unsigned long long>(s.endings[k]));
  std::fprintf(out, "\nAverage game length: %.1f plies\n",
               static_cast<double>(s.game_plies) / static_cast<double>(s.games));
  for (size_t e = 0; e < specs.size() && e < s.engines.size(); ++e) {
    const PlayerTotals& t = s.engines[e].totals;
    // An engine that made no move prints no line. Depth and nodes are averaged only over reported
    // moves, and the rate in nodes per second needs a positive engine time.
    if (t.moves == 0) continue;
    std::fprintf(out, "%s: %llu moves, %.1f ms a move", specs[e].name.c_str(),
                 static_cast<unsigned long long>(t.moves),
                 static_cast<double>(t.elapsed_ms) / static_cast<double>(t.moves));
    if (t.reported > 0) {
      const double n = static_cast<double>(t.reported);
      std::fprintf(out, ", depth %.2f, %.0f nodes a move", static_cast<double>(t.depth_sum) / n,
                   static_cast<double>(t.nodes) / n);
      if (t.engine_time_ms > 0)
        std::fprintf(out, ", %.0f nodes/s",
                     static_cast<double>(t.nodes) * 1000.0 / static_cast<double>(t.engine_time_ms));
    }
    std::fprintf(out, "\n");
  }
  std::fflush(out);
}

}  // namespace qingshi::cli
