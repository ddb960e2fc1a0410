/*
 * Runs a match of two players over a list of openings. Worker threads claim game indices from an
 * atomic counter, and each worker plays its games with its own pair of players; report then folds
 * each outcome into the shared MatchSummary under one mutex. Games come in pairs that play one
 * opening with the seats swapped, and the two scores of a pair form the pentanomial counts used
 * for Elo and SPRT. A game ends by its result, by a forfeit, or by adjudication at the move cap,
 * and an SPRT decision sets a stop flag that workers check before each move.
 */
#include "cli/match/match.h"

#include <atomic>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "cli/match/record_out.h"
#include "util/text.h"

namespace qingshi::cli {

namespace {

// The seat of `side`: 0 for player 2 / team 1 (the side that moves first
// from the start layouts), 1 for player 1 / team 2.
int seat_of(int mode, int side) {
  if (mode == MODE_2V2) return team_of(side) == 1 ? 0 : 1;
  return side == 2 ? 0 : 1;
}

// The result when the side `loser` forfeits.
Result forfeit_result(int mode, int loser) {
  // In 1v1, player 1 sits in seat 1 (red), so its forfeit is Blue's win; any other loser gives
  // Red's win.
  if (mode == MODE_2V2) return team_of(loser) == 1 ? Result::Team2 : Result::Team1;
  return loser == 1 ? Result::Blue : Result::Red;
}

// The seat that a result makes the winner, or -1 for none or a draw.
int winning_seat(Result r) {
  switch (r) {
    case Result::Blue:
    case Result::Team1: return 0;
    case Result::Red:
    case Result::Team2: return 1;
    default: return -1;
  }
}

const char* side_name(int mode, int seat) {
  if (mode == MODE_2V2) return seat == 0 ? "team1" : "team2";
  return seat == 0 ? "blue" : "red";
}

// A player's own movetime, depth or nodes replaces all the match limits rather than merging with
// them. The timeout is the match's when set, else twice the movetime plus 1000 ms capped at 2^30,
// else 60000 ms. Example: movetime 500 gives a 2000 ms timeout.
MoveLimits limits_of(const MatchConfig& config, const PlayerSpec& spec) {
  MoveLimits l = config.limits;
  if (spec.movetime_ms >= 0 || spec.depth > 0 || spec.nodes > 0) {
    l = MoveLimits{};
    l.movetime_ms = spec.movetime_ms;
    l.depth = spec.depth;
    l.nodes = spec.nodes;
  }
  if (config.timeout_ms >= 0) l.timeout_ms = static_cast<int>(config.timeout_ms);
  else if (l.movetime_ms >= 0) l.timeout_ms = static_cast<int>(std::min<int64_t>(2 * l.movetime_ms + 1000, 1 << 30));
  else l.timeout_ms = 60000;
  return l;
}

std::string elo_text(double v) {
  if (std::isinf(v)) return v > 0 ? "+inf" : "-inf";
  // Values within 0.05 of zero print as +0.0 instead of a rounded -0.0.
  if (std::fabs(v) < 0.05) v = 0;  // no "-0.0"
  char buf[32];
  std::snprintf(buf, sizeof buf, "%+.1f", v);
  return buf;
}

// Sums the pieces in the target and the progress of the players of a seat.
void seat_standing(const Game& game, int seat, int& in_target, int& progress) {
  const Board& b = game.board();
  in_target = progress = 0;
  for (int c = 1; c <= NUM_CELLS; ++c) {
    const int p = b[c];
    if (p == 0 || seat_of(game.mode(), p) != seat) continue;
    progress += progress_of(game.mode(), game.near_jump(), p, c);
    // A piece is in its target when it stands on a start cell of the opposite player.
    for (int8_t t : start_cells[opposite_player(p)])
      if (t == c) ++in_target;
  }
}

}  // namespace

const char* ending_name(Ending e) {
  switch (e) {
    case Ending::Result: return "result";
    case Ending::Repetition: return "repetition";
    case Ending::MoveCap: return "cap";
    case Ending::Illegal: return "illegal";
    case Ending::Crash: return "crash";
    case Ending::Timeout: return "timeout";
  }
  return "?";
}

// Decides a capped game from the standings of both seats: more pieces in the target wins, else the
// larger summed progress, else a draw, and reason says which. Example: in 1v1, 5 against 3 in the
// target gives seat 0 the win with "blue has more pieces in the target (5 to 3)".
Result adjudicate(const Game& game, std::string& reason) {
  int target[2], progress[2];
  for (int seat = 0; seat < 2; ++seat) seat_standing(game, seat, target[seat], progress[seat]);
  const int mode = game.mode();
  const Result seat_win[2] = {mode == MODE_2V2 ? Result::Team1 : Result::Blue,
                              mode == MODE_2V2 ? Result::Team2 : Result::Red};
  if (target[0] != target[1]) {
    const int w = target[0] > target[1] ? 0 : 1;
    reason = std::string(side_name(mode, w)) + " has more pieces in the target (" + std::to_string(target[w]) +
             " to " + std::to_string(target[1 - w]) + ")";
    return seat_win[w];
  }
  if (progress[0] != progress[1]) {
    const int w = progress[0] > progress[1] ? 0 : 1;
    reason = std::string(side_name(mode, w)) + " has the larger progress (" + std::to_string(progress[w]) + " to " +
             std::to_string(progress[1 - w]) + ", " + std::to_string(target[w]) + " each in the target)";
    return seat_win[w];
  }
  reason = "equal pieces in the target (" + std::to_string(target[0]) + ") and progress (" +
           std::to_string(progress[0]) + ")";
  return Result::Draw;
}

namespace {

// Holds references to the config, openings, output and summary, which must outlive it. The atomics
// and mutex_ let several work() threads share one run.
class MatchRun {
 public:
  MatchRun(const MatchConfig& config, const std::vector<Opening>& openings, FILE* out, MatchSummary& summary)
      : config_(config), openings_(openings), out_(out), summary_(summary) {
    for (int i = 0; i < 2; ++i) limits_[i] = limits_of(config, config.players[i]);
  }

  bool run(std::string& error) {
    if (!config_.records_dir.empty() && !records_.open(config_.records_dir, error)) return false;
    // Each player starts once before the match, so that a bad command is
    // an error of the match and not a forfeit of every game.
    for (int i = 0; i < 2; ++i) {
      std::unique_ptr<Player> p = make_player(config_.players[i]);
      if (!p->new_game(config_.near_jump, error)) {
        error = "player " + quoted_input(config_.players[i].name) + " cannot play: " + error;
        return false;
      }
      // The process made for this check is shut down; each worker makes its own players.
      p->shut_down();
    }
    // Uses at most one worker per game and at least one. Example: concurrency 8 with 3 games gives
    // 3 workers, and 0 games gives one worker that finds no game.
    const int workers = std::max(1, std::min(config_.concurrency, config_.games));
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w) threads.emplace_back([this] { work(); });
    for (std::thread& t : threads) t.join();
    if (!records_.close(error)) return false;
    return true;
  }

 private:
  // Each worker owns its two players, and so their processes, for all of its games. fetch_add
  // hands each index to exactly one worker. A game cut off by a stop is not reported, and the
  // worker then ends.
  void work() {
    std::unique_ptr<Player> players[2] = {make_player(config_.players[0]), make_player(config_.players[1])};
    while (!stop_.load()) {
      const int index = next_game_.fetch_add(1);
      if (index >= config_.games) break;
      GameOutcome outcome;
      if (!play(index, players, outcome)) break;  // stopped
      report(outcome);
    }
    for (auto& p : players) p->shut_down();
  }

  // Plays game `index`; false when the match stopped during it.
  bool play(int index, std::unique_ptr<Player> (&players)[2], GameOutcome& o) {
    o.index = index;
    // Games 2p and 2p+1 use opening p modulo the opening count, with A in seat 0 in the even game
    // and B in seat 0 in the odd one. Example: 3 openings and index 7 give opening 0 with B in
    // seat 0.
    o.opening = (index / 2) % static_cast<int>(openings_.size());
    o.a_first_seat = index % 2 == 0;
    o.game = openings_[static_cast<size_t>(o.opening)].game;
    o.opening_plies = o.game.ply();
    const int mode = o.game.mode();
    // who[seat]: the player (0 = A, 1 = B) in that seat.
    const int who[2] = {o.a_first_seat ? 0 : 1, o.a_first_seat ? 1 : 0};

    auto forfeit = [&](int player, int side, Ending ending, const std::string& why) {
      o.result = forfeit_result(mode, side);
      o.ending = ending;
      o.reason = valid_utf8(config_.players[player].name) + " forfeits: " + why;
    };

    for (int i = 0; i < 2; ++i) {
      // Mixes the game index and the player number into the match seed, so each player of each
      // game gets its own seed, whichever worker plays it.
      uint64_t seed = config_.seed ^ ((static_cast<uint64_t>(index) << 1 | static_cast<uint64_t>(i)) *
                                      0x9E3779B97F4A7C15ull);
      players[i]->set_seed(seed);
      std::string error;
      if (!players[i]->new_game(config_.near_jump, error)) {
        // A player that cannot start a game loses it, on the side it had.
        const int seat = who[0] == i ? 0 : 1;
        // Uses side 2 for seat 0, and side 1, or 4 in 2v2, for seat 1, which forfeit_result turns
        // into the other seat's win. If player 0 fails, player 1 is not started for this game.
        const int side = mode == MODE_2V2 ? (seat == 0 ? 2 : 4) : (seat == 0 ? 2 : 1);
        forfeit(i, side, Ending::Crash, "cannot start the game: " + error);
        finish(o);
        return true;
      }
    }

    while (true) {
      if (o.game.over()) {
        o.result = o.game.result();
        // A draw from the rules is taken to be a threefold repetition.
        o.ending = o.result == Result::Draw ? Ending::Repetition : Ending::Result;
        o.reason = o.result == Result::Draw ? "threefold repetition" : std::string(result_text(o.result)) + " wins";
        break;
      }
      // The cap counts only the plies played after the opening.
      if (o.game.ply() - o.opening_plies >= config_.max_plies) {
        std::string why;
        o.result = adjudicate(o.game, why);
        o.ending = Ending::MoveCap;
        o.reason = "move cap " + std::to_string(config_.max_plies) + ": " + why;
        break;
      }
      // Checked before each move, so an SPRT stop abandons games in progress; returning false
      // keeps this game out of the summary.
      if (stop_.load()) return false;
      const int side = o.game.side_to_move();
      const int player = who[seat_of(mode, side)];
      MoveReply reply = players[player]->choose(o.game, limits_[player]);
      {
        // The totals are shared by all workers. Depth, nodes and engine time are summed only for
        // replies that reported a depth or a time, and reported counts those replies.
        std::lock_guard lock(mutex_);
        PlayerTotals& t = summary_.totals[player];
        ++t.moves;
        t.elapsed_ms += reply.elapsed_ms;
        if (reply.depth > 0 || reply.engine_time_ms >= 0) {
          ++t.reported;
          t.depth_sum += static_cast<uint64_t>(reply.depth);
          t.nodes += reply.nodes;
          t.engine_time_ms += std::max<int64_t>(reply.engine_time_ms, 0);
        }
      }
      if (reply.status == MoveReply::Status::Crash) {
        forfeit(player, side, Ending::Crash, reply.detail);
        break;
      }
      if (reply.status == MoveReply::Status::Timeout) {
        forfeit(player, side, Ending::Timeout, reply.detail);
        break;
      }
      if (reply.status == MoveReply::Status::BadReply) {
        forfeit(player, side, Ending::Illegal, reply.detail);
        break;
      }
      Refusal r;
      if (reply.move.pass) {
        r = o.game.pass();
      } else {
        // cells[0] is the start cell and the rest is the path, the layout BuiltinPlayer builds.
        std::vector<int8_t> path(reply.move.cells.begin() + 1, reply.move.cells.end());
        r = o.game.play_path(reply.move.cells[0], path);
      }
      if (r != Refusal::None) {
        forfeit(player, side, Ending::Illegal,
                "illegal move " + quoted_input(path_text(reply.move)) + " for player " + std::to_string(side) + ": " +
                    refusal_text(r));
        break;
      }
    }
    finish(o);
    return true;
  }

  // a_score is A's score: 0.5 when no seat wins, otherwise 1 or 0 by whether A sat in the winning
  // seat. Example: A in seat 1 with a Red win gives 1.0.
  void finish(GameOutcome& o) {
    const int seat = winning_seat(o.result);
    const int a_seat = o.a_first_seat ? 0 : 1;
    o.a_score = seat < 0 ? 0.5 : seat == a_seat ? 1.0 : 0.0;
  }

  // Under the lock, counts the game for A and pairs it. The first finished game of a pair waits in
  // half_pairs_, and the second adds to it and counts the pair's points times two, which runs from
  // 0 to 4. Example: a win and a draw make 1.5, counted in pairs[3]. A pair with an unfinished
  // game is never counted.
  void report(const GameOutcome& o) {
    std::lock_guard lock(mutex_);
    MatchSummary& s = summary_;
    if (o.a_score == 1.0) ++s.wdl.wins;
    else if (o.a_score == 0.0) ++s.wdl.losses;
    else ++s.wdl.draws;
    ++s.endings[static_cast<int>(o.ending)];
    s.game_plies += static_cast<uint64_t>(o.game.ply() - o.opening_plies);
    const int pair = o.index / 2;
    auto it = half_pairs_.find(pair);
    if (it == half_pairs_.end()) {
      half_pairs_[pair] = o.a_score;
    } else {
      const double points = it->second + o.a_score;
      ++s.penta.pairs[static_cast<size_t>(std::lround(points * 2))];
      half_pairs_.erase(it);
    }

    const MatchConfig& c = config_;
    const std::string& a = c.players[0].name;
    const std::string& b = c.players[1].name;
    const int mode = o.game.mode();
    const std::string first = o.a_first_seat ? a : b, second = o.a_first_seat ? b : a;
    records_.write(o, c, first, second);

    // The LLR is recomputed after each game once any pair is complete. Only the first non-Continue
    // decision is kept and sets stop_, while later reports still update the LLR.
    if (c.sprt && s.penta.total() > 0) {
      s.llr = sprt_llr(s.penta.sample(), *c.sprt);
      SprtDecision d = sprt_decide(s.llr, *c.sprt);
      if (d != SprtDecision::Continue && !s.sprt_decision) {
        s.sprt_decision = d;
        s.stopped_by_sprt = true;
        stop_.store(true);
      }
    }
    // done_ counts games in the order they finish, so the printed number is a finish count, not
    // the game index.
    ++done_;
    if (!c.quiet) {
      std::string outcome = o.result == Result::Draw ? "draw" : std::string(result_text(o.result)) + " wins";
      const int plies = o.game.ply() - o.opening_plies;
      outcome += " after " + std::to_string(plies) + (plies == 1 ? " ply" : " plies");
      if (o.ending != Ending::Result) outcome += " (" + o.reason + ")";
      std::fprintf(out_, "game %d/%d (%s, %s %s, %s %s): %s | %s +%llu =%llu -%llu", done_, c.games,
                   openings_[static_cast<size_t>(o.opening)].label.c_str(), first.c_str(), side_name(mode, 0),
                   second.c_str(), side_name(mode, 1), outcome.c_str(), a.c_str(),
                   static_cast<unsigned long long>(s.wdl.wins), static_cast<unsigned long long>(s.wdl.draws),
                   static_cast<unsigned long long>(s.wdl.losses));
      if (c.sprt)
        std::fprintf(out_, " llr %.2f [%.2f, %.2f]", s.llr, sprt_lower_bound(*c.sprt), sprt_upper_bound(*c.sprt));
      std::fprintf(out_, "\n");
      std::fflush(out_);
    }
  }

  const MatchConfig& config_;
  const std::vector<Opening>& openings_;
  FILE* out_;
  MatchSummary& summary_;
  MoveLimits limits_[2];
  std::atomic<int> next_game_{0};
  std::atomic<bool> stop_{false};
  std::mutex mutex_;  // summary_, half_pairs_, records_, done_, out_
  std::map<int, double> half_pairs_;  // pair -> A's score in its first finished game
  RecordOut records_;
  int done_ = 0;
};

}  // namespace

// An empty opening list is refused because play takes the game index modulo the opening count.
bool run_match(const MatchConfig& config, const std::vector<Opening>& openings, FILE* out, MatchSummary& summary,
               std::string& error) {
  summary = MatchSummary{};
  if (openings.empty()) {
    error = "no openings";
    return false;
  }
  MatchRun run(config, openings, out, summary);
  return run.run(error);
}

// Prints the summary from A's view. Elo uses the pentanomial pairs when any pair is complete, and
// the game counts otherwise. With no games it stops after W/D/L, before any division by the game
// count.
void print_summary(const MatchConfig& config, const MatchSummary& s, FILE* out) {
  const std::string& a = config.players[0].name;
  const std::string& b = config.players[1].name;
  const uint64_t games = s.wdl.games();
  std::fprintf(out, "\nMatch %s vs %s: %llu games", a.c_str(), b.c_str(), static_cast<unsigned long long>(games));
  if (s.stopped_by_sprt) std::fprintf(out, " (stopped by SPRT)");
  std::fprintf(out, "\n");
  std::fprintf(out, "W/D/L (%s): %llu/%llu/%llu\n", a.c_str(), static_cast<unsigned long long>(s.wdl.wins),
               static_cast<unsigned long long>(s.wdl.draws), static_cast<unsigned long long>(s.wdl.losses));
  if (games == 0) return;
  const double points = static_cast<double>(s.wdl.wins) + 0.5 * static_cast<double>(s.wdl.draws);
  std::fprintf(out, "Score: %.1f/%llu = %.1f%%\n", points, static_cast<unsigned long long>(games),
               100.0 * points / static_cast<double>(games));
  const uint64_t pairs = s.penta.total();
  if (pairs > 0) {
    EloEstimate e = estimate_elo(s.penta.sample());
    std::fprintf(out, "Elo: %s [%s, %s] (95%%, pentanomial over %llu colour-swapped pairs)\n", elo_text(e.elo).c_str(),
                 elo_text(e.lower).c_str(), elo_text(e.upper).c_str(), static_cast<unsigned long long>(pairs));
    std::fprintf(out, "Pentanomial (pairs scoring 0, 1/2, 1, 3/2, 2 for %s): %llu %llu %llu %llu %llu\n", a.c_str(),
                 static_cast<unsigned long long>(s.penta.pairs[0]), static_cast<unsigned long long>(s.penta.pairs[1]),
                 static_cast<unsigned long long>(s.penta.pairs[2]), static_cast<unsigned long long>(s.penta.pairs[3]),
                 static_cast<unsigned long long>(s.penta.pairs[4]));
  } else {
    EloEstimate e = estimate_elo(s.wdl.sample());
    std::fprintf(out, "Elo: %s [%s, %s] (95%%, trinomial over %llu games)\n", elo_text(e.elo).c_str(),
                 elo_text(e.lower).c_str(), elo_text(e.upper).c_str(), static_cast<unsigned long long>(games));
  }
  if (config.sprt) {
    const SprtParams& p = *config.sprt;
    std::fprintf(out, "SPRT (elo0=%g elo1=%g alpha=%g beta=%g): LLR %.2f [%.2f, %.2f], %s\n", p.elo0, p.elo1, p.alpha,
                 p.beta, s.llr, sprt_lower_bound(p), sprt_upper_bound(p),
                 s.sprt_decision ? sprt_decision_text(*s.sprt_decision) : "no decision");
  }
  std::fprintf(out, "Endings:");
  for (int k = 0; k < ENDING_KINDS; ++k)
    std::fprintf(out, " %s %llu", ending_name(static_cast<Ending>(k)), static_cast<unsigned long long>(s.endings[k]));
  std::fprintf(out, "\nAverage game length: %.1f plies\n", static_cast<double>(s.game_plies) / static_cast<double>(games));
  for (int i = 0; i < 2; ++i) {
    const PlayerTotals& t = s.totals[i];
    // Per-move averages skip a player with no moves, and nodes/s needs a reported engine time.
    if (t.moves == 0) continue;
    std::fprintf(out, "%s: %llu moves, %.1f ms a move", config.players[i].name.c_str(),
                 static_cast<unsigned long long>(t.moves), static_cast<double>(t.elapsed_ms) / static_cast<double>(t.moves));
    if (t.reported > 0) {
      const double n = static_cast<double>(t.reported);
      std::fprintf(out, ", depth %.2f, %.0f nodes a move", static_cast<double>(t.depth_sum) / n,
                   static_cast<double>(t.nodes) / n);
      if (t.engine_time_ms > 0)
        std::fprintf(out, ", %.0f nodes/s", static_cast<double>(t.nodes) * 1000.0 / static_cast<double>(t.engine_time_ms));
    }
    std::fprintf(out, "\n");
  }
  std::fflush(out);
}

// Has each player search every opening to a fixed depth and compares the times, using the engine's
// reported time and otherwise the measured one. Each position's ratio is B over A, and the
// geometric mean is exp of the mean log ratio over positions where both times are positive.
// Example: 100 ms and 150 ms give 1.500. Any failed search ends the run with an error.
bool run_time_to_depth(const MatchConfig& config, const std::vector<Opening>& openings, int depth, FILE* out,
                       std::string& error) {
  std::unique_ptr<Player> players[2] = {make_player(config.players[0]), make_player(config.players[1])};
  MoveLimits limits;
  limits.depth = depth;
  // Without a match timeout, each search may take up to an hour.
  limits.timeout_ms = config.timeout_ms >= 0 ? static_cast<int>(config.timeout_ms) : 3600 * 1000;
  double total[2] = {0, 0}, log_ratio = 0;
  int counted = 0;
  for (size_t k = 0; k < openings.size(); ++k) {
    double ms[2];
    std::fprintf(out, "position %zu (%s, player %d to move):", k + 1, openings[k].label.c_str(),
                 openings[k].game.side_to_move());
    for (int i = 0; i < 2; ++i) {
      if (!players[i]->new_game(config.near_jump, error)) return false;
      MoveReply r = players[i]->choose(openings[k].game, limits);
      if (r.status != MoveReply::Status::Move) {
        error = config.players[i].name + " failed on position " + std::to_string(k + 1) + ": " + r.detail;
        return false;
      }
      ms[i] = static_cast<double>(r.engine_time_ms >= 0 ? r.engine_time_ms : r.elapsed_ms);
      total[i] += ms[i];
      std::fprintf(out, " %s %.0f ms depth %d nodes %llu,", config.players[i].name.c_str(), ms[i], r.depth,
                   static_cast<unsigned long long>(r.nodes));
    }
    if (ms[0] > 0 && ms[1] > 0) {
      log_ratio += std::log(ms[1] / ms[0]);
      ++counted;
      std::fprintf(out, " %s/%s %.3f\n", config.players[1].name.c_str(), config.players[0].name.c_str(), ms[1] / ms[0]);
    } else {
      std::fprintf(out, " ratio -\n");
    }
    std::fflush(out);
  }
  for (auto& p : players) p->shut_down();
  std::fprintf(out, "\nTime to depth %d: %s %.0f ms, %s %.0f ms in total; %s/%s %.3f (total), %.3f (geometric mean)\n",
               depth, config.players[0].name.c_str(), total[0], config.players[1].name.c_str(), total[1],
               config.players[1].name.c_str(), config.players[0].name.c_str(), total[0] > 0 ? total[1] / total[0] : 0.0,
               counted > 0 ? std::exp(log_ratio / counted) : 0.0);
  std::fflush(out);
  return true;
}

}  // namespace qingshi::cli
