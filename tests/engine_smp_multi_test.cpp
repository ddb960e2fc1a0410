// The three-, four- and six-player search on several threads sharing one
// table (lazy SMP), through the engine facade. Part of engine_smp_tests, so
// that the ThreadSanitizer stage of the test command runs it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "board/rules.h"
#include "engine/engine.h"
#include "engine/search_multi.h"
#include "multi_setup.h"

namespace qingshi {
namespace {

using test::multi_game;

constexpr auto WATCHDOG = std::chrono::seconds(120);

constexpr MultiAlgorithm ALGORITHMS[] = {MultiAlgorithm::BestReply, MultiAlgorithm::Paranoid,
                                         MultiAlgorithm::MaxN};

// 3p, ply 30 of a game of builtin players, player 2 to move.
const char* MIDDLE_3P =
    "00000020020000320606606000200000600030000260060030000060000006030600020000300000000003000000023003000000"
    "20030032000002000";

Board board_from(const char* cells) {
  Board b{};
  for (int i = 0; i < NUM_CELLS; ++i) b[i + 1] = static_cast<int8_t>(cells[i] - '0');
  return b;
}

const char* mode_name(int mode) {
  return mode == MODE_3P ? "3p" : mode == MODE_4P ? "4p" : "6p";
}

std::string name_of(int mode, MultiAlgorithm a, int threads) {
  return std::string(mode_name(mode)) + " " + multi_algorithm_name(a) + " " + std::to_string(threads) +
         " threads";
}

// Runs go() on another thread under the watchdog.
SearchResult go_watched(Engine& engine, const SearchLimits& limits, const SearchCallbacks& cb = {}) {
  auto result = std::async(std::launch::async, [&] { return engine.go(limits, cb); });
  EXPECT_EQ(result.wait_for(WATCHDOG), std::future_status::ready) << "watchdog";
  return result.get();
}

// One thread searches as it always did: the same move, score and nodes,
// whatever thread count came before.
TEST(MultiSmp, OneThreadSearchesExactlyAsBefore) {
  struct Case {
    int mode;
    Board board;
    int depth;
  } cases[] = {{MODE_3P, board_from(MIDDLE_3P), 3}, {MODE_6P, start_board(MODE_6P), 3}};
  for (const Case& c : cases)
    for (MultiAlgorithm a : ALGORITHMS) {
      MultiSearch plain(16), one(16);
      one.set_threads(4);
      one.set_threads(1);
      EXPECT_EQ(one.threads(), 1);
      plain.set_algorithm(a);
      one.set_algorithm(a);
      ASSERT_TRUE(plain.set_game(c.board, c.mode, 2, false));
      ASSERT_TRUE(one.set_game(c.board, c.mode, 2, false));
      MultiLimits limits;
      limits.max_depth = c.depth;
      limits.time_ms = 0;
      const MultiResult r1 = plain.search(limits);
      const MultiResult r2 = one.search(limits);
      const std::string what = name_of(c.mode, a, 1);
      EXPECT_EQ(r1.best, r2.best) << what;
      EXPECT_EQ(r1.score, r2.score) << what;
      EXPECT_EQ(r1.nodes, r2.nodes) << what;
      EXPECT_EQ(r2.total_nodes, r2.nodes) << what;
    }
}

// With helpers, the one-move win of the side to move is the answer by every
// method, in 3p and 6p, and the count of all threads covers the main one.
TEST(MultiSmp, OneMoveWinFoundWithHelpers) {
  for (int threads : {2, 4})
    for (int mode : {MODE_3P, MODE_6P})
      for (MultiAlgorithm a : ALGORITHMS) {
        const test::WinSetup s = test::two_about_to_win(mode, 3);
        Engine engine;
        engine.set_threads(threads);
        engine.set_multi_algorithm(a);
        ASSERT_TRUE(engine.set_game(multi_game(mode, 3, s.board)));
        SearchLimits limits;
        limits.max_depth = 3;
        limits.infinite = true;  // to the depth
        engine.clear_stop();
        const SearchResult r = go_watched(engine, limits);
        const std::string what = name_of(mode, a, threads);
        EXPECT_EQ(r.best, (Move{static_cast<int8_t>(s.from), static_cast<int8_t>(s.to)})) << what;
        EXPECT_EQ(r.score, WIN_SCORE - 1) << what;
        EXPECT_GE(r.total_nodes, r.nodes) << what;
      }
}

// Under a depth, a node and a time limit, in every multi-player mode by
// every method: a legal move of the side to move, the main thread within
// the node limit, every thread counted; the engine then searches again.
TEST(MultiSmp, LegalMoveUnderEachLimit) {
  enum Limit { DEPTH, NODES, TIME };
  for (int mode : {MODE_3P, MODE_4P, MODE_6P})
    for (MultiAlgorithm a : ALGORITHMS)
      for (Limit limit : {DEPTH, NODES, TIME}) {
        const int threads = 2 + (limit == TIME);
        const Board b = start_board(mode);
        Engine engine;
        engine.set_threads(threads);
        engine.set_multi_algorithm(a);
        ASSERT_TRUE(engine.set_game(multi_game(mode, 2, b)));
        SearchLimits limits;
        limits.max_depth = limit == DEPTH ? 3 : MAX_SEARCH_DEPTH;
        limits.time_ms = 30;
        limits.infinite = limit != TIME;
        limits.max_nodes = limit == NODES ? 20000 : 0;
        engine.clear_stop();
        const SearchResult r = go_watched(engine, limits);
        const std::string what = name_of(mode, a, threads) + " limit " + std::to_string(limit);
        EXPECT_TRUE(is_legal_move(FAR_JUMP_RULE, b, r.best.from, r.best.to)) << what;
        EXPECT_EQ(b[r.best.from], 2) << what;
        if (limit == DEPTH) {
          EXPECT_EQ(r.depth, 3) << what;
        }
        if (limit == NODES) {
          EXPECT_LE(r.nodes, 20000u) << what;
        }
        EXPECT_GE(r.total_nodes, r.nodes) << what;
        limits = SearchLimits{};
        limits.max_depth = 2;
        limits.infinite = true;
        const SearchResult again = go_watched(engine, limits);
        EXPECT_EQ(again.depth, 2) << what;
        EXPECT_TRUE(is_legal_move(FAR_JUMP_RULE, b, again.best.from, again.best.to)) << what;
      }
}

// A stop from another thread, or a ponderhit, ends an infinite search and
// its helpers; the helpers' nodes are counted in the total.
TEST(MultiSmp, StopAndPonderhitEndEveryThread) {
  for (int mode : {MODE_3P, MODE_4P, MODE_6P})
    for (bool ponder : {false, true}) {
      const Board b = start_board(mode);
      Engine engine;
      engine.set_threads(3);
      ASSERT_TRUE(engine.set_game(multi_game(mode, 2, b)));
      SearchLimits limits;
      limits.infinite = !ponder;
      limits.ponder = ponder;
      limits.max_depth = MAX_SEARCH_DEPTH;
      std::atomic<int> iterations{0};
      SearchCallbacks cb;
      cb.info = [&iterations](const SearchInfo&) { ++iterations; };
      engine.clear_stop();
      auto result = std::async(std::launch::async, [&] { return engine.go(limits, cb); });
      while (iterations < 2) std::this_thread::yield();
      std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the helpers get going
      if (ponder)
        engine.ponderhit(0);
      else
        engine.stop();
      ASSERT_EQ(result.wait_for(WATCHDOG), std::future_status::ready) << "watchdog";
      const SearchResult r = result.get();
      const std::string what = std::string(mode_name(mode)) + (ponder ? " ponderhit" : " stop");
      EXPECT_GE(r.depth, 2) << what;
      EXPECT_TRUE(is_legal_move(FAR_JUMP_RULE, b, r.best.from, r.best.to)) << what;
      EXPECT_GT(r.total_nodes, r.nodes) << what;
    }
}

// Search moves bind the search with helpers as alone: a move that does not
// win when the win is left out, the win when it is among them, no move when
// none is legal.
TEST(MultiSmp, SearchMovesRestrictTheRoot) {
  for (int mode : {MODE_3P, MODE_6P}) {
    const test::WinSetup s = test::two_about_to_win(mode, 3);
    const Move win{static_cast<int8_t>(s.from), static_cast<int8_t>(s.to)};
    Move other;
    int8_t dests[MAX_DESTS];
    for (int c = 1; c <= NUM_CELLS && other.from == 0; ++c) {
      if (s.board[c] != 3) continue;
      const int n = legal_dests_of(false, 3)(s.board.data(), static_cast<int8_t>(c), dests);
      for (int k = 0; k < n && other.from == 0; ++k)
        if (!(Move{static_cast<int8_t>(c), dests[k]} == win)) other = Move{static_cast<int8_t>(c), dests[k]};
    }
    ASSERT_NE(other.from, 0);
    Engine engine;
    engine.set_threads(3);
    ASSERT_TRUE(engine.set_game(multi_game(mode, 3, s.board)));
    SearchLimits limits;
    limits.max_depth = 4;
    limits.infinite = true;
    engine.clear_stop();
    const std::string what = mode_name(mode);
    limits.search_moves = {other, Move{1, 2}};  // 1-2 is no move of player 3
    const SearchResult r = go_watched(engine, limits);
    EXPECT_EQ(r.best, other) << what;
    EXPECT_LT(r.score, WIN_SCORE - 1) << what;
    limits.search_moves = {other, win};
    EXPECT_EQ(go_watched(engine, limits).best, win) << what;
    limits.search_moves = {Move{1, 2}};
    EXPECT_EQ(go_watched(engine, limits).best.from, 0) << what;
  }
}

// go() returns with its helpers ended: what touches the table or the
// helpers right after it is safe (under ThreadSanitizer a helper still
// running would be a race), and the engine searches again.
TEST(MultiSmp, WhatFollowsASearchFindsTheHelpersEnded) {
  enum Next { SEARCH, CLEAR, NEW_GAME, HASH, ALGORITHM, FEWER_THREADS, MORE_THREADS, DESTROY };
  for (Next next : {SEARCH, CLEAR, NEW_GAME, HASH, ALGORITHM, FEWER_THREADS, MORE_THREADS, DESTROY}) {
    const Board b = start_board(MODE_3P);
    auto engine = std::make_unique<Engine>();
    engine->set_threads(2);
    ASSERT_TRUE(engine->set_game(multi_game(MODE_3P, 2, b)));
    SearchLimits timed;
    timed.time_ms = 5;  // the helpers are mid-search when it ends
    SearchResult r;
    auto result = std::async(std::launch::async, [&] {
      engine->clear_stop();
      engine->go(timed);
      switch (next) {
        case SEARCH:
          break;
        case CLEAR:
          engine->clear_table();
          break;
        case NEW_GAME:
          engine->new_game(MODE_3P, false);
          break;
        case HASH:
          engine->set_hash_mb(1);
          break;
        case ALGORITHM:
          engine->set_multi_algorithm(MultiAlgorithm::MaxN);
          break;
        case FEWER_THREADS:
          engine->set_threads(1);
          break;
        case MORE_THREADS:
          engine->set_threads(3);
          break;
        case DESTROY:
          engine.reset();
          return;
      }
      ASSERT_TRUE(engine->set_game(multi_game(MODE_3P, 2, b)));
      SearchLimits limits;
      limits.max_depth = 3;
      limits.infinite = true;
      r = engine->go(limits);
    });
    ASSERT_EQ(result.wait_for(WATCHDOG), std::future_status::ready) << next << ": watchdog";
    result.get();
    if (next == DESTROY) continue;
    EXPECT_EQ(r.depth, 3) << next;
    EXPECT_TRUE(is_legal_move(FAR_JUMP_RULE, b, r.best.from, r.best.to)) << next;
    // Max^n searches alone (the table spares it nothing), and the helpers'
    // nodes of the search before are not counted again.
    if (next == ALGORITHM || next == FEWER_THREADS) {
      EXPECT_EQ(r.total_nodes, r.nodes) << next;
    } else {
      EXPECT_GE(r.total_nodes, r.nodes) << next;
    }
  }
}

}  // namespace
}  // namespace qingshi
