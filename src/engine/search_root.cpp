// The root search of both games: one skeleton, the game fixed at compile
// time (1: 1v1, 2: 2v2).
#include <algorithm>
#include <cstdlib>

#include "engine/search_common.h"
#include "engine/zobrist.h"

namespace qingshi {

namespace {

// 1v1: a root move that loses more than ROOT_RETREAT points of progress is
// left out once the side is well on (its sum above ROOT_RETREAT_SUM) or ahead
// (by more than ROOT_RETREAT_LEAD).
constexpr int ROOT_RETREAT = 5;
constexpr int ROOT_RETREAT_SUM = 800;
constexpr int ROOT_RETREAT_LEAD = 70;

}  // namespace

int Searcher::search_root(int side, int n, Move& out) {
  first_root_move_ = Move{};
  return game_mode_ == 2 ? search_root_of<2>(side, n, out) : search_root_of<1>(side, n, out);
}

template <int MODE>
int Searcher::search_root_of(int side, int n, Move& out) {
  constexpr bool TEAMS = MODE == 2;
  far_rule_ = legal_dests_12 == legal_dests_far_12;
  compute_position_key(side);
  if constexpr (TEAMS) compute_team_sums();
  const uint32_t root_key_index = key_index;
  const uint32_t root_key_check = key_check;
  const CellTable& prog = progress[side];
  const int8_t* home = PLAYER_CELLS.home[side].data();
  int8_t* list = piece_list[side];
  const KeyPair(&move_keys)[128][128] = TEAMS ? keys_->team_move_keys[side] : keys_->move_keys[side];
  const LegalDestsFn dests_fn = side >= 3 ? legal_dests_34 : legal_dests_12;
  const bool check_history = !history_.empty();
  // 2v2: the mate, the other team's players in turn order, and what the
  // sums of the last pieces need.
  const int mate = mate_of(side);
  const int n1 = next_player[side], n3 = next_player[mate];
  const bool n1_done = TEAMS && finished_by_counts(n1);
  const bool last = TEAMS && last_pieces_in_play(side, mate);
  int best = -WIN_SCORE;

  // Pieces from the rearmost (lowest progress) forward, by the exchange pass.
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

  const bool restricted = !search_moves_.empty();
  const auto asked = [this](int f, int t) {
    return std::find(search_moves_.begin(), search_moves_.end(),
                     Move{static_cast<int8_t>(f), static_cast<int8_t>(t)}) != search_moves_.end();
  };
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
      if (list[slot] == 0) continue;              // empty slot: no piece
      n_dests = dests_fn(board.data(), list[slot], dests.cells);
      // Most advanced destination first, by the exchange pass.
      for (int i = 0; i < n_dests; ++i)
        for (int j = i + 1; j < n_dests; ++j)
          if (prog[dests.cells[j]] > prog[dests.cells[i]]) std::swap(dests.cells[i], dests.cells[j]);
    }
    const int f = list[slot];
    for (int m = 0; m < n_dests; ++m) {
      const int t = dests.cells[m];
      if (k >= 0 && f == f0 && t == t0) continue;
      if (restricted && !asked(f, t)) continue;
      if (first_root_move_.from == 0) first_root_move_ = Move{static_cast<int8_t>(f), static_cast<int8_t>(t)};
      show_current_move(f, t, n);
      const int d = prog[t] - prog[f];
      if constexpr (!TEAMS) {
        compute_sums();  // the root's sums again: the last move made left its own
        if (!restricted && d < -ROOT_RETREAT &&
            (piece_sum[side] > ROOT_RETREAT_SUM || piece_sum[side] - piece_sum[3 - side] > ROOT_RETREAT_LEAD))
          continue;
      }
      if (!restricted && d < -MAX_RETREAT) continue;
      if (!restricted && home[t] > home[f]) continue;  // never back into the own start triangle

      // Make the move; the child key, of the next player to move.
      TeamMoveUndo undo{};
      int next = 3 - side;
      bool other_team = true;
      uint32_t child_index = root_key_index ^ move_keys[f][t].a;
      uint32_t child_check = root_key_check ^ move_keys[f][t].b;
      if constexpr (TEAMS) {
        undo = make_team_move(side, mate, slot, f, t, d, last);
        // N1, else the mate, else N3 (N1 and N3 have not both finished, or
        // the other team would have won).
        next = !n1_done ? n1 : !finished_by_counts(mate) ? mate : n3;
        other_team = next != mate;
        child_index ^= keys_->team_side_keys_a[n1] ^ keys_->team_side_keys_a[next];
        child_check ^= keys_->team_side_keys_b[n1] ^ keys_->team_side_keys_b[next];
      } else {
        board[f] = 0;
        board[t] = static_cast<int8_t>(side);
        list[slot] = static_cast<int8_t>(t);
        compute_sums();
      }
      if (n >= 3) {
        key_index = child_index;
        key_check = child_check;
      }
      // The child's score seen from the side (its team).
      auto child = [&](int a, int b, bool probe) {
        if constexpr (TEAMS) {
          if (!other_team) {
            const int v = search_team(a, b, n - 1, next, probe);
            return v == ABORT_SCORE ? -ABORT_SCORE : v;
          }
          return -search_team(-b, -a, n - 1, next, probe);
        } else {
          return next == 1 ? -search_player<1>(-b, -a, n - 1, probe)
                           : -search_player<2>(-b, -a, n - 1, probe);
        }
      };
      bool won;
      if constexpr (TEAMS)
        won = finished_by_counts(side) && finished_by_counts(mate);
      else
        won = piece_sum[side] >= WIN_SUM;

      int score;
      bool scout_aborted = false;
      if (won) {
        score = WIN_SCORE;
      } else if (check_history && repeats_game(child_index, child_check)) {
        score = 0;  // a position of the game again: a draw
      } else if (n < ROOT_SCOUT_FROM || best == -WIN_SCORE) {
        score = child(best, WIN_SCORE, false);
      } else {
        score = child(best, best + 1, true);
        if (score == -ABORT_SCORE) {
          scout_aborted = true;
        } else if (score > best) {
          out = Move{static_cast<int8_t>(f), static_cast<int8_t>(t)};
          // The bound belongs to the root position, whose key the made move
          // has changed.
          if (n >= 3 && !restricted && std::abs(score) < STORE_LIMIT)
            tt_->store(root_key_index, root_key_check, n, f, t, score, WIN_SCORE);
          show_best_line(f, t, n, score);
          score = child(best, WIN_SCORE, false);
        }
      }

      if constexpr (TEAMS) {
        unmake_team_move(side, mate, slot, f, undo);
      } else {
        board[t] = 0;
        board[f] = static_cast<int8_t>(side);
        list[slot] = static_cast<int8_t>(f);
      }
      key_index = root_key_index;
      key_check = root_key_check;

      if (scout_aborted || score == -ABORT_SCORE) return ABORT_SCORE;
      if (score > best) {
        best = score;
        out = Move{static_cast<int8_t>(f), static_cast<int8_t>(t)};
        if (n >= 3 && !restricted && std::abs(best) < STORE_LIMIT) tt_store(n, f, t, best, WIN_SCORE);
        show_best_line(f, t, n, best);
        if (best > STORE_LIMIT) return best;
      }
    }
  }

  if (n >= 3 && !restricted && std::abs(best) < STORE_LIMIT) tt_store(n, out.from, out.to, best, best);
  return best;
}

template int Searcher::search_root_of<1>(int, int, Move&);
template int Searcher::search_root_of<2>(int, int, Move&);

}  // namespace qingshi
