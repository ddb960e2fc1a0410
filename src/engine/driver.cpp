// find_move: iterative deepening over search_root, the clock and pondering.
#include <cstdlib>

#include "engine/engine.h"

namespace qingshi {

int Engine::find_move(int side, int max_depth, uint32_t time_ms, Move& best) {
  bool ponder = time_ms == PONDER_TIME;
  int result = 0;
  hint_move = Move{};
  node_count = 0;
  completed_depth_ = -1;
  int n = 1;
  if (max_depth > MAX_SEARCH_DEPTH) max_depth = MAX_SEARCH_DEPTH;

  search_start = clock_();
  uint32_t limit = search_start + time_ms;
  if (limit == 0) limit = 1;  // 0 is the stop signal; one millisecond more
  deadline.store(limit, std::memory_order_relaxed);

  Move move{};
  ponder_move.from = 0;
  const bool valid_side = game_mode_ == 2 ? side >= 1 && side <= 4 : side == 1 || side == 2;
  if (!valid_side) {
    best = move;
    return 0;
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
      const TTEntry* e = game_mode_ == 2 ? nullptr : tt_probe();
      if (e && e->exact() && e->lower < 530 && playable(side, e->from, e->to)) {
        move = Move{e->from, e->to};
        result = e->lower;
        show_best_line(e->from, e->to, e->depth, e->lower);
      } else {
        move = Move{};
        n = 1;
      }
      completed_depth_ = -1;
    }
    int score = search_root(side, n, move);
    if (score == ABORT_SCORE) break;
    result = score;
    completed_depth_ = n;
    if (score > 996 || score < -996) break;
    n += 2;
  }

  hint_move = Move{};
  best = move;
  return result;
}

}  // namespace qingshi
