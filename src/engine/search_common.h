// What the 1v1 and 2v2 searches share: the cut-probe depths, the score marks,
// the cells of each player's home and target, and the 2v2 move making.
// Internal to src/engine.
#pragma once

#include <array>

#include "board/finish.h"
#include "engine/searcher.h"

namespace qingshi {

// Depth of the reduced cut probe at a node of depth 6 and more; same parity
// as the node's depth, 0 (the static score) from 53 on.
constexpr int cut_probe_depth(int depth) {
  constexpr int8_t TABLE[22] = {0, 0, 0, 0, 0, 0, 2, 3, 4, 5, 4, 5, 6, 7, 6, 7, 6, 7, 8, 7, 8, 9};
  if (depth < 22) return TABLE[depth];
  if (depth <= 52) return (depth & 1) ? 9 : 8;
  return 0;
}

// The cut probe runs at nodes of this depth and more.
constexpr int CUT_PROBE_FROM = 6;
// A score above this is a win found in the search (WIN_SCORE less at most the
// losers' progress): the node stops looking.
constexpr int WIN_MARK = 8876;
// Scores beyond this are wins and losses: they are not stored in the table,
// and a root move with one ends the iteration.
constexpr int STORE_LIMIT = 5000;
// 1v1: a side whose pieces' progress sums to this has filled its target.
constexpr int WIN_SUM = 1060;
// A move that loses more progress than this is never tried.
constexpr int MAX_RETREAT = 15;
// The root searches the scout window from this depth on.
constexpr int ROOT_SCOUT_FROM = 6;

constexpr int mate_of(int p) {
  return p <= 2 ? 3 - p : 7 - p;
}

// home[p][c]: c is in p's start triangle; target[p][c]: c is in p's target.
struct PlayerCells {
  std::array<std::array<int8_t, TABLE_SIZE>, 5> home{};
  std::array<std::array<int8_t, TABLE_SIZE>, 5> target{};
};

constexpr PlayerCells build_player_cells() {
  PlayerCells t{};
  for (int p = 1; p <= 4; ++p) {
    for (int8_t c : start_cells[p]) t.home[p][c] = 1;
    for (int8_t c : start_cells[target_owner(p)]) t.target[p][c] = 1;
  }
  return t;
}

inline constexpr PlayerCells PLAYER_CELLS = build_player_cells();

// The last pieces (2v2): once a player has this many pieces in its target,
// each of its pieces outside is worth LAST_PIECE_REACH less its distance in
// steps to the nearest free hole of the target (nothing from that distance
// on). The rows next to the target are flat in the progress tables, so
// without it a last piece gains nothing by walking along them to the free
// hole, nor the pieces inside by making room, and a shallow search shuffles.
// Entering a hole (at least 52 points of progress) always outweighs what the
// pieces lose of it (at most 3 * 7).
constexpr int LAST_PIECES_FROM = 7;
constexpr int LAST_PIECE_REACH = 8;

inline bool Searcher::last_pieces_in_play(int p, int m) const {
  return in_target[p] >= LAST_PIECES_FROM - 1 || (in_target[m] >= LAST_PIECES_FROM && at_home[p] > 0);
}

inline Searcher::TeamMoveUndo Searcher::make_team_move(int p, int m, int slot, int f, int t, int d,
                                                       bool last) {
  const TeamMoveUndo u{piece_sum[p], piece_sum[m], last_pieces[p], last_pieces[m], in_target[p], at_home[p]};
  piece_sum[p] += d;
  in_target[p] = static_cast<int8_t>(in_target[p] + PLAYER_CELLS.target[p][t] - PLAYER_CELLS.target[p][f]);
  at_home[p] = static_cast<int8_t>(at_home[p] + PLAYER_CELLS.home[p][t] - PLAYER_CELLS.home[p][f]);
  board[f] = 0;
  board[t] = static_cast<int8_t>(p);
  piece_list[p][slot] = static_cast<int8_t>(t);
  if (last) {
    last_pieces[p] = last_pieces_worth(p, in_target[p]);
    piece_sum[p] += last_pieces[p] - u.last_p;
    if (PLAYER_CELLS.home[p][f]) {
      last_pieces[m] = last_pieces_worth(m, in_target[m]);
      piece_sum[m] += last_pieces[m] - u.last_m;
    }
  }
  return u;
}

inline void Searcher::unmake_team_move(int p, int m, int slot, int f, const TeamMoveUndo& u) {
  board[piece_list[p][slot]] = 0;
  board[f] = static_cast<int8_t>(p);
  piece_list[p][slot] = static_cast<int8_t>(f);
  piece_sum[p] = u.sum_p;
  piece_sum[m] = u.sum_m;
  last_pieces[p] = u.last_p;
  last_pieces[m] = u.last_m;
  in_target[p] = u.target_p;
  at_home[p] = u.home_p;
}

}  // namespace qingshi
