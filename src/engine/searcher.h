// The search behind the Engine facade (engine.h): position, keys,
// transposition table, evaluation, the 1v1 and 2v2 searches, the driver and
// its reports. Internal to src/engine; the engine tests reach it directly.
//
// One Searcher holds the whole state of one player's search. All calls happen
// on one thread at a time, except stop() and ponderhit(), which any thread may
// call while a search runs.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "board/cells.h"
#include "board/rules.h"
#include "engine/search_types.h"
#include "engine/tt.h"
#include "engine/zobrist.h"

namespace qingshi {

// Where a search's reports go. Called at the clock checks that report (every
// 131072 search calls) and when a search stops at a clock check, per root
// move, per new best move and per completed iteration.
class ProgressSink {
 public:
  virtual ~ProgressSink() = default;
  // Progress, RootMove and NewBest reports (pv stays empty).
  virtual void info(const SearchInfo& info) = 0;
  // The hinted best move changed; the board view repaints.
  virtual void hint_changed(Move hint) = 0;
  // Called at every clock check that reports, before the clock is read.
  virtual void process_messages() {}
  // Called by find_move after each completed root iteration, with its depth,
  // score and best move (the searcher's node_count and search_start are live).
  virtual void iteration_done(int /*depth*/, int /*score*/, Move /*best*/) {}
};

class Searcher {
 public:
  // Shares the key tables, allocates and clears the transposition table and
  // sets up the far-jump evaluation of the 1v1 game.
  Searcher();
  ~Searcher();
  Searcher(const Searcher&) = delete;
  Searcher& operator=(const Searcher&) = delete;

  // --- Game mode and evaluation -------------------------------------------
  // 1: the 1v1 game, 2: the 2v2 game. Read by set_rule and the search.
  void set_game_mode(int mode) { game_mode_ = mode; }
  int game_mode() const { return game_mode_; }

  // Installs legal_dests_12/34 for the rule, builds progress[1..4] for the
  // game mode, clears the table.
  void set_rule(bool near_jump);

  // --- Position ------------------------------------------------------------
  // Copies a board (may be `board` itself) and rebuilds the piece lists.
  // True when player 1 has 10 pieces and player 2 has 0 or 10. A board that
  // cannot be held (a value outside 0..4, a piece outside cells 1..121, more
  // than 16 pieces of a player) is refused and leaves the engine unchanged.
  bool load_position(const int8_t* new_board);
  // Sets key_index, key_check for the engine board with player `side` to move.
  void compute_position_key(int side);
  // The key compute_position_key gives for `board` with `side` to move in
  // game mode `mode`.
  static KeyPair position_key(const Board& board, int side, int mode);

  // The positions of the game so far with their side to move, the root
  // position included. A position of the game met again scores as a draw
  // (0): a root move into one, and a node of the search (from depth 2 up,
  // where the key is kept) that is one. So the side that is ahead steers
  // clear of positions the other side could repeat a third time, and the
  // side behind takes them. Empty by default (no test at all, the search
  // as without a game); kept until the caller sets another.
  void set_history(std::vector<KeyPair> keys);
  const std::vector<KeyPair>& history() const { return history_; }

  // The principal variation from `board` with `side` to move under the
  // engine's mode and rule: `first`, then the table's best move of each
  // following position while it is a legal move of the side to move, up to
  // `max_length` moves, stopping at a position met before (pv.cpp).
  std::vector<Move> principal_variation(const Board& board, int side, Move first, int max_length) const;

  // --- Transposition table (keyed by key_index, key_check) ------------------------
  void tt_clear();  // waits for the helpers of the last search first
  std::optional<TTEntry> tt_probe() const { return tt_->probe(key_index, key_check); }
  void tt_store(int depth, int from, int to, int lower, int upper) {
    tt_->store(key_index, key_check, depth, from, to, lower, upper);
  }
  const TranspositionTable& table() const { return *tt_; }
  // Sizes the table to the largest power of two of entries that fits in
  // `mb` MiB, and clears it. The default table is 2^22 entries (48 MiB).
  void set_hash_mb(int mb);

  // --- Threads ---------------------------------------------------------------
  // Search threads of find_move: 1 (the default) searches alone; with n > 1,
  // n - 1 helper threads search the same position with the same iterative
  // deepening, each taking the root moves from another piece on, sharing the
  // table (lazy SMP). The main thread's result is returned. Clamped to
  // 1..MAX_THREADS.
  static constexpr int MAX_THREADS = 64;
  void set_threads(int n);
  int threads() const { return 1 + static_cast<int>(helpers_.size()); }
  // Calls of the recursive search by all threads of the last find_move. The
  // helpers are told to stop when find_move returns and end within 4096 of
  // their calls; until then their part counts up to their last clock check.
  uint64_t total_node_count() const;

  // --- Evaluation ----------------------------------------------------------
  // piece_sum and rear_value of players 1 and 2 from the piece lists.
  void compute_sums();
  // (S[p] - S[q]) + 2 (R[p] - R[q]) for p = 1 or 2.
  int static_score(int p) const { return p == 1 ? static_score_of<1>() : static_score_of<2>(); }

  // --- Search --------------------------------------------------------------
  int search_player1(int alpha, int beta, int depth, bool probe_allowed);
  int search_player2(int alpha, int beta, int depth, bool probe_allowed);
  // The 2v2 search for `player`: negamax between the teams, the score seen
  // from the player's team; finished players are skipped in the turn order,
  // and a team that follows itself searches without a change of sign.
  int search_team(int alpha, int beta, int depth, int player, bool probe_allowed);
  // 2v2: piece_sum, rear_value, in_target, at_home and last_pieces of all
  // four players.
  void compute_team_sums();
  // 2v2: the worth of player p's last pieces on the engine board when it has
  // `pieces_in_target` pieces in its target.
  int last_pieces_worth(int p, int pieces_in_target) const;
  // 2v2: whether a move of p may change the worth of last pieces: its own,
  // or its mate m's when a piece leaves home, a hole of the mate's target.
  bool last_pieces_in_play(int p, int m) const;
  // 2v2: what a move changes in the sums of its player and the mate.
  struct TeamMoveUndo {
    int sum_p, sum_m, last_p, last_m;
    int8_t target_p, home_p;
  };
  // 2v2: plays p's piece in list slot `slot` from f to t, d points of
  // progress, on the board and in the sums of p and its mate m (the worth of
  // the last pieces too when `last`); unmake_team_move puts it all back.
  TeamMoveUndo make_team_move(int p, int m, int slot, int f, int t, int d, bool last);
  void unmake_team_move(int p, int m, int slot, int f, const TeamMoveUndo& u);
  // 2v2: the team score of `player` (its team's progress less the other's).
  int team_score(int player) const;
  // The player to move after `player`: in 2v2, finished players are skipped.
  int player_after_move(int player) const;
  // All moves of `side` to depth n; `best` in: the move to try first, out:
  // the best move found (also on abort). Returns the score or ABORT_SCORE.
  int search_root(int side, int depth, Move& best);

  // Iterative deepening at odd depths within `limits`. Returns the score of
  // the last completed iteration (never ABORT_SCORE) and the best move in
  // `best`. Whenever `side` has a legal move, `best` is one: the first
  // iteration runs to its end whatever the limits (or, if every root move is
  // filtered, the first move in root order is returned). A side that has
  // already won gets no move and WIN_SCORE. When pondering has switched
  // sides, `best` is the reply of the other side to ponder_move.
  int find_move(int side, const SearchLimits& limits, Move& best);
  // An ordinary timed search.
  int find_move(int side, int max_depth, uint32_t time_ms, Move& best);
  // Deepest completed root iteration of the last find_move (-1: none); the
  // stored depth when it started from a stored result and searched no deeper.
  int completed_depth() const { return completed_depth_; }

  // Stops the search at its next clock check; safe from any thread. The
  // request sticks until clear_stop(), so a stop that comes before the search
  // has started still ends it.
  void stop() { stop_flag_.store(true, std::memory_order_relaxed); }
  // Withdraws a stop (and a ponderhit). The owner calls it before starting a
  // search, on its own thread, before handing the search to a worker.
  void clear_stop() {
    stop_flag_.store(false, std::memory_order_relaxed);
    hit_.store(false, std::memory_order_relaxed);
  }
  bool stop_requested() const { return stop_flag_.load(std::memory_order_relaxed); }
  // A running infinite (or pondering) search now ends time_ms from now; safe
  // from any thread, and kept like a stop when it comes before the search.
  void ponderhit(uint32_t time_ms);

  // On the engine board: `player` has finished (its ten pieces fill its
  // target triangle, or every target hole is occupied and one of them by
  // its own piece), and the side of `side` has won (1v1: that player has
  // finished; 2v2: both players of its team have).
  bool player_finished(int player) const;
  bool side_has_won(int side) const;

  void set_progress_sink(ProgressSink* sink) { sink_ = sink; }
  // The tick source; steady_tick_ms unless a test injects another.
  void set_clock(ClockFn clock) { clock_ = clock; }
  uint32_t now() const { return clock_(); }

  // --- Progress reporting ----------------------------------------------------
  void show_speed();
  void show_current_move(int from, int to, int depth);
  void show_best_line(int from, int to, int depth, int score);

  // --- State (read by the search, the facade and the engine tests) ---------
  Board board{};                      // the engine board
  int8_t piece_list[5][16]{};         // cells of each player's pieces, 0: empty slot
  // The position key: key_index picks (and tags) the table entry,
  // key_check confirms that the entry is this position's.
  uint32_t key_index = 0;
  uint32_t key_check = 0;
  CellTable progress[5]{};            // worth of each cell to players 1..4
  int32_t piece_sum[5]{};             // S of players 1 and 2 (1v1), 1..4 (2v2)
  int32_t rear_value[5]{};            // R of players 1 and 2 (1v1), 1..4 (2v2)
  // 2v2: pieces of each player in its target triangle and in its own start
  // triangle. A player has finished when its target is full (its own pieces
  // plus its team mate's still at home, the only others that may stand
  // there) and at least one of them is its own.
  int8_t in_target[5]{};
  int8_t at_home[5]{};
  // 2v2: the part of piece_sum that is the worth of a player's last pieces,
  // their nearness to the free holes of the target (search_team.cpp).
  int32_t last_pieces[5]{};
  LegalDestsFn legal_dests_12 = legal_dests_far_12;
  LegalDestsFn legal_dests_34 = legal_dests_far_34;

  uint64_t node_count = 0;                // recursive search calls since find_move began
  std::atomic<uint32_t> search_start{0};  // tick count when find_move began
  std::atomic<uint32_t> deadline{0};      // tick count at which the time is up
  Move ponder_move;                   // predicted move played while pondering
  Move hint_move;                     // best move last hinted on the board

 private:
  template <int P>
  int search_player(int alpha, int beta, int depth, bool probe_allowed);
  template <int P>
  int search_team_of(int alpha, int beta, int depth, bool probe_allowed);
  // The root search of game MODE (1: 1v1, 2: 2v2); search_root dispatches.
  template <int MODE>
  int search_root_of(int side, int depth, Move& best);
  template <int P>
  int team_score_of() const {
    constexpr int M = P <= 2 ? 3 - P : 7 - P;
    return piece_sum[P] + piece_sum[M] - piece_sum[next_player[P]] - piece_sum[next_player[M]];
  }
  bool finished_by_counts(int p) const {
    const int mate = p <= 2 ? 3 - p : 7 - p;
    return in_target[p] >= 1 && in_target[p] + at_home[mate] == 10;
  }
  template <int P>
  int static_score_of() const {  // static_score(P) with the player fixed at compile time
    return (piece_sum[P] - piece_sum[3 - P]) + 2 * (rear_value[P] - rear_value[3 - P]);
  }
  // The clock check of the recursive search: true when the search must
  // stop. Every 4096 calls it looks at the limits; every 131072 calls, when
  // the limits are armed and when node_count reaches max_nodes it first
  // reports progress and lets the caller handle its messages.
  bool clock_expired();
  // A stop, the time or the node limit has been reached.
  bool limits_reached() const;
  // The position with key (a, b) is in the history: one probe of an open-
  // addressed table at most a quarter full, so nearly always one load.
  bool repeats_game(uint32_t a, uint32_t b) const {
    const uint64_t v = uint64_t{a} << 32 | b;
    for (uint32_t i = b & rep_mask_;; i = (i + 1) & rep_mask_) {
      const uint64_t slot = rep_slots_[i];
      if (slot == v) return true;
      if (slot == 0) return false;
    }
  }
  // The engine's position (key_index, key_check) is in the history before its last
  // entry, the root itself: the game has come back to it.
  bool root_repeats_game() const;
  // Builds the table of repeats_game from history_.
  void index_history();
  // Playing m for `side` on the engine board leads into a position of the
  // history.
  bool move_repeats_game(int side, Move m);
  // The piece of `side` on f may move to t under the rules in force.
  bool playable(int side, int f, int t) const;
  int32_t dests_12(int8_t from, int8_t* dests) const {
    return far_rule_ ? legal_dests_far_12(board.data(), from, dests)
                     : legal_dests_near_12(board.data(), from, dests);
  }

  struct HelperTag {};
  // A helper of `main`: shares its table, owns everything else.
  Searcher(const Searcher& main, HelperTag);
  // Copies what a search reads from the main engine into helper `h`.
  void prepare_helper(Searcher& h) const;
  // Starts the helpers on the root position; tells them to stop; waits for
  // them to end. find_move returns without waiting; whatever the helpers
  // share or own (the table, their engines, the thread count) waits first:
  // find_move, set_threads, set_hash_mb, tt_clear, set_rule and the
  // destructor.
  void start_helpers(int side, const SearchLimits& limits);
  void stop_helpers();
  void join_helpers();

  const ZobristKeys* keys_;
  std::shared_ptr<TranspositionTable> table_;  // shared with the helpers
  TranspositionTable* tt_;                     // table_.get(), for the search
  std::vector<std::unique_ptr<Searcher>> helpers_;
  std::vector<std::thread> helper_threads_;
  int helper_index_ = 0;  // 0: the main engine; k >= 1: helper k
  int root_shift_ = 0;    // root pieces taken from this place in the order on
  int game_mode_ = 1;
  bool far_rule_ = true;  // legal_dests_12 is legal_dests_far_12
  int completed_depth_ = -1;
  uint64_t next_check_ = 0;       // node_count of the next clock check
  uint64_t next_report_ = 0;      // node_count of the next check that reports progress
  uint64_t max_nodes_ = 0;        // of the running find_move; 0: none
  bool limits_armed_ = true;       // false while the first iteration must complete
  std::vector<KeyPair> history_;
  // The history's keys as a << 32 | b, open addressing by b; 0: empty
  // (a position whose two key words are both 0 is never found).
  std::vector<uint64_t> rep_slots_;
  uint32_t rep_mask_ = 0;
  // Nodes of this depth and more look their key up in the history: 2 with
  // a history, never without one.
  int rep_depth_ = NO_REPETITION_DEPTH;
  static constexpr int NO_REPETITION_DEPTH = 1 << 30;
  Move first_root_move_;          // the first move the last root search took up
  std::vector<Move> search_moves_;  // the root moves to search; empty: all
  std::atomic<uint64_t> published_nodes_{0};  // node_count at the last clock check, for total_node_count
  std::atomic<bool> stop_flag_{false};
  std::atomic<bool> infinite_{false};
  std::atomic<bool> hit_{false};  // a ponderhit came: hit_tick_ + hit_time_ ends the search
  std::atomic<uint32_t> hit_tick_{0};
  std::atomic<uint32_t> hit_time_{0};
  ProgressSink* sink_ = nullptr;
  ClockFn clock_ = steady_tick_ms;
};

}  // namespace qingshi
