// The recursive search (one instance per player), the reply dispatch and the
// root search.
//
// Negamax alpha-beta with scout re-searches. Fail-soft for scores of moves,
// fail-hard for the futility cuts, the table bounds and the cut probe. The
// engine board, piece lists, key and running sums are changed only by making
// a move and restored by unmaking it, also when a child aborts.
#include <algorithm>
#include <cstdlib>

#include "engine/engine.h"
#include "engine/zobrist.h"

namespace qingshi {

namespace {

// The progress text and the caller's messages come every 131072 calls; the
// limits are looked at every 4096 calls (under half a millisecond of 1v1
// search, two of 2v2), at the cost of one reading of the clock.
constexpr uint64_t REPORT_MASK = 131072 - 1;
constexpr uint64_t CLOCK_MASK = 4096 - 1;

// Depth of the reduced probe at a node of depth 6 and more; same parity as the
// node's depth, 0 (the static score) from 53 on.
constexpr int cut_probe_depth(int depth) {
  constexpr int8_t TABLE[22] = {0, 0, 0, 0, 0, 0, 2, 3, 4, 5, 4, 5, 6, 7, 6, 7, 6, 7, 8, 7, 8, 9};
  if (depth < 22) return TABLE[depth];
  if (depth <= 52) return (depth & 1) ? 9 : 8;
  return 0;
}

}  // namespace

bool Engine::clock_expired() {
  published_nodes_.store(node_count, std::memory_order_relaxed);
  // An expiring check leaves node_count where it is, so that every later
  // call checks again and aborts at once.
  if (node_count >= next_report_) {
    show_speed();
    if (sink_) sink_->process_messages();
    if (limits_armed_ && limits_reached()) return true;
    next_report_ = (node_count | REPORT_MASK) + 1;
    // The node limit ends the search at a report, as it always did.
    if (limits_armed_ && max_nodes_ > node_count && max_nodes_ < next_report_) next_report_ = max_nodes_;
  } else if (limits_armed_ && limits_reached()) {
    show_speed();  // the whole search's speed, as at a report
    return true;
  }
  next_check_ = std::min(next_report_, (node_count | CLOCK_MASK) + 1);
  return false;
}

bool Engine::limits_reached() const {
  if (stop_flag_.load(std::memory_order_relaxed)) return true;
  if (max_nodes_ != 0 && node_count >= max_nodes_) return true;
  // Without a ponderhit an infinite search has no time limit: no clock.
  if (infinite_.load(std::memory_order_relaxed) && !hit_.load(std::memory_order_acquire)) return false;
  // Elapsed times, so that a deadline past the wrap of the tick count still
  // lies in the future.
  const uint32_t start = search_start.load(std::memory_order_relaxed);
  const uint32_t elapsed = clock_() - start;
  if (infinite_.load(std::memory_order_relaxed)) {
    // A ponderhit that came before the search started counts from the start.
    const int32_t hit_at = static_cast<int32_t>(hit_tick_.load(std::memory_order_relaxed) - start);
    return elapsed > uint64_t{static_cast<uint32_t>(hit_at < 0 ? 0 : hit_at)} +
                         hit_time_.load(std::memory_order_relaxed);
  }
  return elapsed > deadline.load(std::memory_order_relaxed) - start;
}

void Engine::ponderhit(uint32_t time_ms) {
  hit_tick_.store(clock_(), std::memory_order_relaxed);
  hit_time_.store(time_ms, std::memory_order_relaxed);
  hit_.store(true, std::memory_order_release);
}

bool Engine::playable(int side, int f, int t) const {
  if (f < 1 || f > NUM_CELLS || board[f] != side) return false;
  return is_legal_move(JumpRule{legal_dests_12, legal_dests_34}, board, f, t);
}

template <int P>
int Engine::search_player(int alpha, int beta, int depth, bool probe_allowed) {
  constexpr int O = 3 - P;

  // Clock check every 131072 calls (and at the node limit); an aborting call
  // is not counted.
  if (node_count >= next_check_ && clock_expired()) return ABORT_SCORE;
  ++node_count;

  // Static score and the futility cuts.
  const int s = static_score_of<P>();
  if (depth <= 0) return s;
  if (depth == 1) {
    if (s > beta - 14) return beta;
  } else if (depth >= rep_depth_ && repeats_game(key_a, key_b)) {
    return 0;  // a position of the game so far: a draw, before any cut claims more
  }
  if (beta < 910) {
    if (depth == 2 && s > beta + 36) return beta;
    if (depth == 3 && s > beta + 16) return beta;
  }

  const int8_t* prog = progress[P].data();
  int8_t* list = piece_list[P];
  const KeyPair(&move_keys)[128][128] = keys_->move_keys[P];

  // Table: bounds at equal depth only; the move whatever the depth.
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

  // The reduced-depth cut probe.
  const int alpha0 = alpha;
  if (depth >= 6 && probe_allowed && piece_sum[1] + piece_sum[2] < 1500 && beta < 910) {
    int v = search_player<P>(beta + 46, beta + 47, cut_probe_depth(depth), false);
    if (v == ABORT_SCORE) return ABORT_SCORE;
    if (v > beta + 46) return beta;
  }

  // Pieces by cell number: ascending for player 1, descending for player 2,
  // so that each side starts with its rearmost pieces. Empty slots are left
  // out. Slot lists stay nearly sorted, so insertion sort is cheap.
  uint16_t order[10];  // cell << 8 | slot
  int pieces = 0;
  for (int i = 0; i < 10; ++i) {
    int c = list[i];
    if (c == 0) continue;
    uint16_t v = static_cast<uint16_t>(c << 8 | i);
    int j = pieces++;
    if constexpr (P == 1) {
      while (j > 0 && order[j - 1] > v) { order[j] = order[j - 1]; --j; }
    } else {
      while (j > 0 && order[j - 1] < v) { order[j] = order[j - 1]; --j; }
    }
    order[j] = v;
  }
  int tt_slot = -1;
  if (tt_from != 0)
    for (int k = 0; k < pieces; ++k)
      if ((order[k] >> 8) == tt_from) tt_slot = order[k] & 0xFF;

  const bool jumps_only = depth <= 5 && far_rule_ && piece_sum[P] <= 750;
  int best = -WIN_SCORE;
  int best_from = 0, best_to = 0;
  DestList dests;

  // The moves: the table move, then every piece's destinations.
  for (int k = (tt_slot >= 0 ? -1 : 0); k < pieces; ++k) {
    int slot, f, n;
    if (k < 0) {
      slot = tt_slot;
      f = tt_from;
      dests.cells[0] = static_cast<int8_t>(tt_to);
      n = 1;
    } else {
      slot = order[k] & 0xFF;
      f = order[k] >> 8;
      n = jumps_only ? far_jump_dests_12(board.data(), static_cast<int8_t>(f), dests.cells)
                     : dests_12(static_cast<int8_t>(f), dests.cells);
    }
    const int prog_f = prog[f];
    for (int m = 0; m < n; ++m) {
      if (depth >= 2 && k >= 0) {
        // Most advanced destination first; ties keep the earlier entry.
        int chosen = m;
        int key = prog[dests.cells[m]];
        for (int j = m + 1; j < n; ++j)
          if (prog[dests.cells[j]] > key) {
            key = prog[dests.cells[j]];
            chosen = j;
          }
        int8_t tmp = dests.cells[m];
        dests.cells[m] = dests.cells[chosen];
        dests.cells[chosen] = tmp;
      }
      const int t = dests.cells[m];
      if (k >= 0 && f == tt_from && t == tt_to) continue;

      const int d = prog[t] - prog_f;
      if (d < -15) continue;
      const int saved_sum = piece_sum[P];
      piece_sum[P] = saved_sum + d;
      int score;
      if (piece_sum[P] >= 1060) {
        score = WIN_SCORE - piece_sum[O];  // the move wins; it is not made
      } else {
        board[f] = 0;
        board[t] = P;
        list[slot] = static_cast<int8_t>(t);
        if (depth >= 3) {
          key_a ^= move_keys[f][t].a;
          key_b ^= move_keys[f][t].b;
        }
        const int saved_rear = rear_value[P];
        if (prog_f == saved_rear) {
          int rear = prog[list[0]];
          for (int i = 1; i < 10; ++i)
            if (prog[list[i]] < rear) rear = prog[list[i]];
          rear_value[P] = rear;
        }

        if (depth == 1) {
          score = static_score_of<P>();
        } else if (best == -WIN_SCORE) {
          score = -search_player<O>(-beta, -alpha, depth - 1, probe_allowed);
        } else {
          score = -search_player<O>(-alpha - 1, -alpha, depth - 1, true);
          if (alpha < score && score < beta) score = -search_player<O>(-beta, -alpha, depth - 1, false);
        }

        board[t] = 0;
        board[f] = P;
        list[slot] = static_cast<int8_t>(f);
        if (depth >= 3) {
          key_a ^= move_keys[f][t].a;
          key_b ^= move_keys[f][t].b;
        }
        rear_value[P] = saved_rear;
      }
      piece_sum[P] = saved_sum;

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

  // Store: an upper bound when no move raised alpha, else exact.
  if (depth >= 3 && std::abs(best) < 5000) {
    if (best <= alpha0)
      tt_->store(key_a, key_b, depth, best_from, best_to, -WIN_SCORE, alpha);
    else
      tt_->store(key_a, key_b, depth, best_from, best_to, best, best);
  }
  return best;
}

int Engine::search_player1(int alpha, int beta, int depth, bool probe_allowed) {
  return search_player<1>(alpha, beta, depth, probe_allowed);
}

int Engine::search_player2(int alpha, int beta, int depth, bool probe_allowed) {
  return search_player<2>(alpha, beta, depth, probe_allowed);
}

int Engine::search_reply(int alpha, int beta, int depth, int player, bool probe_allowed) {
  if (game_mode_ == 2) return search_team(alpha, beta, depth, player, probe_allowed);
  if (game_mode_ != 1) return 0;
  return player == 1 ? search_player<1>(alpha, beta, depth, probe_allowed)
                     : search_player<2>(alpha, beta, depth, probe_allowed);
}

int Engine::search_root(int side, int n, Move& out) {
  first_root_move_ = Move{};
  if (game_mode_ == 2) return search_root_team(side, n, out);
  far_rule_ = legal_dests_12 == legal_dests_far_12;
  compute_position_key(side);
  const uint32_t root_key_a = key_a;
  const uint32_t root_key_b = key_b;
  const bool one_v_one = game_mode_ != 2;
  const int other = 3 - side;
  const int next = one_v_one ? 3 - side : next_player[side];
  const CellTable& prog = progress[side];
  int8_t* list = piece_list[side];
  const KeyPair(&move_keys)[128][128] =
      one_v_one ? keys_->move_keys[side] : keys_->team_move_keys[side];
  LegalDestsFn dests_fn = side >= 3 ? legal_dests_34 : legal_dests_12;
  const bool check_history = !history_.empty();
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
      if (list[slot] == 0) continue;  // empty slot: no piece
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
      if (first_root_move_.from == 0) first_root_move_ = Move{static_cast<int8_t>(f), static_cast<int8_t>(t)};
      show_current_move(f, t, n);
      compute_sums();
      if (one_v_one) {
        int d = prog[t] - prog[f];
        if (d < -15) continue;
        if (d < -5 && (piece_sum[side] > 800 || piece_sum[side] - piece_sum[other] > 70)) continue;
        if (side == 1 && f > 10 && t <= 10) continue;
        if (side == 2 && f < 112 && t >= 112) continue;
      }

      board[f] = 0;
      board[t] = static_cast<int8_t>(side);
      list[slot] = static_cast<int8_t>(t);
      if (n >= 3) {
        key_a ^= move_keys[f][t].a;
        key_b ^= move_keys[f][t].b;
      }
      compute_sums();

      int score;
      bool scout_aborted = false;
      if ((side == 1 && piece_sum[1] >= 1060) || (side == 2 && piece_sum[2] >= 1060)) {
        score = WIN_SCORE;
      } else if (check_history &&
                 repeats_game(root_key_a ^ move_keys[f][t].a, root_key_b ^ move_keys[f][t].b)) {
        score = 0;  // a position of the game again: a draw
      } else if (n < 6 || best == -WIN_SCORE) {
        score = -search_reply(-WIN_SCORE, -best, n - 1, next, false);
      } else {
        score = -search_reply(-best - 1, -best, n - 1, next, true);
        if (score == -ABORT_SCORE) {
          scout_aborted = true;
        } else if (score > best) {
          out = Move{static_cast<int8_t>(f), static_cast<int8_t>(t)};
          // The bound belongs to the root position, whose key the made move
          // has changed.
          if (n >= 3 && std::abs(score) < 5000)
            tt_->store(root_key_a, root_key_b, n, f, t, score, WIN_SCORE);
          show_best_line(f, t, n, score);
          score = -search_reply(-WIN_SCORE, -best, n - 1, next, false);
        }
      }

      board[t] = 0;
      board[f] = static_cast<int8_t>(side);
      list[slot] = static_cast<int8_t>(f);
      if (n >= 3) {
        key_a ^= move_keys[f][t].a;
        key_b ^= move_keys[f][t].b;
      }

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

template int Engine::search_player<1>(int, int, int, bool);
template int Engine::search_player<2>(int, int, int, bool);

}  // namespace qingshi
