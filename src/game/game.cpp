/*
 * Implements the game model: helpers for modes, results, turn order and jump chains, and Game,
 * which keeps one Snapshot per ply (board, side, result, hash) beside the moves. Each move entry
 * point checks the move and builds the next board for push. push drops the plies that could be
 * redone, works out side and result, counts repetitions through plies_by_key_ and appends. Undo,
 * redo and go_to_ply only move ply_. reset_history restarts for new_game, set_position and a rule
 * change; snapshots_ always holds moves_.size() + 1 entries, and plies_by_key_ indexes exactly
 * those.
 */
#include "game/game.h"

#include <algorithm>

#include "board/finish.h"
#include "util/text.h"

namespace qingshi {

namespace {

bool is_cell(int c) { return c >= 1 && c <= NUM_CELLS; }

// A piece on `from` reaches `to` with one step.
bool is_step(int from, int to) {
  for (int d = 0; d < 6; ++d)
    if (cell_along(from, d, 1) == to) return true;
  return false;
}

// FNV-1a over the cells and the side: equal positions get equal keys.
uint64_t position_key(const Board& board, int side) {
  uint64_t h = 14695981039346656037ull;
  auto mix = [&h](uint8_t byte) {
    h ^= byte;
    h *= 1099511628211ull;
  };
  // Only holes are hashed, and the side is mixed in last, so the same board with another side to
  // move gets another key.
  for (int c = 1; c <= NUM_CELLS; ++c) mix(static_cast<uint8_t>(board[c]));
  mix(static_cast<uint8_t>(side));
  return h;
}

// The mode whose players are exactly those of `present` (bit p for player
// p), or 0; four players are the 2v2 game unless said otherwise.
int mode_of_players(unsigned present) {
  // MODE_4P is left out, so players 1 to 4 map to the 2v2 game; a 4p game needs an explicit mode.
  for (int mode : {MODE_1V1, MODE_2V2, MODE_3P, MODE_6P})
    if (mode_players(mode) == present) return mode;
  return 0;
}

}  // namespace

const char* mode_name(int mode) {
  switch (mode) {
    case MODE_1V1: return "1v1";
    case MODE_2V2: return "2v2";
    case MODE_3P: return "3p";
    case MODE_4P: return "4p";
    case MODE_6P: return "6p";
  }
  return "?";
}

int parse_mode(std::string_view name) {
  for (int mode : {MODE_1V1, MODE_2V2, MODE_3P, MODE_4P, MODE_6P})
    if (name == mode_name(mode)) return mode;
  return 0;
}

bool has_finished(const Board& board, int player) { return player_finished(board, player); }

bool has_finished(const Board& board, int player, int mode) { return player_finished_in(board, player, mode); }

Result result_of(const Board& board, int mode, int last_mover) {
  if (mode == MODE_2V2) {
    const bool team1 = has_finished(board, 1) && has_finished(board, 2);
    const bool team2 = has_finished(board, 3) && has_finished(board, 4);
    // team_of(3) = (3 + 1) / 2 = 2, so when both teams have finished and player 3 moved last,
    // Team2 wins.
    if (team1 && team2) return team_of(last_mover) == 2 ? Result::Team2 : Result::Team1;
    return team1 ? Result::Team1 : team2 ? Result::Team2 : Result::None;
  }
  // A move into one's own start triangle can complete another's blocked
  // target, so every player is looked at, the mover first.
  int p = plays_in(mode, last_mover) ? last_mover : player_after(mode, 1);
  for (int i = 0; i < player_count(mode); ++i, p = player_after(mode, p))
    if (has_finished(board, p, mode)) return win_of(p);
  return Result::None;
}

int player_before(int mode, int side) {
  for (int p = 1; p <= 6; ++p)
    if (plays_in(mode, p) && player_after(mode, p) == side) return p;
  return 0;
}

int side_after(const Board& board, int mode, int mover) {
  const int next = player_after(mode, mover);
  if (mode != MODE_2V2) return next;
  int p = next;
  // Tries next and the three after it, so the turn goes to the first 2v2 player still playing.
  for (int i = 0; i < 4; ++i, p = player_after(mode, p))
    if (!has_finished(board, p)) return p;
  return next;  // everyone has finished: the game has a result anyway
}

int jump_landing(const Board& board, bool near_jump, int from, int at, int d) {
  // The nearest piece at distance k is jumped, the k - 1 holes before it being empty by the loop.
  // The k holes behind it must exist and be empty, and the piece lands at 2k. Example: a piece at
  // distance 3 with holes 4 to 6 empty gives a landing at distance 6.
  const int reach = near_jump ? 1 : 6;
  for (int k = 1; k <= reach; ++k) {
    const int c = cell_along(at, d, k);
    if (c == 0) return 0;
    if (board[c] == 0) continue;
    // The board still shows the moving piece on from during a chain, so its hole blocks the line
    // instead of being jumped.
    if (c == from) return 0;  // the starting hole is never jumped
    for (int j = k + 1; j <= 2 * k; ++j) {
      const int e = cell_along(at, d, j);
      if (e == 0 || board[e] != 0) return 0;
    }
    return cell_along(at, d, 2 * k);
  }
  return 0;
}

std::vector<int8_t> shortest_path(const Board& board, bool near_jump, int from, int to) {
  if (!is_legal_move(jump_rule(near_jump), board, from, to)) return {};
  if (is_step(from, to)) return {static_cast<int8_t>(to)};
  // Breadth first over single jumps; the board does not change during a
  // chain, and the piece still counts on its starting hole.
  std::array<int8_t, TABLE_SIZE> came_from{};
  // Each hole is queued at most once, so TABLE_SIZE slots suffice. came_from 0 means unvisited,
  // since holes start at 1, and from marks itself.
  std::array<int8_t, TABLE_SIZE> queue{};
  int head = 0, tail = 0;
  came_from[from] = static_cast<int8_t>(from);
  queue[tail++] = static_cast<int8_t>(from);
  // Breadth first gives the fewest hops; the direction order picks among chains of equal length.
  while (head < tail && came_from[to] == 0) {
    const int at = queue[head++];
    for (int d = 0; d < 6; ++d) {
      const int land = jump_landing(board, near_jump, from, at, d);
      if (land == 0 || came_from[land] != 0) continue;
      came_from[land] = static_cast<int8_t>(at);
      queue[tail++] = static_cast<int8_t>(land);
    }
  }
  if (came_from[to] == 0) return {};  // a legal destination is always reached; kept for safety
  std::vector<int8_t> path;
  // With from 10, came_from[50] = 30 and came_from[30] = 10, the walk gives 50, 30, which the
  // reverse makes 30, 50.
  for (int c = to; c != from; c = came_from[c]) path.push_back(static_cast<int8_t>(c));
  std::reverse(path.begin(), path.end());
  return path;
}

const char* refusal_text(Refusal r) {
  switch (r) {
    case Refusal::None: return "played";
    case Refusal::GameOver: return "the game is over";
    case Refusal::NotACell: return "not a cell from 1 to 121";
    case Refusal::NoPiece: return "no piece on the starting hole";
    case Refusal::NotYourTurn: return "not a piece of the side to move";
    case Refusal::Occupied: return "the destination is occupied";
    case Refusal::NotLegal: return "not a legal destination";
    case Refusal::BadPath: return "a hop of the path is not a jump";
  }
  return "unknown";
}

const char* result_text(Result r) {
  switch (r) {
    case Result::None: return "*";
    case Result::Red: return "red";
    case Result::Blue: return "blue";
    case Result::Green: return "green";
    case Result::Orange: return "orange";
    case Result::Purple: return "purple";
    case Result::Yellow: return "yellow";
    case Result::Team1: return "team1";
    case Result::Team2: return "team2";
    case Result::Draw: return "draw";
  }
  return "*";
}

// ---- Game -------------------------------------------------------------------

Game::Game() { new_game(MODE_1V1); }

void Game::new_game(int mode) {
  mode_ = is_mode(mode) ? mode : MODE_1V1;
  reset_history(start_board(mode_), 2);
}

bool Game::set_position(const Board& board, int side, std::string& error) {
  return set_position(board, side, 0, error);
}

bool Game::set_position(const Board& board, int side, int mode, std::string& error) {
  if (mode != 0 && !is_mode(mode)) {
    error = "mode " + std::to_string(mode) + " is not a game mode";
    return false;
  }
  // count[0] also counts the non-hole cells. Each value is range-checked before it indexes count.
  int count[7] = {0, 0, 0, 0, 0, 0, 0};
  for (int c = 0; c < TABLE_SIZE; ++c) {
    const int v = board[c];
    if (v < 0 || v > 6) {
      error = "cell " + std::to_string(c) + " holds " + std::to_string(v) + ", not 0 to 6";
      return false;
    }
    if (v != 0 && !is_cell(c)) {
      error = "cell " + std::to_string(c) + " is not a hole but holds a piece";
      return false;
    }
    ++count[v];
  }
  if (mode == 0) {
    unsigned present = 0;
    for (int p = 1; p <= 6; ++p)
      if (count[p] > 0) present |= 1u << p;
    // Players 1, 2 and 3 fit no mode exactly. 2v2 contains them, so the count below reports player
    // 4 with 0 pieces, not 10.
    mode = mode_of_players(present);
    // Players 1 and 2 with some of the others: the smallest mode holding them
    // all, so that the count below names what is missing.
    if (mode == 0)
      for (int m : {MODE_1V1, MODE_2V2, MODE_3P, MODE_6P})
        if ((present & ~mode_players(m)) == 0) {
          mode = m;
          break;
        }
  }
  for (int p = 1; p <= 6; ++p) {
    const int expected = plays_in(mode, p) ? 10 : 0;
    if (count[p] != expected) {
      error = "player " + std::to_string(p) + " has " + std::to_string(count[p]) + " pieces, not " +
              std::to_string(expected);
      if (expected == 0) error += std::string(" in the ") + mode_name(mode) + " game";
      return false;
    }
  }
  if (!plays_in(mode, side)) {
    error = "side " + std::to_string(side) + " is not a player of the " + mode_name(mode) + " game";
    return false;
  }
  // Set before reset_history, which judges the result and the 2v2 hand-on by mode_.
  mode_ = mode;
  reset_history(board, side);
  return true;
}

void Game::set_near_jump(bool near_jump) {
  // Returning early keeps the history. A real change restarts it at the current ply, dropping both
  // earlier and redoable moves.
  if (near_jump == near_jump_) return;
  near_jump_ = near_jump;
  const Snapshot now = snapshots_[static_cast<size_t>(ply_)];
  reset_history(now.board, now.side);
}

void Game::reset_history(const Board& board, int side) {
  Snapshot s;
  s.board = board;
  // The result is judged as though the player before side had just moved.
  s.result = result_of(board, mode_, player_before(mode_, side));
  // A finished player of the 2v2 game hands its turn on at once.
  s.side = s.result == Result::None && mode_ == MODE_2V2 && has_finished(board, side)
               ? side_after(board, mode_, side)
               : side;
  s.key = position_key(board, s.side);
  moves_.clear();
  snapshots_.assign(1, s);
  plies_by_key_.clear();
  plies_by_key_[s.key].push_back(0);
  ply_ = 0;
}

void Game::truncate() {
  moves_.resize(static_cast<size_t>(ply_));
  while (snapshots_.size() > static_cast<size_t>(ply_) + 1) {
    // Snapshots leave from the back and each key's plies ascend, so pop_back removes exactly this
    // ply.
    auto it = plies_by_key_.find(snapshots_.back().key);
    it->second.pop_back();
    if (it->second.empty()) plies_by_key_.erase(it);
    snapshots_.pop_back();
  }
}

bool Game::seen_twice(const Snapshot& s) const {
  auto it = plies_by_key_.find(s.key);
  if (it == plies_by_key_.end()) return false;
  // Stops at the second: free moves after a draw may repeat a position
  // without end, and the count must stay cheap.
  int n = 0;
  for (int k : it->second) {
    const Snapshot& o = snapshots_[static_cast<size_t>(k)];
    // Keys are hashes, so board and side are compared as well, and a collision never counts.
    if (o.board == s.board && o.side == s.side && ++n == 2) return true;
  }
  return false;
}

void Game::push(GameMove move, const Board& board, int mover) {
  // Truncating first keeps redoable plies out of moves_ and out of the repetition count.
  truncate();
  Snapshot s;
  s.board = board;
  s.side = side_after(board, mode_, mover);
  s.key = position_key(board, s.side);
  s.result = result_of(board, mode_, mover);
  // A finish stands over a repetition; the third occurrence draws.
  if (s.result == Result::None && seen_twice(s)) s.result = Result::Draw;
  moves_.push_back(std::move(move));
  snapshots_.push_back(s);
  // Incremented first, so the ply recorded for the key is the index of the new snapshot.
  ++ply_;
  plies_by_key_[s.key].push_back(ply_);
}

Refusal Game::check(int from, int to) const {
  // The order fixes which refusal is reported: an opponent's piece aimed at an occupied hole gives
  // NotYourTurn.
  if (over()) return Refusal::GameOver;
  if (!is_cell(from) || !is_cell(to)) return Refusal::NotACell;
  const Board& b = board();
  if (b[from] == 0) return Refusal::NoPiece;
  if (b[from] != side_to_move()) return Refusal::NotYourTurn;
  if (b[to] != 0) return Refusal::Occupied;
  if (!legal_dests(rule(), b, from).contains(to)) return Refusal::NotLegal;
  return Refusal::None;
}

std::vector<int8_t> Game::path_of(int from, int to) const {
  if (!is_cell(from) || !is_cell(to)) return {};
  return shortest_path(board(), near_jump_, from, to);
}

Refusal Game::play(int from, int to) {
  const Refusal r = check(from, to);
  if (r != Refusal::None) return r;
  GameMove m;
  m.kind = MoveKind::Normal;
  m.player = static_cast<int8_t>(side_to_move());
  m.from = static_cast<int8_t>(from);
  // Taken on the board before the move. It is non-empty because check accepted to as legal.
  m.path = path_of(from, to);
  Board next = board();
  next[to] = next[from];
  next[from] = 0;
  push(std::move(m), next, side_to_move());
  return Refusal::None;
}

Refusal Game::play_path(int from, const std::vector<int8_t>& path) {
  if (over()) return Refusal::GameOver;
  if (path.empty()) return Refusal::BadPath;
  if (!is_cell(from)) return Refusal::NotACell;
  for (int8_t c : path)
    if (!is_cell(c)) return Refusal::NotACell;
  const int to = path.back();
  const Refusal r = check(from, to);
  if (r != Refusal::None) return r;
  const Board& b = board();
  // A lone step skips the jump test. Every other hop must be a jump, and since a jump lands at
  // least two holes away, a step inside a longer path fails.
  if (!(path.size() == 1 && is_step(from, to))) {
    // Each hop one jump; no hole entered twice, the starting hole included.
    std::array<bool, TABLE_SIZE> entered{};
    entered[from] = true;
    int at = from;
    for (int8_t next : path) {
      if (entered[next]) return Refusal::BadPath;
      entered[next] = true;
      bool jump = false;
      // b does not change along the chain, as in shortest_path, so from still blocks.
      for (int d = 0; d < 6 && !jump; ++d) jump = jump_landing(b, near_jump_, from, at, d) == next;
      if (!jump) return Refusal::BadPath;
      at = next;
    }
  }
  GameMove m;
  m.kind = MoveKind::Normal;
  m.player = static_cast<int8_t>(side_to_move());
  m.from = static_cast<int8_t>(from);
  m.path = path;
  Board next = b;
  next[to] = next[from];
  next[from] = 0;
  push(std::move(m), next, side_to_move());
  return Refusal::None;
}

Refusal Game::pass() {
  if (over()) return Refusal::GameOver;
  GameMove m;
  m.kind = MoveKind::Pass;
  m.player = static_cast<int8_t>(side_to_move());
  const Board b = board();
  // The board stays the same, but push still counts repetitions, so repeated passes can reach a
  // draw.
  push(std::move(m), b, side_to_move());
  return Refusal::None;
}

// There is no over() check, so edits work after the end. push works the result out afresh from the
// new board and may clear it.
Refusal Game::free_move(int from, int to) {
  if (!is_cell(from) || !is_cell(to)) return Refusal::NotACell;
  const Board& b = board();
  if (b[from] == 0) return Refusal::NoPiece;
  if (b[to] != 0) return Refusal::Occupied;
  const int owner = b[from];
  GameMove m;
  m.kind = MoveKind::Free;
  m.player = static_cast<int8_t>(owner);
  m.from = static_cast<int8_t>(from);
  m.path = {static_cast<int8_t>(to)};
  Board next = b;
  next[to] = next[from];
  next[from] = 0;
  // The turn passes from the piece's owner, not from the side to move.
  push(std::move(m), next, owner);
  return Refusal::None;
}

std::vector<GameMove> Game::legal_moves() const {
  std::vector<GameMove> moves;
  if (over()) return moves;
  const Board& b = board();
  const int side = side_to_move();
  for (int from = 1; from <= NUM_CELLS; ++from) {
    if (b[from] != side) continue;
    const DestList dests = legal_dests(rule(), b, from);
    for (int k = 0; k < dests.count; ++k) {
      GameMove m;
      m.player = static_cast<int8_t>(side);
      m.from = static_cast<int8_t>(from);
      m.path = shortest_path(b, near_jump_, from, dests.cells[k]);
      moves.push_back(std::move(m));
    }
  }
  return moves;
}

bool Game::undo() {
  if (!can_undo()) return false;
  --ply_;
  return true;
}

bool Game::redo() {
  if (!can_redo()) return false;
  ++ply_;
  return true;
}

void Game::go_to_ply(int ply) { ply_ = std::clamp(ply, 0, static_cast<int>(moves_.size())); }

// After a restart (new_game, set_position, set_near_jump) snapshots_[0] is the restart position,
// not the first position ever played.
bool Game::from_start_layout() const {
  return snapshots_[0].board == start_board(mode_) && snapshots_[0].side == 2;
}

bool Game::operator==(const Game& other) const {
  // plies_by_key_ is not compared because it is derived from snapshots_.
  return mode_ == other.mode_ && near_jump_ == other.near_jump_ && ply_ == other.ply_ &&
         moves_ == other.moves_ && snapshots_ == other.snapshots_;
}

}  // namespace qingshi
