// Targets and the finished test, shared by the game model and the engine.
#pragma once

#include "board/cells.h"

namespace qingshi {

// Whose start triangle is the target of `player` (1..6): the player opposite.
constexpr int target_owner(int player) { return opposite_player(player); }

// `player` (1..6) has finished: every hole of its target is occupied and at
// least one by its own piece (the others may only be pieces that never left
// home). False for any other player number.
inline bool player_finished(const Board& board, int player) {
  if (player < 1 || player > 6) return false;
  bool own = false;
  for (int8_t c : start_cells[target_owner(player)]) {
    if (board[c] == 0) return false;
    own = own || board[c] == player;
  }
  return own;
}

}  // namespace qingshi
