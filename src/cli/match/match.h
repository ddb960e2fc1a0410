// A match between two players: games from openings, each played twice with
// the sides swapped, several at a time, every move checked by the game
// model; the results as W/D/L, Elo and SPRT.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "cli/match/openings.h"
#include "cli/match/player.h"
#include "cli/sprt.h"
#include "game/game.h"

namespace qingshi::cli {

struct MatchConfig {
  PlayerSpec players[2];  // A and B; results are A's
  // 3p, 4p and 6p: the engines after A and B (up to six in all), every one
  // in every seat over the games.
  std::vector<PlayerSpec> more_players;
  int mode = MODE_1V1;
  bool near_jump = false;
  MoveLimits limits;          // the match's; a player's own limits win
  int64_t timeout_ms = -1;    // -1: movetime * 2 + 1000 ms, or 60 s without a movetime
  int games = 2;              // even: each opening twice
  int concurrency = 1;
  int max_plies = 400;        // plies after the opening; then adjudicated
  uint64_t seed = 1;          // with the game number, seeds the random player
  std::optional<SprtParams> sprt;
  std::string records_dir;    // empty: no records; else one .qsg file a game
  bool quiet = false;         // no line per game
};

// How a game ended.
enum class Ending : uint8_t {
  Result,      // a player or team finished
  Repetition,  // threefold repetition: a draw
  MoveCap,     // adjudicated by progress at the move cap
  Illegal,     // a move the game model refused, or a reply that is not a move
  Crash,       // the engine exited, or could not start the game
  Timeout,     // no move within the time allowed
};
constexpr int ENDING_KINDS = 6;
const char* ending_name(Ending e);  // "result", "repetition", "cap", "illegal", "crash", "timeout"

struct GameOutcome {
  int index = 0;            // game number from 0; games 2k and 2k+1 share opening k
  int opening = 0;
  bool a_first_seat = true; // A plays player 2 / team 1 (the side that moves first from the start)
  Game game;                // opening moves and the moves played
  int opening_plies = 0;
  Result result = Result::None;  // the game's result, adjudicated or by forfeit included
  Ending ending = Ending::Result;
  std::string reason;       // one line: how it ended
  double a_score = 0.5;     // 1 win, 1/2 draw, 0 loss, for A
};

// The adjudication at the move cap: the side (1v1) or team (2v2) with more
// pieces in its target triangle wins; when equal, the larger progress sum
// (each piece's worth from the base progress table of the mode and rule,
// seen from its owner's start); when equal again, a draw.
Result adjudicate(const Game& game, std::string& reason);

struct PlayerTotals {
  uint64_t moves = 0;
  int64_t elapsed_ms = 0;      // wall time waiting for moves
  int64_t engine_time_ms = 0;  // as the engine reported it
  uint64_t depth_sum = 0;
  uint64_t nodes = 0;
  uint64_t reported = 0;       // moves with an info line
};

struct MatchSummary {
  Trinomial wdl;
  Pentanomial penta;
  uint64_t endings[ENDING_KINDS]{};
  uint64_t game_plies = 0;
  PlayerTotals totals[2];
  std::optional<SprtDecision> sprt_decision;
  double llr = 0;
  bool stopped_by_sprt = false;
};

// Plays the match from `openings` (used in order, cycled), printing a line
// per game and the summary to `out`. Returns false with `error` set when a
// player cannot start or the records file cannot be written.
bool run_match(const MatchConfig& config, const std::vector<Opening>& openings, FILE* out, MatchSummary& summary,
               std::string& error);

// Prints the W/D/L, score, Elo with its interval, SPRT and endings.
void print_summary(const MatchConfig& config, const MatchSummary& summary, FILE* out);

// ---- 3p, 4p and 6p -------------------------------------------------------------

// The engines of a 3p, 4p or 6p match in order: A, B, then more_players.
std::vector<PlayerSpec> match_players(const MatchConfig& config);

// The engine (index in match_players) in seat `seat` (0: the first player
// of the mode's turn order) of game `index`, with `engines` engines: game
// k*b + r of block b turns the seats by r, and every other block runs the
// engines the other way round, so that each engine sits in each seat once
// in every `engines` games and three engines meet in all six seatings.
int seated_engine(int index, int seat, int engines);

// How each engine of a 3p, 4p or 6p match fared.
struct EngineTally {
  uint64_t games = 0;  // games it sat in
  uint64_t wins = 0;
  uint64_t draws = 0;
  PlayerTotals totals;
};

struct MultiSummary {
  std::vector<EngineTally> engines;
  uint64_t games = 0;
  uint64_t endings[ENDING_KINDS]{};
  uint64_t game_plies = 0;
};

// A 95% Wilson score interval of `wins` in `games`, as fractions.
void wilson_interval(uint64_t wins, uint64_t games, double& lower, double& upper);

// The adjudication of a 3p, 4p or 6p game at the move cap: the player with
// the most pieces in its target wins, then the larger progress sum, else a
// draw; `out` (0: none) leaves a forfeiting player out.
Result adjudicate_players(const Game& game, int out, std::string& reason);

// Plays a 3p, 4p or 6p match: games from `openings` (each for 2 * engines
// games, cycled), the engines seated by seated_engine. Prints a line per
// game unless quiet; false with `error` as run_match.
bool run_multi_match(const MatchConfig& config, const std::vector<Opening>& openings, FILE* out,
                     MultiSummary& summary, std::string& error);

// Each engine's wins with their 95% interval, the draws, the endings.
void print_multi_summary(const MatchConfig& config, const MultiSummary& summary, FILE* out);

// Time to depth: every engine player searches every opening position to
// `depth` from a fresh game; prints each time and the ratio of B's total
// to A's. False with `error` when a player cannot start or fails a search.
bool run_time_to_depth(const MatchConfig& config, const std::vector<Opening>& openings, int depth, FILE* out,
                       std::string& error);

}  // namespace qingshi::cli
