// The search of the three-, four- and six-player games (modes 3p, 4p, 6p).
//
// Best-Reply Search by default: after each move of the player to move at the
// root, the moves of all its opponents are tried together and only the one
// reply best for them (worst for the root player) is played, then the root
// player moves again; alpha-beta with the root player maximising. Paranoid
// (every opponent moves in turn, all minimising the root player's score) and
// max^n (every player maximises its own score) are there to be measured
// against it. Iterative deepening under a time, node and depth limit, a
// transposition table, repetition avoidance from the game's history. One
// object searches on the calling thread, with set_threads(n) n - 1 helper
// threads beside it sharing its table (lazy SMP); stop() and ponderhit()
// may be called from any thread.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <thread>
#include <vector>

#include "board/cells.h"
#include "engine/tt.h"

namespace qingshi {

enum class MultiAlgorithm : uint8_t { BestReply, Paranoid, MaxN };

// "brs", "paranoid", "maxn".
const char* multi_algorithm_name(MultiAlgorithm a);
// False (and `out` unchanged) for any other name.
bool parse_multi_algorithm(std::string_view name, MultiAlgorithm& out);

// Scores: a finished game is worth MULTI_WIN_SCORE less the plies to it.
constexpr int MULTI_WIN_SCORE = 9000;
constexpr int MULTI_MAX_DEPTH = 48;

struct MultiMove {
  int8_t from = 0;  // 0: a pass
  int8_t to = 0;
  bool is_pass() const { return from == 0; }
  friend bool operator==(const MultiMove&, const MultiMove&) = default;
};

struct MultiLimits {
  int max_depth = MULTI_MAX_DEPTH;  // 1..MULTI_MAX_DEPTH; other values are clamped
  uint32_t time_ms = 1000;          // 0: no time limit (until stop(), the depth or the nodes)
  uint64_t max_nodes = 0;           // 0: no node limit
  // When not empty, the root searches only these of its legal moves; none
  // of them legal gives no move.
  std::vector<MultiMove> only;
};

// What search() found, and what the info callback hears after each depth.
struct MultiResult {
  MultiMove best;            // a legal move of the side to move, or a pass when it has none
  int score = 0;             // from the side to move's view
  int depth = 0;             // deepest completed iteration (0: none completed)
  uint64_t nodes = 0;        // of the searching thread
  uint64_t total_nodes = 0;  // of all threads (search()'s result only)
  uint32_t elapsed_ms = 0;
};

class MultiSearch {
 public:
  // A table of 2^tt_index_bits entries.
  explicit MultiSearch(int tt_index_bits = 20);
  ~MultiSearch();
  MultiSearch(const MultiSearch&) = delete;
  MultiSearch& operator=(const MultiSearch&) = delete;

  // Search threads: 1 (the default) searches alone; n > 1 adds n - 1
  // helpers that search the same position on threads of their own, sharing
  // the table, odd ones an iteration ahead, even ones starting the root
  // moves elsewhere in the order. Max^n, which the table cannot spare a
  // node, searches alone. The calling thread's result is the answer; the
  // helpers end with it, before search() returns. Clamped to
  // 1..MAX_THREADS.
  static constexpr int MAX_THREADS = 64;
  void set_threads(int n);
  int threads() const { return 1 + static_cast<int>(helpers_.size()); }

  // The method; a change clears the table.
  void set_algorithm(MultiAlgorithm a);
  MultiAlgorithm algorithm() const { return algorithm_; }

  // The position to search: `board` in `mode` (any mode, 3p/4p/6p the ones
  // meant), `side` to move, the jump rule, and the keys (position_key) of
  // the game's positions so far, the current one included: a position met
  // again scores as a draw. False when the board does not hold ten pieces of
  // every player of the mode and none of any other, or `side` does not play.
  bool set_game(const Board& board, int mode, int side, bool near_jump, std::vector<uint64_t> history = {});

  // The key of `board` with `side` to move, as the history wants it.
  static uint64_t position_key(const Board& board, int side);

  // Searches the position of set_game. Always gives a legal move when the
  // side to move has one.
  MultiResult search(const MultiLimits& limits);

  // Ends a running search soon; it returns its best move so far. The
  // request sticks until clear_stop(), so a stop that comes before search()
  // has started still ends it (with the best move by the move order when no
  // depth was completed).
  void stop() { stop_.store(true, std::memory_order_relaxed); }
  // Withdraws a stop and a ponderhit; the owner calls it before search().
  void clear_stop() {
    stop_.store(false, std::memory_order_relaxed);
    hit_deadline_.store(0, std::memory_order_relaxed);
  }
  // The running search (or the next one) ends `time_ms` from now, whatever
  // its limits; safe from any thread.
  void ponderhit(uint32_t time_ms);

  // Called after every completed depth, on the searching thread.
  void set_info_callback(std::function<void(const MultiResult&)> callback) { info_ = std::move(callback); }

  void clear_table() { tt_->clear(); }

 private:
  struct HelperTag {};
  // Helper `index` of `main`: shares its table, owns everything else.
  MultiSearch(const MultiSearch& main, int index, HelperTag);
  // Copies the position and the method of this search into helper `h`.
  void prepare_helper(MultiSearch& h) const;
  // Starts the helpers on the position (none for max^n; false then); tells
  // them to stop and waits for them.
  bool start_helpers(const MultiLimits& limits);
  void stop_helpers();
  struct MoveRec {
    int8_t from;
    int8_t to;
    int8_t slot;    // index in the mover's piece list
    int8_t player;  // the mover
    int16_t order;  // higher first
  };
  using Scores = std::array<int, 7>;

  // Moves of `player` appended at `out`; their number.
  int generate(int player, MoveRec* out) const;
  // Raises the table's move of the position to the front of the order.
  void mark_table_move(MoveRec* moves, int n, uint64_t key) const;
  static void pick(MoveRec* moves, int i, int n);
  // Plays / takes back a move; make returns the player that has finished
  // with it (the mover first), or 0.
  int make(const MoveRec& m);
  void unmake(const MoveRec& m);
  // Ten own pieces in the target, or the target full with some own piece
  // once none is left at home (the targets start full of the opposite
  // players' pieces).
  bool finished(int p) const {
    return in_target_[p] == 10 ||
           (in_target_[p] > 0 && at_home_[p] == 0 && zone_fill_[target_zone_[p]] == 10);
  }

  int value_of(int p) const;      // progress and last pieces
  int evaluate_for(int p) const;  // own value less most of the best opponent's
  void evaluate_all(Scores& out) const;

  bool repeated(uint64_t key, int ply) const;
  bool out_of_time();

  int brs(int depth, int alpha, int beta, bool root_to_move, int ply);
  int paranoid(int depth, int alpha, int beta, int side, int ply);
  void maxn(int depth, int side, int ply, Scores& out);
  // One iteration at the root; false when stopped before the first move was
  // searched.
  bool search_root(int depth, MoveRec* moves, int n, MultiMove& best, int& best_score);
  // Best first; a helper then takes the rest from another place.
  void order_root(MoveRec* moves, int n) const;

  MultiAlgorithm algorithm_ = MultiAlgorithm::BestReply;
  std::shared_ptr<TranspositionTable> table_;  // shared with the helpers
  TranspositionTable* tt_;                     // table_.get(), for the search
  std::vector<std::unique_ptr<MultiSearch>> helpers_;
  std::vector<std::thread> helper_threads_;
  int helper_index_ = 0;  // 0: the main search; k >= 1: helper k

  Board board_{};
  int mode_ = MODE_3P;
  int root_ = 2;
  bool near_jump_ = false;
  int players_[6] = {};
  int player_count_ = 0;
  int next_[7] = {};
  int opposite_in_game_[7] = {};  // the opposite player when it plays, else 0
  int target_zone_[7] = {};
  int8_t pieces_[7][10] = {};
  int sum_[7] = {};
  int in_target_[7] = {};
  int at_home_[7] = {};  // pieces in the player's own start triangle
  int zone_fill_[7] = {};
  uint64_t key_ = 0;   // the board's part
  uint64_t salt_ = 0;  // the root player's part of the table keys
  std::array<std::array<int16_t, TABLE_SIZE>, 7> progress_{};
  std::array<std::array<int8_t, TABLE_SIZE>, 7> in_target_cell_{};

  std::vector<uint64_t> history_;  // sorted
  uint64_t path_[MULTI_MAX_DEPTH + 2] = {};
  std::unique_ptr<MoveRec[]> move_stack_;

  std::atomic<bool> stop_{false};
  std::atomic<uint64_t> hit_deadline_{0};  // 0, or 2^32 + the tick the search ends at
  bool aborted_ = false;
  uint64_t nodes_ = 0;
  uint64_t max_nodes_ = 0;
  uint32_t time_ms_ = 0;
  uint32_t start_ms_ = 0;
  std::function<void(const MultiResult&)> info_;
};

}  // namespace qingshi
