// The computer player as the front ends see it: set the game, search it with
// callbacks, stop. The window, qingshi-cli search|bench|engine use only this.
//
// Behind it a Searcher (searcher.h, internal) holds the position, the keys,
// the transposition table, the evaluation and the search of the 1v1 and 2v2
// games; a MultiSearch (search_multi.h), made on first use, searches the
// 3p, 4p and 6p games behind the same calls.
//
// Several engines can live in one process. All calls happen on one thread at
// a time, except stop() and ponderhit(), which any thread may call while go()
// runs.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "board/cells.h"
#include "engine/search_multi.h"
#include "engine/search_types.h"
#include "engine/skill.h"

namespace qingshi {

class Searcher;

// The game to search: its mode and rule, the position, the side to move and
// the keys of the game's positions so far (Engine::position_key), the
// current one last. A position of the game met again scores as a draw (0), so
// the side that is ahead steers clear of positions the other could repeat;
// an empty history tests nothing.
struct EngineGame {
  int mode = 1;  // MODE_1V1, MODE_2V2, MODE_3P, MODE_4P or MODE_6P
  bool near_jump = false;
  Board board{};
  int side_to_move = 2;
  std::vector<KeyPair> history;
};

// What go() returns.
struct SearchResult {
  // The move to play; none when the side has no move or its game is decided.
  // When pondering switched sides, the reply to ponder_move.
  Move best;
  int score = 0;             // of the last completed iteration (never ABORT_SCORE)
  int depth = -1;            // deepest completed iteration (-1: none), or the stored depth
  Move ponder_move;          // the predicted move played while pondering; none otherwise
  uint64_t nodes = 0;        // search calls of the main thread
  uint64_t total_nodes = 0;  // of all threads (helpers up to their last clock check)
  uint32_t time_ms = 0;      // since go() began
  // The principal variation from the searched position, starting with best
  // (at least two moves when the table has them).
  std::vector<Move> pv;
};

// Where a search reports while it runs, on the thread that runs go(). Either
// may be empty.
struct SearchCallbacks {
  // Progress (every 131072 search calls), each root move, each new best root
  // move and each completed iteration (with its principal variation).
  std::function<void(const SearchInfo&)> info;
  // The best move found so far changed (none while pondering has switched
  // sides); the board shows it as a hint.
  std::function<void(Move)> hint;
};

class Engine {
 public:
  static constexpr int MAX_THREADS = 64;

  // A 1v1 game under the far-jump rule, from an empty board; a table of
  // 2^22 entries (48 MiB), cleared.
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The key of `board` with `side` to move in game `mode`, for the history
  // (in 3p, 4p and 6p MultiSearch::position_key, high word in a).
  static KeyPair position_key(const Board& board, int side, int mode);

  // Sets the game to search. A change of mode or rule sets up the evaluation
  // and move generators of the new ones and clears the table. A board the
  // engine cannot hold (1v1 and 2v2: player 1 without 10 pieces, player 2
  // with neither 0 nor 10, a value outside 0..4, more than 16 pieces of a
  // player; 3p, 4p and 6p: not ten pieces of each player of the mode and
  // none of another, or a side that does not play) is refused and leaves the
  // engine unchanged.
  bool set_game(const EngineGame& game);
  // A new game of `mode` under the rule: its evaluation and an empty table
  // (in 3p, 4p and 6p the multi-player search is made here when missing, so
  // that the first search does not wait for its table).
  void new_game(int mode, bool near_jump);
  int game_mode() const;
  bool near_jump() const;

  // Searches the game set last within `limits` and returns the best move
  // found; see SearchResult. Whenever the side to move has a legal move, the
  // result has one: the first iteration runs to its end whatever the limits.
  // Runs on the caller's thread. In 3p, 4p and 6p: pondering
  // searches the position itself (no predicted move) until stop() or
  // ponderhit(); the reports are the completed iterations (pv: the move);
  // a finished game is worth WIN_SCORE less the plies to it.
  SearchResult go(const SearchLimits& limits, const SearchCallbacks& callbacks = {});

  // Makes a running go() return at its next clock check; safe from any
  // thread. The request sticks until clear_stop(), so a stop that comes
  // before go() has started still ends it.
  void stop();
  // Withdraws a stop and a ponderhit. The owner calls it before go(), on its
  // own thread, before handing the search to another thread.
  void clear_stop();
  // A running infinite (or pondering) search now ends time_ms from now; safe
  // from any thread, and kept like a stop when it comes before go().
  void ponderhit(uint32_t time_ms);

  // Search threads, in every mode: 1 (the default) searches alone; n > 1
  // adds n - 1 helpers sharing the table (lazy SMP). Clamped to
  // 1..MAX_THREADS.
  void set_threads(int n);
  // Sizes the table to the largest power of two of entries that fits in
  // `mb` MiB, and clears it.
  void set_hash_mb(int mb);
  void clear_table();

  // Playing strength, MIN_SKILL..MAX_SKILL (clamped). MAX_SKILL, the
  // default, is the ordinary search. Below it go() scores every root move
  // with a shallow search, the better ones deeper up to skill_depth(skill),
  // and draws one of the best (skill.h); the draw follows the seed. A ponder search there plays
  // no predicted move: it chooses the side's own move, untimed.
  void set_skill(int skill);
  int skill() const { return skill_; }
  void set_skill_seed(uint64_t seed) { skill_rng_ = seed; }

  // The search of the 3p, 4p and 6p games (Best-Reply Search by default);
  // a change clears its table.
  void set_multi_algorithm(MultiAlgorithm a);
  MultiAlgorithm multi_algorithm() const { return multi_algorithm_; }

 private:
  SearchResult go_with_skill(const SearchLimits& limits, const SearchCallbacks& callbacks);  // skill.cpp

  static bool is_multi(int mode) { return mode == MODE_3P || mode == MODE_4P || mode == MODE_6P; }
  MultiSearch& multi();
  SearchResult go_multi(const SearchLimits& limits, const SearchCallbacks& callbacks);

  std::unique_ptr<Searcher> searcher_;  // the 1v1 and 2v2 search
  std::unique_ptr<MultiSearch> multi_;  // the 3p, 4p and 6p search, made on first use
  MultiAlgorithm multi_algorithm_ = MultiAlgorithm::BestReply;
  int hash_mb_ = 0;  // 0: the default table size
  int threads_ = 1;
  std::atomic<bool> stop_requested_{false};
  EngineGame game_;
  int skill_ = MAX_SKILL;
  uint64_t skill_rng_ = 0;
};

}  // namespace qingshi
