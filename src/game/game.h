// The game model: board, side to move, mode, jump rule, the move list with
// jump paths, the result, undo and redo. No Qt.
//
// Every move of a game goes through one entry point (play, play_path, pass,
// free_move) that checks it against the rules in force. The model keeps the
// position after every ply, so undo, redo and going to a ply are cheap and
// exact; a new move at an earlier ply drops the moves that could be redone.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "board/cells.h"
#include "board/rules.h"

namespace qingshi {

// The modes (MODE_1V1, MODE_2V2, MODE_3P, MODE_4P, MODE_6P), their players
// and turn order are the board's (board/cells.h).

// "1v1", "2v2", "3p", "4p", "6p"; "?" for a value that is no mode.
const char* mode_name(int mode);
// The mode of such a name, or 0.
int parse_mode(std::string_view name);

constexpr int team_of(int player) {
  return (player + 1) / 2;
}

// Red, Blue, Green, Orange, Purple and Yellow: player 1..6 has won.
enum class Result : uint8_t { None, Red, Blue, Team1, Team2, Draw, Green, Orange, Purple, Yellow };

// The result "player 1..6 has won".
constexpr Result win_of(int player) {
  constexpr Result WINS[7] = {Result::None,   Result::Red,    Result::Blue,  Result::Green,
                              Result::Orange, Result::Purple, Result::Yellow};
  return player >= 1 && player <= 6 ? WINS[player] : Result::None;
}
// The player a result names as the winner, or 0 (no result, a draw, a team).
constexpr int winner_of(Result r) {
  for (int p = 1; p <= 6; ++p)
    if (win_of(p) == r) return p;
  return 0;
}

// A player has finished when its ten pieces fill its target triangle, or when
// every hole of the target is occupied and at least one holds its own piece
// (blocking the target does not stop a player from finishing).
bool has_finished(const Board& board, int player);
// The same in game `mode`: in 3p, 4p and 6p a full target that does not hold
// ten own pieces finishes only once the player has left its start triangle
// (the targets start full of the opposite players' pieces).
bool has_finished(const Board& board, int player, int mode);

// The result of a position in `mode` after `last_mover` moved: in 1v1, 3p,
// 4p and 6p the player that has finished (has_finished in `mode`) wins (the last mover when it has,
// else the first that has in turn order after it: a move into one's own
// start triangle can complete another's blocked target); 2v2, the team whose
// two players have both finished (the last mover's team when both teams
// have). Finishing is judged on the position alone. Repetition is the game's.
Result result_of(const Board& board, int mode, int last_mover);

// The player who moved just before `side` in the plain turn order of `mode`
// (the player whose player_after is `side`).
int player_before(int mode, int side);

// The side to move after `mover` in `mode`: the next player in turn order,
// skipping in 2v2 the players that have finished on `board`.
int side_after(const Board& board, int mode, int mover);

// The holes a piece on `from` lands on when it moves to `to` under the rule:
// the step {to}, or one shortest chain of single jumps (the starting hole
// counts as occupied and is never jumped; no hole is entered twice; the
// holes between may be holes where the piece may not stop). Empty when `to`
// is not a legal destination of the piece on `from`.
std::vector<int8_t> shortest_path(const Board& board, bool near_jump, int from, int to);

// The single jump from `at` in direction `d` (0..5) for the piece that
// started on `from`: its landing hole, or 0 when there is none. Far-jump:
// over the nearest piece at distance 1..6 with the holes before it and as
// many behind it empty; near-jump: distance 1 only.
int jump_landing(const Board& board, bool near_jump, int from, int at, int d);

enum class MoveKind : uint8_t {
  Normal,  // a step or a chain of jumps by the rules
  Pass,    // the side to move passes
  Free,    // edit mode: any piece to any empty hole
};

struct GameMove {
  MoveKind kind = MoveKind::Normal;
  int8_t player = 0;          // who moved: the owner of the piece, or the side that passed
  int8_t from = 0;            // 0 for a pass
  std::vector<int8_t> path;   // holes landed on, in order, the destination last; empty for a pass
  int to() const { return path.empty() ? 0 : path.back(); }
  friend bool operator==(const GameMove&, const GameMove&) = default;
};

// Why a move was refused.
enum class Refusal : uint8_t {
  None,
  GameOver,      // the game has a result
  NotACell,      // a cell outside 1..121
  NoPiece,       // nothing on the from-cell
  NotYourTurn,   // the piece is not the side to move's
  Occupied,      // the destination holds a piece
  NotLegal,      // not a legal destination of the piece under the rule in force
  BadPath,       // a hop of the path is not a jump (or a step in a longer path)
};
// A short English description, for messages ("not a legal destination").
const char* refusal_text(Refusal r);

class Game {
 public:
  // The 1v1 start layout under the far-jump rule, player 2 to move.
  Game();

  // A fresh game of `mode` from its start layout, player 2 to move. The
  // jump rule stays. A value that is no mode starts a 1v1 game.
  void new_game(int mode);
  // A fresh game from `board` with `side` to move. The mode is the one of
  // the players present: 1v1 (players 1 and 2), 2v2 (1 to 4), 3p (2, 3 and
  // 6) or 6p (all six). Refused (false, `error` set, nothing changed) unless
  // every value is 0..6, cells 0 and 122..127 are empty, each player of the
  // mode has 10 pieces and no other player has any, and `side` is a player
  // of the mode. A finished position starts with its result; in 2v2 a
  // `side` that has finished hands the turn on as in play.
  bool set_position(const Board& board, int side, std::string& error);
  // The same in a given mode (the way to set up a 4p game), or, with mode 0,
  // the mode of the pieces.
  bool set_position(const Board& board, int side, int mode, std::string& error);
  // Changes the jump rule. The history starts afresh from the current
  // position, since earlier moves may not be legal under the new rule.
  // Setting the rule already in force changes nothing.
  void set_near_jump(bool near_jump);

  bool near_jump() const { return near_jump_; }
  JumpRule rule() const { return jump_rule(near_jump_); }
  int mode() const { return mode_; }

  // The position at the current ply.
  const Board& board() const { return board_at(ply_); }
  int side_to_move() const { return side_at(ply_); }
  Result result() const { return result_at(ply_); }
  bool over() const { return result() != Result::None; }

  // The moves. Each returns Refusal::None when the move was played.
  // A move by the rules of the side to move; the path is one shortest chain.
  Refusal play(int from, int to);
  // A move given by its path (records, protocol): a single step, or hops
  // that are each one jump by the rule in force, ending on a legal
  // destination. The path is kept as given.
  Refusal play_path(int from, const std::vector<int8_t>& path);
  // The side to move passes.
  Refusal pass();
  // Edit mode: the piece on `from`, of any player, to any empty hole `to`.
  // Played also after the end; the turn passes from the piece's owner and the
  // result is worked out afresh.
  Refusal free_move(int from, int to);
  // What play(from, to) would answer, without playing.
  Refusal check(int from, int to) const;
  // The path play(from, to) would record: one shortest chain of jumps, or
  // the step. Empty when the piece on `from` cannot move to `to` under the
  // rule in force (the turn and the result are not looked at).
  std::vector<int8_t> path_of(int from, int to) const;
  // The moves by the rules of the side to move, pieces in cell order and
  // each piece's destinations in the rules' order, each with the path
  // play(from, to) would record. Empty when the game is over or the side has
  // no move (it may then only pass).
  std::vector<GameMove> legal_moves() const;

  // History. moves()[0, ply()) are on the board; moves()[ply(), end) can be
  // redone.
  const std::vector<GameMove>& moves() const { return moves_; }
  int ply() const { return ply_; }
  bool can_undo() const { return ply_ > 0; }
  bool can_redo() const { return ply_ < static_cast<int>(moves_.size()); }
  bool undo();
  bool redo();
  // Undoes or redoes to `ply` (0 .. moves().size()).
  void go_to_ply(int ply);

  // The position before any move of the history, and after each ply.
  const Board& board_at(int ply) const { return snapshots_[static_cast<size_t>(ply)].board; }
  int side_at(int ply) const { return snapshots_[static_cast<size_t>(ply)].side; }
  Result result_at(int ply) const { return snapshots_[static_cast<size_t>(ply)].result; }
  // The history began at the mode's start layout with player 2 to move.
  bool from_start_layout() const;

  // Same rule, mode, moves, positions and current ply.
  bool operator==(const Game& other) const;

 private:
  struct Snapshot {
    Board board{};
    int side = 2;
    Result result = Result::None;
    uint64_t key = 0;  // hash of board and side, for the repetition count
    bool operator==(const Snapshot&) const = default;
  };
  // Appends `move`, by `mover`, leading to `board`; works out the side to
  // move and the result, and drops what could be redone.
  void push(GameMove move, const Board& board, int mover);
  void reset_history(const Board& board, int side);
  // Drops the snapshots and moves after the current ply.
  void truncate();
  // The position of `s` occurs at least twice in snapshots_.
  bool seen_twice(const Snapshot& s) const;

  int mode_ = MODE_1V1;
  bool near_jump_ = false;
  std::vector<GameMove> moves_;
  std::vector<Snapshot> snapshots_;  // snapshots_[k]: after k plies; always moves_.size() + 1 of them
  int ply_ = 0;
  // key -> the plies whose snapshot has it, ascending; covers all of snapshots_.
  std::unordered_map<uint64_t, std::vector<int>> plies_by_key_;
};

// "red", "blue", "green", "orange", "purple", "yellow", "team1", "team2",
// "draw", or "*" for no result.
const char* result_text(Result r);

}  // namespace qingshi
