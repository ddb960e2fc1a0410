// Working progress tables and the running sums.
#include "board/finish.h"
#include "board/progress_tables.h"
#include "engine/searcher.h"

namespace qingshi {

// Player 1's table comes from the base for the mode and rule; the others are derived from it in
// order: 3 from 1 through mirror_cell, 2 from 1 and 4 from 3 read at cell 122 - c, so cell 1 takes
// the value of cell 121.
void Searcher::set_rule(bool near_jump) {
  JumpRule rule = jump_rule(near_jump);
  legal_dests_12 = rule.legal_dests_12;
  legal_dests_34 = rule.legal_dests_34;
  far_rule_ = !near_jump;

  const CellTable& base = base_progress(game_mode_, near_jump);
  for (int c = 1; c <= NUM_CELLS; ++c) progress[1][c] = base[c];
  if (game_mode_ == 2)
    for (int c = 1; c <= NUM_CELLS; ++c) progress[3][c] = progress[1][mirror_cell[c]];
  for (int c = 1; c <= NUM_CELLS; ++c) progress[2][c] = progress[1][122 - c];
  if (game_mode_ == 2)
    for (int c = 1; c <= NUM_CELLS; ++c) progress[4][c] = progress[3][122 - c];

  // Stored scores were computed with the old tables and moves, so they are dropped.
  tt_clear();
}

void Searcher::compute_sums() {
  for (int p = 1; p <= 2; ++p) {
    const CellTable& prog = progress[p];
    int sum = 0;
    // The rearmost value is the minimum over all ten slots, seeded with slot 0; only players 1 and
    // 2 are summed.
    int rear = prog[piece_list[p][0]];
    for (int i = 0; i < 10; ++i) {
      int v = prog[piece_list[p][i]];
      sum += v;
      if (v < rear) rear = v;
    }
    piece_sum[p] = sum;
    rear_value[p] = rear;
  }
}

bool Searcher::player_finished(int player) const { return qingshi::player_finished(board, player); }

bool Searcher::side_has_won(int side) const {
  if (game_mode_ != 2) return player_finished(side);
  // Teammates are 1 with 2 and 3 with 4 (side 3 gives 7 - 3 = 4); a 2v2 team has won only when
  // both of its players are finished.
  const int mate = side <= 2 ? 3 - side : 7 - side;
  return player_finished(side) && player_finished(mate);
}

}  // namespace qingshi
