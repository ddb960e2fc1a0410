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

// `player` has finished in game `mode`. In the 3p, 4p and 6p games the
// targets start full of the opposite player's pieces, so a full target
// counts only once `player` has no piece left in its own start triangle;
// ten own pieces in the target always finish. 1v1 and 2v2: player_finished.
inline bool player_finished_in(const Board& board, int player, int mode) {
  if (!player_finished(board, player)) return false;
  if (mode == MODE_1V1 || mode == MODE_2V2) return true;
  int own_in_target = 0;
  for (int8_t c : start_cells[target_owner(player)]) own_in_target += board[c] == player;
  if (own_in_target == 10) return true;
  for (int8_t c : start_cells[player])
    if (board[c] == player) return false;
  return true;
}

}  // namespace qingshi
