// What the engine and its callers exchange: moves, limits, scores and the
// typed information a search reports.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/zobrist.h"

namespace qingshi {

// The deepest iteration a search runs; the table keeps depths in 8 bits.
constexpr int MAX_SEARCH_DEPTH = 64;

struct Move {
  int8_t from = 0;
  int8_t to = 0;
  friend bool operator==(const Move&, const Move&) = default;
};

// What one search may spend.
struct SearchLimits {
  int max_depth = MAX_SEARCH_DEPTH;  // 1..64; other values are clamped
  uint32_t time_ms = 1000;           // think time; every value is an ordinary time
  bool infinite = false;             // no time limit: until stop() or ponderhit()
  // Think on the opponent's time: predict the move of the side asked (even
  // depths to 8), play it, then prepare the reply (odd depths), until stop().
  bool ponder = false;
  uint64_t max_nodes = 0;  // 0: no node limit
  // When not empty, the root searches only these moves, each whatever the
  // root's filters say (a move of the list that is not legal is left out);
  // the result is the best of them. Root results are then not stored.
  std::vector<Move> search_moves;
};

// Score values shared with the front ends.
constexpr int ABORT_SCORE = 20000;  // the search was stopped; never a score
constexpr int WIN_SCORE = 10000;

// One report of a running search.
struct SearchInfo {
  enum class Kind : uint8_t {
    Progress,   // a clock check that reports: time and nodes
    RootMove,   // a root move is about to be searched: move, depth
    NewBest,    // a new best root move: move, depth, score, ponder_move
    Iteration,  // an iteration has completed: depth, score, move, pv
  };
  Kind kind = Kind::Progress;
  int depth = 0;
  int score = 0;
  uint64_t nodes = 0;    // search calls of the main thread since the search began
  uint64_t nps = 0;      // nodes * 1000 / time_ms (time_ms 0 counts as 1)
  uint32_t time_ms = 0;  // since the search began
  Move move;             // the root move searched, or the best one
  Move ponder_move;      // the predicted move played while pondering; none before
  std::vector<Move> pv;  // Iteration: the principal variation, starting with move
};

// A monotonic millisecond tick count (wraps after 2^32 ms).
using ClockFn = uint32_t (*)();
uint32_t steady_tick_ms();

}  // namespace qingshi
