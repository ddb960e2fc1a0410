// The 2v2 search: one instance of the recursion per player, the dispatch by
// the player to move, and the root.
//
// Turns go 2, 4, 1, 3, so the teams alternate and negamax applies: a
// position is scored for the team to move, its two players' progress less
// the other team's. A player who has finished is skipped; when that makes a
// team follow itself, the child's score is taken without a change of sign.
// The 1v1 search is left exactly as it is.
#include <algorithm>
#include <array>
#include <cstdlib>

#include "engine/engine.h"
#include "engine/zobrist.h"

namespace qingshi {

namespace {

// cell_in[p][c]: c is in p's start triangle (HOME) or in its target (TARGET).
struct TeamCells {
  std::array<std::array<int8_t, TABLE_SIZE>, 5> home{};
  std::array<std::array<int8_t, TABLE_SIZE>, 5> target{};
};

constexpr TeamCells build_team_cells() {
  TeamCells t{};
  constexpr int TARGET_OF[5] = {0, 2, 1, 4, 3};
  for (int p = 1; p <= 4; ++p) {
    for (int8_t c : start_cells[p]) t.home[p][c] = 1;
    for (int8_t c : start_cells[TARGET_OF[p]]) t.target[p][c] = 1;
  }
  return t;
}

constexpr TeamCells TEAM_CELLS = build_team_cells();

// Futility margins of the last three plies. Measured over 2v2 positions of
// self-play (both rules): the best move at depth 1 gains less than 5 points
// over the static score in about 5% of nodes; the depth-2 and depth-3 values
// fall more than 60 below it in about 5-10% and 1-5%. The 1v1 margins
// (14, 36, 16) lie at the same percentiles of the 1v1 figures.
constexpr int TEAM_MARGIN_1 = 5;
constexpr int TEAM_MARGIN_2 = 60;
constexpr int TEAM_MARGIN_3 = 60;

// Margin of the reduced-depth cut probe: the 1v1 margin (46) scaled as the
// measured depth-2 spread is (60 against 36). On four 2v2 positions it gave
// the same moves and scores at depths 7 and 9 as no probe, with 40-80% fewer
// nodes at depth 9 in the middle game; 46 saves more, 120 little.
constexpr int TEAM_CUT_MARGIN = 77;

// As in 1v1: the probe depth has the parity of the node's depth.
constexpr int team_cut_probe_depth(int depth) {
  constexpr int8_t TABLE[22] = {0, 0, 0, 0, 0, 0, 2, 3, 4, 5, 4, 5, 6, 7, 6, 7, 6, 7, 8, 7, 8, 9};
  if (depth < 22) return TABLE[depth];
  if (depth <= 52) return (depth & 1) ? 9 : 8;
  return 0;
}

constexpr int mate_of(int p) { return p <= 2 ? 3 - p : 7 - p; }

// The last pieces: once a player has this many pieces in its target, each of
// its pieces outside is worth LAST_PIECE_REACH less its distance in steps to
// the nearest free hole of the target (nothing from that distance on). The
// rows next to the target are flat in the progress tables, so without it a
// last piece gains nothing by walking along them to the free hole, nor the
// pieces inside by making room, and a shallow search shuffles. Entering a
// hole (at least 52 points of progress) always outweighs what the pieces
// lose of it (at most 3 * 7).
constexpr int LAST_PIECES_FROM = 7;
constexpr int LAST_PIECE_REACH = 8;

// Steps between two cells.
constexpr int steps_between(int a, int b) {
  const int dx = cell_x[a] > cell_x[b] ? cell_x[a] - cell_x[b] : cell_x[b] - cell_x[a];
  const int dr = cell_row[a] > cell_row[b] ? cell_row[a] - cell_row[b] : cell_row[b] - cell_row[a];
  return dx > dr ? dr + (dx - dr) / 2 : dr;
}

// Win value for the team of the mover: the less advanced the losers, the
// higher; always above 8876, the mark of a win.
constexpr int team_win_value(int losers_sum) { return WIN_SCORE - losers_sum / 2; }

}  // namespace

void Engine::compute_team_sums() {
  for (int p = 1; p <= 4; ++p) {
    const CellTable& prog = progress[p];
    int sum = 0, rear = prog[piece_list[p][0]], target = 0, home = 0;
    for (int i = 0; i < 10; ++i) {
      const int c = piece_list[p][i];
      const int v = prog[c];
      sum += v;
      if (v < rear) rear = v;
      if (c == 0) continue;
      target += TEAM_CELLS.target[p][c];
      home += TEAM_CELLS.home[p][c];
    }
    piece_sum[p] = sum;
    rear_value[p] = rear;
    in_target[p] = static_cast<int8_t>(target);
    at_home[p] = static_cast<int8_t>(home);
  }
  for (int p = 1; p <= 4; ++p) {
    last_pieces[p] = last_pieces_worth(p, in_target[p]);
    piece_sum[p] += last_pieces[p];
  }
}

int Engine::last_pieces_worth(int p, int pieces_in_target) const {
  if (pieces_in_target < LAST_PIECES_FROM) return 0;
  constexpr int TARGET_OF[5] = {0, 2, 1, 4, 3};
  int8_t holes[10];
  int free_holes = 0;
  for (int8_t c : start_cells[TARGET_OF[p]])
    if (board[c] == 0) holes[free_holes++] = c;
  int worth = 0;
  for (int i = 0; i < 10 && free_holes > 0; ++i) {
    const int c = piece_list[p][i];
    if (c == 0 || TEAM_CELLS.target[p][c]) continue;
    int nearest = LAST_PIECE_REACH;
    for (int k = 0; k < free_holes; ++k) nearest = std::min(nearest, steps_between(c, holes[k]));
    worth += LAST_PIECE_REACH - nearest;
  }
  return worth;
}

inline bool Engine::last_pieces_in_play(int p, int m) const {
  return in_target[p] >= LAST_PIECES_FROM - 1 || (in_target[m] >= LAST_PIECES_FROM && at_home[p] > 0);
}

inline Engine::TeamMoveUndo Engine::make_team_move(int p, int m, int slot, int f, int t, int d, bool last) {
  const TeamMoveUndo u{piece_sum[p], piece_sum[m], last_pieces[p], last_pieces[m], in_target[p], at_home[p]};
  piece_sum[p] += d;
  in_target[p] = static_cast<int8_t>(in_target[p] + TEAM_CELLS.target[p][t] - TEAM_CELLS.target[p][f]);
  at_home[p] = static_cast<int8_t>(at_home[p] + TEAM_CELLS.home[p][t] - TEAM_CELLS.home[p][f]);
  board[f] = 0;
  board[t] = static_cast<int8_t>(p);
  piece_list[p][slot] = static_cast<int8_t>(t);
  if (last) {
    last_pieces[p] = last_pieces_worth(p, in_target[p]);
    piece_sum[p] += last_pieces[p] - u.last_p;
    if (TEAM_CELLS.home[p][f]) {
      last_pieces[m] = last_pieces_worth(m, in_target[m]);
      piece_sum[m] += last_pieces[m] - u.last_m;
    }
  }
  return u;
}

inline void Engine::unmake_team_move(int p, int m, int slot, int f, const TeamMoveUndo& u) {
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

int Engine::team_score(int player) const {
  switch (player) {
    case 1: return team_score_of<1>();
    case 2: return team_score_of<2>();
    case 3: return team_score_of<3>();
    default: return team_score_of<4>();
  }
}

int Engine::player_after_move(int player) const {
  if (game_mode_ != 2) return 3 - player;
  // The counts are those of the engine board.
  int next = next_player[player];
  for (int i = 0; i < 3 && player_finished(next); ++i) next = next_player[next];
  return next;
}

int Engine::search_team(int alpha, int beta, int depth, int player, bool probe_allowed) {
  switch (player) {
    case 1: return search_team_of<1>(alpha, beta, depth, probe_allowed);
    case 2: return search_team_of<2>(alpha, beta, depth, probe_allowed);
    case 3: return search_team_of<3>(alpha, beta, depth, probe_allowed);
    default: return search_team_of<4>(alpha, beta, depth, probe_allowed);
  }
}

template <int P>
int Engine::search_team_of(int alpha, int beta, int depth, bool probe_allowed) {
  constexpr int M = mate_of(P);
  constexpr int N1 = next_player[P];  // the other team, next in turn
  constexpr int N3 = next_player[M];  // the other team's other player

  if (node_count >= next_check_ && clock_expired()) return ABORT_SCORE;
  ++node_count;

  const int s = team_score_of<P>();
  if (depth <= 0) return s;
  // Futility cuts at the last three plies, with margins measured on 2v2
  // positions at the percentiles where the 1v1 margins lie.
  if (depth == 1) {
    if (s > beta - TEAM_MARGIN_1) return beta;
  } else if (depth >= rep_depth_ && repeats_game(key_a, key_b)) {
    return 0;  // a position of the game so far: a draw, before any cut claims more
  }
  if (beta < 4000) {
    if (depth == 2 && s > beta + TEAM_MARGIN_2) return beta;
    if (depth == 3 && s > beta + TEAM_MARGIN_3) return beta;
  }

  const int8_t* prog = progress[P].data();
  const int8_t* home = TEAM_CELLS.home[P].data();
  const int8_t* target = TEAM_CELLS.target[P].data();
  int8_t* list = piece_list[P];
  const KeyPair(&move_keys)[128][128] = keys_->team_move_keys[P];

  int tt_from = 0, tt_to = 0;
  if (depth >= 3) {
    TTEntry e;
    if (tt_->probe(key_a, key_b, e)) {
      if (e.depth == depth) {
        if (e.lower == e.upper) return e.lower;
        if (e.upper <= alpha) return e.upper;
        if (e.upper < beta) beta = e.upper;
        if (e.lower >= beta) return e.lower;
        if (e.lower > alpha) alpha = e.lower;
        if (alpha >= beta) return beta;
      }
      if (playable(P, e.from, e.to)) {
        tt_from = e.from;
        tt_to = e.to;
      }
    }
  }
  const int alpha0 = alpha;

  // The reduced-depth cut probe, at the depths of the 1v1 probe.
  if (depth >= 6 && probe_allowed && beta < 4000) {
    const int v = search_team_of<P>(beta + TEAM_CUT_MARGIN, beta + TEAM_CUT_MARGIN + 1, team_cut_probe_depth(depth), false);
    if (v == ABORT_SCORE) return ABORT_SCORE;
    if (v > beta + TEAM_CUT_MARGIN) return beta;
  }

  // Pieces from the rearmost (lowest progress) forward; ties by slot.
  uint16_t order[10];  // (progress + 128) << 8 | slot
  int pieces = 0;
  for (int i = 0; i < 10; ++i) {
    const int c = list[i];
    if (c == 0) continue;
    const uint16_t v = static_cast<uint16_t>((prog[c] + 128) << 8 | i);
    int j = pieces++;
    while (j > 0 && order[j - 1] > v) {
      order[j] = order[j - 1];
      --j;
    }
    order[j] = v;
  }
  int tt_slot = -1;
  if (tt_from != 0)
    for (int i = 0; i < 10; ++i)
      if (list[i] == tt_from) tt_slot = i;

  const LegalDestsFn dests_fn = P <= 2 ? legal_dests_12 : legal_dests_34;
  // Who moves next: the other team, unless its next player has finished.
  const bool n1_done = finished_by_counts(N1);
  const bool last = last_pieces_in_play(P, M);
  int best = -WIN_SCORE;
  int best_from = 0, best_to = 0;
  DestList dests;

  for (int k = (tt_slot >= 0 ? -1 : 0); k < pieces; ++k) {
    int slot, n;
    if (k < 0) {
      slot = tt_slot;
      dests.cells[0] = static_cast<int8_t>(tt_to);
      n = 1;
    } else {
      slot = order[k] & 0xFF;
      n = dests_fn(board.data(), list[slot], dests.cells);
    }
    const int f = list[slot];
    const int prog_f = prog[f];
    for (int m = 0; m < n; ++m) {
      if (depth >= 2 && k >= 0) {
        int chosen = m;
        int key = prog[dests.cells[m]];
        for (int j = m + 1; j < n; ++j)
          if (prog[dests.cells[j]] > key) {
            key = prog[dests.cells[j]];
            chosen = j;
          }
        const int8_t tmp = dests.cells[m];
        dests.cells[m] = dests.cells[chosen];
        dests.cells[chosen] = tmp;
      }
      const int t = dests.cells[m];
      if (k >= 0 && f == tt_from && t == tt_to) continue;
      const int d = prog[t] - prog_f;
      if (d < -15) continue;
      if (home[t] > home[f]) continue;  // never back into the own start triangle

      int score;
      if (depth == 1) {
        // A leaf: only the mover's sum and counts change, so the score is
        // s + d unless the move wins; nothing is made on the board.
        const int tgt = in_target[P] + target[t] - target[f];
        const int at = at_home[P] + home[t] - home[f];
        const bool wins = tgt >= 1 && tgt + at_home[M] == 10 && in_target[M] >= 1 && in_target[M] + at == 10;
        score = wins ? team_win_value(piece_sum[N1] + piece_sum[N3]) : s + d;
        if (last && !wins) {
          board[f] = 0;
          board[t] = P;
          list[slot] = static_cast<int8_t>(t);
          score += last_pieces_worth(P, tgt) - last_pieces[P];
          if (home[f]) score += last_pieces_worth(M, in_target[M]) - last_pieces[M];
          board[t] = 0;
          board[f] = P;
          list[slot] = static_cast<int8_t>(f);
        }
      } else {
        const TeamMoveUndo undo = make_team_move(P, M, slot, f, t, d, last);

        if (finished_by_counts(P) && finished_by_counts(M)) {
          score = team_win_value(piece_sum[N1] + piece_sum[N3]);
        } else {
          // The next player: N1, else the mate, else N3 (N1 and N3 have not
          // both finished, or the other team would have won).
          const int next = !n1_done ? N1 : !finished_by_counts(M) ? M : N3;
          const bool other_team = next != M;
          uint32_t fix_a = 0, fix_b = 0;
          if (depth >= 3) {
            if (next != N1) {
              fix_a = keys_->team_side_keys_a[N1] ^ keys_->team_side_keys_a[next];
              fix_b = keys_->team_side_keys_b[N1] ^ keys_->team_side_keys_b[next];
            }
            key_a ^= move_keys[f][t].a ^ fix_a;
            key_b ^= move_keys[f][t].b ^ fix_b;
          }
          if (other_team) {
            if (best == -WIN_SCORE) {
              score = -search_team(-beta, -alpha, depth - 1, next, probe_allowed);
            } else {
              score = -search_team(-alpha - 1, -alpha, depth - 1, next, true);
              if (alpha < score && score < beta) score = -search_team(-beta, -alpha, depth - 1, next, false);
            }
          } else {
            if (best == -WIN_SCORE) {
              score = search_team(alpha, beta, depth - 1, next, probe_allowed);
            } else {
              score = search_team(alpha, alpha + 1, depth - 1, next, true);
              if (alpha < score && score < beta) score = search_team(alpha, beta, depth - 1, next, false);
            }
            if (score == ABORT_SCORE) score = -ABORT_SCORE;  // the abort, as a negated child gives it
          }
          if (depth >= 3) {
            key_a ^= move_keys[f][t].a ^ fix_a;
            key_b ^= move_keys[f][t].b ^ fix_b;
          }
        }

        unmake_team_move(P, M, slot, f, undo);
      }

      if (score == -ABORT_SCORE) return ABORT_SCORE;
      if (score > best) {
        best = score;
        best_from = f;
        best_to = t;
        if (best >= beta) {
          if (depth >= 3 && std::abs(best) < 5000) tt_->store(key_a, key_b, depth, f, t, best, WIN_SCORE);
          return best;
        }
        if (best > alpha) alpha = best;
        if (best > 8876) return best;
      }
    }
  }

  if (depth >= 3 && std::abs(best) < 5000) {
    if (best <= alpha0)
      tt_->store(key_a, key_b, depth, best_from, best_to, -WIN_SCORE, alpha);
    else
      tt_->store(key_a, key_b, depth, best_from, best_to, best, best);
  }
  return best;
}

int Engine::search_root_team(int side, int n, Move& out) {
  far_rule_ = legal_dests_12 == legal_dests_far_12;
  compute_position_key(side);
  compute_team_sums();
  const uint32_t root_key_a = key_a;
  const uint32_t root_key_b = key_b;
  const int mate = mate_of(side);
  const CellTable& prog = progress[side];
  const int8_t* home = TEAM_CELLS.home[side].data();
  int8_t* list = piece_list[side];
  const KeyPair(&move_keys)[128][128] = keys_->team_move_keys[side];
  const LegalDestsFn dests_fn = side >= 3 ? legal_dests_34 : legal_dests_12;
  const bool check_history = !history_.empty();
  const int n1 = next_player[side], n3 = next_player[mate];
  const bool n1_done = finished_by_counts(n1);
  const bool last = last_pieces_in_play(side, mate);
  int best = -WIN_SCORE;

  // Pieces from the rearmost forward, by the exchange pass of the 1v1 root.
  int piece_slot[10], piece_key[10];
  for (int i = 0; i < 10; ++i) {
    piece_slot[i] = i;
    piece_key[i] = prog[list[i]];
  }
  int slot_order[10];
  int taken = 0;
  for (int k = 9; k >= 0; --k) {
    for (int j = k - 1; j >= 0; --j)
      if (piece_key[k] > piece_key[j]) {
        std::swap(piece_key[j], piece_key[k]);
        std::swap(piece_slot[j], piece_slot[k]);
      }
    slot_order[taken++] = piece_slot[k];
  }

  const int f0 = out.from, t0 = out.to;
  int first_slot = -1;
  if (f0 != 0 && playable(side, f0, t0))
    for (int i = 0; i < 10; ++i)
      if (list[i] == f0) first_slot = i;

  DestList dests;
  for (int k = (first_slot >= 0 ? -1 : 0); k < 10; ++k) {
    int slot, n_dests;
    if (k < 0) {
      slot = first_slot;
      dests.cells[0] = static_cast<int8_t>(t0);
      n_dests = 1;
    } else {
      slot = slot_order[(k + root_shift_) % 10];  // helpers start elsewhere
      if (list[slot] == 0) continue;
      n_dests = dests_fn(board.data(), list[slot], dests.cells);
      for (int i = 0; i < n_dests; ++i)
        for (int j = i + 1; j < n_dests; ++j)
          if (prog[dests.cells[j]] > prog[dests.cells[i]]) std::swap(dests.cells[i], dests.cells[j]);
    }
    const int f = list[slot];
    for (int m = 0; m < n_dests; ++m) {
      const int t = dests.cells[m];
      if (k >= 0 && f == f0 && t == t0) continue;
      if (first_root_move_.from == 0) first_root_move_ = Move{static_cast<int8_t>(f), static_cast<int8_t>(t)};
      show_current_move(f, t, n);
      const int d = prog[t] - prog[f];
      if (d < -15) continue;
      if (home[t] > home[f]) continue;

      const TeamMoveUndo undo = make_team_move(side, mate, slot, f, t, d, last);

      const int next = !n1_done ? n1 : !finished_by_counts(mate) ? mate : n3;
      const bool other_team = next != mate;
      const uint32_t child_a = root_key_a ^ move_keys[f][t].a ^ keys_->team_side_keys_a[n1] ^
                               keys_->team_side_keys_a[next];
      const uint32_t child_b = root_key_b ^ move_keys[f][t].b ^ keys_->team_side_keys_b[n1] ^
                               keys_->team_side_keys_b[next];
      if (n >= 3) {
        key_a = child_a;
        key_b = child_b;
      }
      // The child's score seen from the side's team.
      auto child = [&](int a, int b, bool probe) {
        if (!other_team) {
          const int v = search_team(a, b, n - 1, next, probe);
          return v == ABORT_SCORE ? -ABORT_SCORE : v;
        }
        return -search_team(-b, -a, n - 1, next, probe);
      };

      int score;
      bool scout_aborted = false;
      if (finished_by_counts(side) && finished_by_counts(mate)) {
        score = WIN_SCORE;
      } else if (check_history && repeats_game(child_a, child_b)) {
        score = 0;  // a position of the game again: a draw
      } else if (n < 6 || best == -WIN_SCORE) {
        score = child(best, WIN_SCORE, false);
      } else {
        score = child(best, best + 1, true);
        if (score == -ABORT_SCORE) {
          scout_aborted = true;
        } else if (score > best) {
          out = Move{static_cast<int8_t>(f), static_cast<int8_t>(t)};
          if (n >= 3 && std::abs(score) < 5000) tt_->store(root_key_a, root_key_b, n, f, t, score, WIN_SCORE);
          show_best_line(f, t, n, score);
          score = child(best, WIN_SCORE, false);
        }
      }

      unmake_team_move(side, mate, slot, f, undo);
      key_a = root_key_a;
      key_b = root_key_b;

      if (scout_aborted || score == -ABORT_SCORE) return ABORT_SCORE;
      if (score > best) {
        best = score;
        out = Move{static_cast<int8_t>(f), static_cast<int8_t>(t)};
        if (n >= 3 && std::abs(best) < 5000) tt_store(n, f, t, best, WIN_SCORE);
        show_best_line(f, t, n, best);
        if (best > 5000) return best;
      }
    }
  }

  if (n >= 3 && std::abs(best) < 5000) tt_store(n, out.from, out.to, best, best);
  return best;
}

template int Engine::search_team_of<1>(int, int, int, bool);
template int Engine::search_team_of<2>(int, int, int, bool);
template int Engine::search_team_of<3>(int, int, int, bool);
template int Engine::search_team_of<4>(int, int, int, bool);

}  // namespace qingshi
