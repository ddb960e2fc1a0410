// The players of a match: an engine program speaking the engine protocol, or
// a built-in player (greedy, random, first).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cli/protocol.h"

namespace qingshi {
class Game;
}

namespace qingshi::cli {

// How one side of a match is played, from `--engine key=value ...`.
struct PlayerSpec {
  std::string name;
  std::string builtin;                // "greedy", "random", "first"; empty for an engine program
  std::vector<std::string> argv;      // the engine program and its arguments
  std::vector<std::pair<std::string, std::string>> options;  // sent as setoption
  int64_t movetime_ms = -1;           // per-player limits; -1 / 0: the match's
  int depth = 0;
  uint64_t nodes = 0;
};

// Parses the words after `--engine` (key=value each): cmd=, builtin=,
// name=, option.NAME=VALUE, movetime=, depth=, nodes=.
bool parse_player_spec(const std::vector<std::string>& words, PlayerSpec& spec, std::string& error);

// The limits of one move.
struct MoveLimits {
  int64_t movetime_ms = -1;  // -1: none
  int depth = 0;             // 0: none
  uint64_t nodes = 0;        // 0: none
  int timeout_ms = 0;        // the answer must come within this
};

struct MoveReply {
  enum class Status : uint8_t { Move, Crash, Timeout, BadReply };
  Status status = Status::Move;
  PathMove move;            // Status::Move: the move as the player gave it
  std::string detail;       // what went wrong, or the reply text
  int64_t elapsed_ms = 0;   // wall time from the request to the answer
  // From the player's last `info` line before the answer (0: none).
  int depth = 0;
  uint64_t nodes = 0;
  int64_t engine_time_ms = -1;
};

class Player {
 public:
  virtual ~Player() = default;
  const std::string& name() const { return name_; }
  // Readies the player for a new game under the rule; false with `error`
  // set when it cannot play (did not start, did not answer).
  virtual bool new_game(bool near_jump, std::string& error) = 0;
  // The move of the side to move in `game`.
  virtual MoveReply choose(const Game& game, const MoveLimits& limits) = 0;
  // Ends the player (quit, close) before it is destroyed.
  virtual void shut_down() {}
  // Seeds a player that draws random numbers; the match gives every game
  // its own seed.
  virtual void set_seed(uint64_t) {}
  // The mode of the next games: an engine of a 3p, 4p or 6p match gets
  // `setoption name Mode` before its next game.
  virtual void set_mode(int) {}

 protected:
  std::string name_;
};

std::unique_ptr<Player> make_player(const PlayerSpec& spec);

// The `position` line that sets up `game` (its start and every move so far).
std::string position_command(const Game& game);

// The built-in choices, for the tests and the random openings: (from, to)
// of the side to move, from 0 when it has no legal move.
struct FromTo {
  int from = 0, to = 0;
};
FromTo greedy_move(const Game& game);
FromTo first_move(const Game& game);
// The k-th of all legal moves in cell order, k taken from `rng` uniformly.
FromTo random_move(const Game& game, uint64_t& rng);
// The number of the side's legal moves (from, to) in the game.
int count_moves(const Game& game);
// A 64-bit step of a small fast generator (splitmix64).
uint64_t next_random(uint64_t& state);

// The worth of `cell` to `player` under the mode and rule: the base
// progress table seen from the player's start triangle (in 3p, 4p and 6p the
// 1v1 table turned to the player's corner).
int progress_of(int mode, bool near_jump, int player, int cell);

}  // namespace qingshi::cli
