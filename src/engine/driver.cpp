// find_move: iterative deepening over search_root, the limits and pondering.
#include <algorithm>
#include <cstdlib>

#include "engine/engine.h"

namespace qingshi {

int Engine::find_move(int side, int max_depth, uint32_t time_ms, Move& best) {
  SearchLimits limits;
  limits.max_depth = max_depth;
  limits.time_ms = time_ms;
  return find_move(side, limits, best);
}

int Engine::find_move(int side, const SearchLimits& limits, Move& best) {
  const int max_depth = std::clamp(limits.max_depth, 1, MAX_SEARCH_DEPTH);
  bool ponder = limits.ponder;
  int result = 0;
  hint_move = Move{};
  node_count = 0;
  next_check_ = 0;
  max_nodes_ = limits.max_nodes;
  completed_depth_ = -1;
  first_root_move_ = Move{};
  int n = 1;

  const uint32_t start = clock_();
  search_start.store(start, std::memory_order_relaxed);
  deadline.store(start + limits.time_ms, std::memory_order_relaxed);
  infinite_.store(limits.infinite || limits.ponder, std::memory_order_relaxed);

  Move move{};
  ponder_move.from = 0;
  const bool valid_side = game_mode_ == 2 ? side >= 1 && side <= 4 : side == 1 || side == 2;
  if (!valid_side) {
    best = move;
    return 0;
  }
  if (side_has_won(side)) {
    best = move;
    return WIN_SCORE;
  }
  far_rule_ = legal_dests_12 == legal_dests_far_12;

  // Start from a stored exact result of this position.
  compute_position_key(side);
  if (const TTEntry* e = tt_probe()) {
    if (e->exact() && std::abs(e->lower) < 530 && playable(side, e->from, e->to)) {
      move = Move{e->from, e->to};
      result = e->lower;
      n = (e->depth + 1) | 1;  // the smallest odd number above the stored depth
      completed_depth_ = e->depth;
      show_best_line(e->from, e->to, e->depth, e->lower);
    }
  }
  if (ponder) --n;
  bool pushed_history = false;
  // Until a move is in hand the limits wait: the first iteration is cheap.
  limits_armed_ = move.from != 0;

  while (n <= max_depth) {
    if (ponder && n >= 10) {
      // Play the predicted move and prepare the reply to it.
      ponder = false;
      if (move.from == 0) break;  // nothing predicted: nothing to prepare
      board[move.from] = 0;
      board[move.to] = static_cast<int8_t>(side);
      side = game_mode_ == 2 ? next_player[side] : 3 - side;
      load_position(board.data());
      --n;
      ponder_move = move;
      compute_position_key(side);
      if (!history_.empty()) {
        history_.push_back(KeyPair{key_a, key_b});  // the predicted position, until the end
        pushed_history = true;
      }
      const TTEntry* e = game_mode_ == 2 ? nullptr : tt_probe();
      if (e && e->exact() && e->lower < 530 && playable(side, e->from, e->to)) {
        move = Move{e->from, e->to};
        result = e->lower;
        completed_depth_ = e->depth;
        show_best_line(e->from, e->to, e->depth, e->lower);
      } else {
        move = Move{};
        n = 1;
        limits_armed_ = false;
        completed_depth_ = -1;
      }
    }
    if (limits_armed_ && limits_reached()) break;
    int score = search_root(side, n, move);
    if (score == ABORT_SCORE) break;
    result = score;
    completed_depth_ = n;
    if (!limits_armed_ && move.from != 0) {
      limits_armed_ = true;
      next_check_ = node_count;  // the limits count from the next call on
    }
    if (score > 996 || score < -996) break;
    n += 2;
  }

  if (pushed_history) history_.pop_back();
  // Every root move filtered: the first one in root order.
  if (move.from == 0) move = first_root_move_;
  limits_armed_ = true;
  hint_move = Move{};
  best = move;
  return result;
}

}  // namespace qingshi
