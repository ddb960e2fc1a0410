// The 1v1 recursive search (one instance per player), the clock check and
// the limits.
//
// Negamax alpha-beta with scout re-searches. Fail-soft for scores of moves,
// fail-hard for the futility cuts, the table bounds and the cut probe. The
// searcher's board, piece lists, key and running sums are changed only by
// making a move and restored by unmaking it, also when a child aborts.
#include <algorithm>
#include <cstdlib>

#include "engine/search_common.h"
#include "engine/zobrist.h"

namespace qingshi {

namespace {

// The progress report and the caller's messages come every 131072 calls;
// the limits are looked at every 4096 calls (under half a millisecond of 1v1
// search, two of 2v2), at the cost of one reading of the clock.
constexpr uint64_t REPORT_MASK = 131072 - 1;
constexpr uint64_t CLOCK_MASK = 4096 - 1;

// Futility margins of the last three plies: a node of depth 1 whose static
// score is above beta - MARGIN_1 fails high, and so do nodes of depth 2 and 3
// whose static score is above beta + MARGIN_2 or beta + MARGIN_3.
constexpr int MARGIN_1 = 14;
constexpr int MARGIN_2 = 36;
constexpr int MARGIN_3 = 16;
// The depth-2 and depth-3 cuts and the cut probe wait while beta is beyond
// this, near a win.
constexpr int FUTILITY_BELOW = 910;
// The cut probe: a node fails high when a search to cut_probe_depth(depth)
// beats beta + CUT_MARGIN; only while the two sides' sums
// are below CUT_PROBE_SUMS, before the end game.
constexpr int CUT_MARGIN = 46;
constexpr int CUT_PROBE_SUMS = 1500;
// Under the far-jump rule, nodes up to this depth try only the jumps of a
// side whose sum is at most JUMPS_ONLY_SUM (its pieces still far from home).
constexpr int JUMPS_ONLY_TO_DEPTH = 5;
constexpr int JUMPS_ONLY_SUM = 750;

}  // namespace

bool Searcher::clock_expired() {
  published_nodes_.store(node_count, std::memory_order_relaxed);
  // An expiring check leaves node_count where it is, so that every later
  // call checks again and aborts at once.
  if (node_count >= next_report_) {
    show_speed();
    if (sink_) sink_->process_messages();
    if (limits_armed_ && limits_reached()) return true;
    next_report_ = (node_count | REPORT_MASK) + 1;
    // The node limit ends the search at a report.
    if (limits_armed_ && max_nodes_ > node_count && max_nodes_ < next_report_) next_report_ = max_nodes_;
  } else if (limits_armed_ && limits_reached()) {
    show_speed();  // the whole search's speed, as at a report
    return true;
  }
  next_check_ = std::min(next_report_, (node_count | CLOCK_MASK) + 1);
  return false;
}

bool Searcher::limits_reached() const {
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

void Searcher::ponderhit(uint32_t time_ms) {
  hit_tick_.store(clock_(), std::memory_order_relaxed);
  hit_time_.store(time_ms, std::memory_order_relaxed);
  hit_.store(true, std::memory_order_release);
}

bool Searcher::playable(int side, int f, int t) const {
  if (f < 1 || f > NUM_CELLS || board[f] != side) return false;
  return is_legal_move(JumpRule{legal_dests_12, legal_dests_34}, board, f, t);
}

template <int P>
int Searcher::search_player(int alpha, int beta, int depth, bool probe_allowed) {
  constexpr int O = 3 - P;

  // Clock check every 4096 calls (and at the node limit); an aborting call
  // is not counted.
  if (node_count >= next_check_ && clock_expired()) return ABORT_SCORE;
  ++node_count;

  // Static score and the futility cuts.
  const int s = static_score_of<P>();
  if (depth <= 0) return s;
  if (depth == 1) {
    if (s > beta - MARGIN_1) return beta;
  } else if (depth >= rep_depth_ && repeats_game(key_index, key_check)) {
    return 0;  // a position of the game so far: a draw, before any cut claims more
  }
  if (beta < FUTILITY_BELOW) {
    if (depth == 2 && s > beta + MARGIN_2) return beta;
    if (depth == 3 && s > beta + MARGIN_3) return beta;
  }

  const int8_t* prog = progress[P].data();
  int8_t* list = piece_list[P];
  const KeyPair(&move_keys)[128][128] = keys_->move_keys[P];

  // Table: bounds at equal depth only; the move whatever the depth.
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

  // The reduced-depth cut probe.
  const int alpha0 = alpha;
  if (depth >= CUT_PROBE_FROM && probe_allowed && piece_sum[1] + piece_sum[2] < CUT_PROBE_SUMS &&
      beta < FUTILITY_BELOW) {
    int v = search_player<P>(beta + CUT_MARGIN, beta + CUT_MARGIN + 1, cut_probe_depth(depth), false);
    if (v == ABORT_SCORE) return ABORT_SCORE;
    if (v > beta + CUT_MARGIN) return beta;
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

  const bool jumps_only = depth <= JUMPS_ONLY_TO_DEPTH && far_rule_ && piece_sum[P] <= JUMPS_ONLY_SUM;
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
      if (d < -MAX_RETREAT) continue;
      const int saved_sum = piece_sum[P];
      piece_sum[P] = saved_sum + d;
      int score;
      if (piece_sum[P] >= WIN_SUM) {
        score = WIN_SCORE - piece_sum[O];  // the move wins; it is not made
      } else {
        board[f] = 0;
        board[t] = P;
        list[slot] = static_cast<int8_t>(t);
        if (depth >= 3) {
          key_index ^= move_keys[f][t].a;
          key_check ^= move_keys[f][t].b;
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
          key_index ^= move_keys[f][t].a;
          key_check ^= move_keys[f][t].b;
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
          if (depth >= 3 && std::abs(best) < STORE_LIMIT) tt_->store(key_index, key_check, depth, f, t, best, WIN_SCORE);
          return best;
        }
        if (best > alpha) alpha = best;
        if (best > WIN_MARK) return best;
      }
    }
  }

  // Store: an upper bound when no move raised alpha, else exact.
  if (depth >= 3 && std::abs(best) < STORE_LIMIT) {
    if (best <= alpha0)
      tt_->store(key_index, key_check, depth, best_from, best_to, -WIN_SCORE, alpha);
    else
      tt_->store(key_index, key_check, depth, best_from, best_to, best, best);
  }
  return best;
}

int Searcher::search_player1(int alpha, int beta, int depth, bool probe_allowed) {
  return search_player<1>(alpha, beta, depth, probe_allowed);
}

int Searcher::search_player2(int alpha, int beta, int depth, bool probe_allowed) {
  return search_player<2>(alpha, beta, depth, probe_allowed);
}

template int Searcher::search_player<1>(int, int, int, bool);
template int Searcher::search_player<2>(int, int, int, bool);

}  // namespace qingshi
