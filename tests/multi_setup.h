// Positions of the multi-player tests.
#pragma once

#include "board/cells.h"
#include "board/rules.h"
#include "engine/engine.h"

namespace qingshi::test {

// `p` has nine pieces in its target and its tenth a step away from the last
// hole; the player after it has the same, so only moving first wins. The
// others stand in their corners (in the centre when that is p's target).
struct WinSetup {
  Board board{};
  int from = 0;
  int to = 0;
};

inline void place_nine_and_one(Board& b, int p, int& from, int& to) {
  const auto& target = start_cells[opposite_player(p)];
  for (int8_t c : target)
    for (int d = 0; d < 6 && to == 0; ++d) {
      const int n = cell_along(c, d, 1);
      if (n != 0 && cell_zone[n] == ZONE_CENTRE && b[n] == 0) {
        to = c;
        from = n;
      }
    }
  for (int8_t c : target) b[c] = static_cast<int8_t>(c == to ? 0 : p);
  b[from] = static_cast<int8_t>(p);
}

inline WinSetup two_about_to_win(int mode, int p) {
  WinSetup s;
  const int q = player_after(mode, p);
  int qf = 0, qt = 0;
  place_nine_and_one(s.board, p, s.from, s.to);
  place_nine_and_one(s.board, q, qf, qt);
  int centre = 1;
  for (int r = 1; r <= 6; ++r) {
    if (!plays_in(mode, r) || r == p || r == q) continue;
    const bool corner_taken = r == opposite_player(p) || r == opposite_player(q);
    for (int8_t c : start_cells[r]) {
      int cell = c;
      if (corner_taken) {  // r's corner is p's or q's target
        while (cell_zone[centre] != ZONE_CENTRE || s.board[centre] != 0 || centre == CENTRE_CELL) ++centre;
        cell = centre;
      }
      s.board[cell] = static_cast<int8_t>(r);
    }
  }
  return s;
}

// The game for the engine: `board` in `mode`, `side` to move, the position
// itself its history.
inline EngineGame multi_game(int mode, int side, const Board& board) {
  EngineGame g;
  g.mode = mode;
  g.board = board;
  g.side_to_move = side;
  g.history = {Engine::position_key(board, side, mode)};
  return g;
}

}  // namespace qingshi::test
