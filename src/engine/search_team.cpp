// The 2v2 search: one instance of the recursion per player and the dispatch
// by the player to move (the root is search_root.cpp's).
//
// Turns go 2, 4, 1, 3, so the teams alternate and negamax applies: a
// position is scored for the team to move, its two players' progress less
// the other team's. A player who has finished is skipped; when that makes a
// team follow itself, the child's score is taken without a change of sign.
#include <algorithm>
#include <cstdlib>

#include "engine/search_common.h"
#include "engine/zobrist.h"

namespace qingshi {

namespace {

// Futility margins of the last three plies. Measured over 2v2 positions of
// self-play (both rules): the best move at depth 1 gains less than 5 points
// over the static score in about 5% of nodes; the depth-2 and depth-3 values
// fall more than 60 below it in about 5-10% and 1-5%. The 1v1 margins
// (14, 36, 16) lie at the same percentiles of the 1v1 figures.
constexpr int TEAM_MARGIN_1 = 5;
constexpr int TEAM_MARGIN_2 = 60;
constexpr int TEAM_MARGIN_3 = 60;
// The depth-2 and depth-3 cuts and the cut probe wait while beta is beyond
// this: near a win the team sums differ by more than in 1v1.
constexpr int TEAM_FUTILITY_BELOW = 4000;

// Margin of the reduced-depth cut probe: the 1v1 margin (46) scaled as the
// measured depth-2 spread is (60 against 36). On four 2v2 positions it gave
// the same moves and scores at depths 7 and 9 as no probe, with 40-80% fewer
// nodes at depth 9 in the middle game; 46 saves more, 120 little.
constexpr int TEAM_CUT_MARGIN = 77;

// Steps between two cells.
constexpr int steps_between(int a, int b) {
  const int dx = cell_x[a] > cell_x[b] ? cell_x[a] - cell_x[b] : cell_x[b] - cell_x[a];
  const int dr = cell_row[a] > cell_row[b] ? cell_row[a] - cell_row[b] : cell_row[b] - cell_row[a];
  return dx > dr ? dr + (dx - dr) / 2 : dr;
}

// Win value for the team of the mover: the less advanced the losers, the
// higher; always above WIN_MARK.
constexpr int team_win_value(int losers_sum) { return WIN_SCORE - losers_sum / 2; }

}  // namespace

void Searcher::compute_team_sums() {
  for (int p = 1; p <= 4; ++p) {
    const CellTable& prog = progress[p];
    int sum = 0, rear = prog[piece_list[p][0]], target = 0, home = 0;
    for (int i = 0; i < 10; ++i) {
      const int c = piece_list[p][i];
      const int v = prog[c];
      sum += v;
      if (v < rear) rear = v;
      if (c == 0) continue;
      target += PLAYER_CELLS.target[p][c];
      home += PLAYER_CELLS.home[p][c];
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

int Searcher::last_pieces_worth(int p, int pieces_in_target) const {
  if (pieces_in_target < LAST_PIECES_FROM) return 0;
  int8_t holes[10];
  int free_holes = 0;
  for (int8_t c : start_cells[target_owner(p)])
    if (board[c] == 0) holes[free_holes++] = c;
  int worth = 0;
  for (int i = 0; i < 10 && free_holes > 0; ++i) {
    const int c = piece_list[p][i];
    if (c == 0 || PLAYER_CELLS.target[p][c]) continue;
    int nearest = LAST_PIECE_REACH;
    for (int k = 0; k < free_holes; ++k) nearest = std::min(nearest, steps_between(c, holes[k]));
    worth += LAST_PIECE_REACH - nearest;
  }
  return worth;
}

int Searcher::team_score(int player) const {
  switch (player) {
    case 1: return team_score_of<1>();
    case 2: return team_score_of<2>();
    case 3: return team_score_of<3>();
    default: return team_score_of<4>();
  }
}

int Searcher::player_after_move(int player) const {
  if (game_mode_ != 2) return 3 - player;
  // The counts are those of the engine board.
  int next = next_player[player];
  for (int i = 0; i < 3 && player_finished(next); ++i) next = next_player[next];
  return next;
}

int Searcher::search_team(int alpha, int beta, int depth, int player, bool probe_allowed) {
  switch (player) {
    case 1: return search_team_of<1>(alpha, beta, depth, probe_allowed);
    case 2: return search_team_of<2>(alpha, beta, depth, probe_allowed);
    case 3: return search_team_of<3>(alpha, beta, depth, probe_allowed);
    default: return search_team_of<4>(alpha, beta, depth, probe_allowed);
  }
}

template <int P>
int Searcher::search_team_of(int alpha, int beta, int depth, bool probe_allowed) {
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
  } else if (depth >= rep_depth_ && repeats_game(key_index, key_check)) {
    return 0;  // a position of the game so far: a draw, before any cut claims more
  }
  if (beta < TEAM_FUTILITY_BELOW) {
    if (depth == 2 && s > beta + TEAM_MARGIN_2) return beta;
    if (depth == 3 && s > beta + TEAM_MARGIN_3) return beta;
  }

  const int8_t* prog = progress[P].data();
  const int8_t* home = PLAYER_CELLS.home[P].data();
  const int8_t* target = PLAYER_CELLS.target[P].data();
  int8_t* list = piece_list[P];
  const KeyPair(&move_keys)[128][128] = keys_->team_move_keys[P];

  int tt_from = 0, tt_to = 0;
  if (depth >= 3) {
    TTEntry e;
    if (tt_->probe(key_index, key_check, e)) {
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
  if (depth >= CUT_PROBE_FROM && probe_allowed && beta < TEAM_FUTILITY_BELOW) {
    const int v = search_team_of<P>(beta + TEAM_CUT_MARGIN, beta + TEAM_CUT_MARGIN + 1, cut_probe_depth(depth), false);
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
      if (d < -MAX_RETREAT) continue;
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
            key_index ^= move_keys[f][t].a ^ fix_a;
            key_check ^= move_keys[f][t].b ^ fix_b;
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
            key_index ^= move_keys[f][t].a ^ fix_a;
            key_check ^= move_keys[f][t].b ^ fix_b;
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
          if (depth >= 3 && std::abs(best) < STORE_LIMIT) tt_->store(key_index, key_check, depth, f, t, best, WIN_SCORE);
          return best;
        }
        if (best > alpha) alpha = best;
        if (best > WIN_MARK) return best;
      }
    }
  }

  if (depth >= 3 && std::abs(best) < STORE_LIMIT) {
    if (best <= alpha0)
      tt_->store(key_index, key_check, depth, best_from, best_to, -WIN_SCORE, alpha);
    else
      tt_->store(key_index, key_check, depth, best_from, best_to, best, best);
  }
  return best;
}

template int Searcher::search_team_of<1>(int, int, int, bool);
template int Searcher::search_team_of<2>(int, int, int, bool);
template int Searcher::search_team_of<3>(int, int, int, bool);
template int Searcher::search_team_of<4>(int, int, int, bool);

}  // namespace qingshi
