// Search on several threads sharing one table (lazy SMP), and the table's
// size. Built into its own executable so that the ThreadSanitizer stage of
// the test command runs it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>

#include "engine/searcher.h"
#include "engine_test_util.h"

namespace qingshi {
namespace {

constexpr auto WATCHDOG = std::chrono::seconds(120);

bool legal_for(const Board& b, int mode, bool near, int side, Move m) {
  Searcher check;
  check.set_game_mode(mode);
  check.set_rule(near);
  check.load_position(b.data());
  const std::vector<Move> legal = test::legal_moves(check, side);
  return std::find(legal.begin(), legal.end(), m) != legal.end();
}

// A middle-game position of the far-jump rule, Blue to move.
const char* MIDDLE =
    "0020011020000002200000000010210000000000010000000200000000020000000000000000001000000000000220000000001000000000000021101";

Board board_from(const char* cells) {
  Board b{};
  for (int i = 0; i < NUM_CELLS; ++i) b[i + 1] = static_cast<int8_t>(cells[i] - '0');
  return b;
}

// One thread is the search as it always was: the same move, score and count.
TEST(Smp, OneThreadSearchesExactlyAsBefore) {
  for (const Board& b : {start_board(1), board_from(MIDDLE)}) {
    Searcher plain, one;
    one.set_threads(4);
    one.set_threads(1);
    EXPECT_EQ(one.threads(), 1);
    ASSERT_TRUE(plain.load_position(b.data()));
    ASSERT_TRUE(one.load_position(b.data()));
    Move m1, m2;
    const int s1 = plain.find_move(2, 7, 600000, m1);
    const int s2 = one.find_move(2, 7, 600000, m2);
    EXPECT_EQ(s1, s2);
    EXPECT_EQ(m1, m2);
    EXPECT_EQ(plain.node_count, one.node_count);
    EXPECT_EQ(one.total_node_count(), one.node_count);
  }
}

// Two threads to a fixed depth: the main thread completes it and gives a
// legal move. (How much the helper searched depends on the scheduler.)
TEST(Smp, TwoThreadsReachTheDepthWithALegalMove) {
  struct Case {
    const char* name;
    Board board;
    bool near;
    int side, depth;
  } cases[] = {
      {"start", start_board(1), false, 2, 7},
      {"middle game", board_from(MIDDLE), false, 2, 7},
      {"start, near rule", start_board(1), true, 1, 7},
      {"2v2 start", start_board(2), false, 3, 7},
  };
  for (const Case& c : cases) {
    const int mode = c.board[11] == 3 ? 2 : 1;
    Searcher e;
    e.set_threads(2);
    e.set_game_mode(mode);
    e.set_rule(c.near);
    ASSERT_TRUE(e.load_position(c.board.data()));
    Move m;
    auto result = std::async(std::launch::async, [&] { return e.find_move(c.side, c.depth, 600000, m); });
    ASSERT_EQ(result.wait_for(WATCHDOG), std::future_status::ready) << c.name << ": watchdog";
    result.get();
    EXPECT_EQ(e.completed_depth(), c.depth) << c.name;
    EXPECT_TRUE(legal_for(c.board, mode, c.near, c.side, m)) << c.name << ": " << int(m.from) << "->" << int(m.to);
    EXPECT_GE(e.total_node_count(), e.node_count) << c.name;
    EXPECT_EQ(e.board, c.board) << c.name << ": the board is restored";
  }
}

// A stop during a two-thread infinite search (and pondering) ends both
// threads, and the move is legal; the engine then searches again.
TEST(Smp, StopEndsEveryThread) {
  for (bool ponder : {false, true}) {
    Searcher e;
    e.set_threads(2);
    const Board b = start_board(1);
    ASSERT_TRUE(e.load_position(b.data()));
    e.clear_stop();
    SearchLimits limits;
    limits.infinite = !ponder;
    limits.ponder = ponder;
    Move m;
    auto result = std::async(std::launch::async, [&] { return e.find_move(2, limits, m); });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    e.stop();
    ASSERT_EQ(result.wait_for(WATCHDOG), std::future_status::ready) << "watchdog";
    result.get();
    if (e.ponder_move.from == 0) {
      EXPECT_TRUE(legal_for(b, 1, false, 2, m));
    } else {
      EXPECT_TRUE(legal_for(b, 1, false, 2, e.ponder_move));
    }
    e.clear_stop();
    e.set_rule(false);  // a cleared table: no stored result to start from
    ASSERT_TRUE(e.load_position(b.data()));
    Move again;
    e.find_move(2, 5, 600000, again);
    EXPECT_EQ(e.completed_depth(), 5);
    EXPECT_TRUE(legal_for(b, 1, false, 2, again));
  }
}

// find_move returns without waiting for its helpers; whatever touches what
// they share waits for them (under ThreadSanitizer a missed wait is a race;
// an engine destroyed with its helpers running would abort).
TEST(Smp, WhatFollowsASearchWaitsForItsHelpers) {
  enum Next { SEARCH, CLEAR, SET_UP, HASH, FEWER_THREADS, MORE_THREADS, DESTROY };
  for (Next next : {SEARCH, CLEAR, SET_UP, HASH, FEWER_THREADS, MORE_THREADS, DESTROY}) {
    for (int mode : {1, 2}) {
      const Board b = start_board(mode);
      const int side = 2;
      auto e = std::make_unique<Searcher>();
      e->set_threads(2);
      e->set_game_mode(mode);
      e->set_rule(false);
      ASSERT_TRUE(e->load_position(b.data()));
      Move m;
      auto result = std::async(std::launch::async, [&] {
        e->find_move(side, 64, 5, m);  // a timed search: the helpers are mid-search when it ends
        switch (next) {
          case SEARCH: break;
          case CLEAR: e->tt_clear(); break;
          case SET_UP: e->set_rule(true); break;
          case HASH: e->set_hash_mb(1); break;
          case FEWER_THREADS: e->set_threads(1); break;
          case MORE_THREADS: e->set_threads(3); break;
          case DESTROY: e.reset(); return;
        }
        EXPECT_GE(e->total_node_count(), e->node_count);
        ASSERT_TRUE(e->load_position(b.data()));
        e->find_move(side, 3, 600000, m);
      });
      ASSERT_EQ(result.wait_for(WATCHDOG), std::future_status::ready) << next << ": watchdog";
      result.get();
      if (next == DESTROY) continue;
      EXPECT_GE(e->completed_depth(), 3) << next;  // or deeper, from the table
      EXPECT_TRUE(legal_for(b, mode, next == SET_UP, side, m)) << next << ": " << int(m.from) << "->" << int(m.to);
    }
  }
}

// Hash sizes: other sizes still search correctly; the default size is the
// one a fresh engine has.
TEST(Smp, HashSizes) {
  Searcher fresh;
  EXPECT_EQ(fresh.table().index_bits(), TranspositionTable::DEFAULT_INDEX_BITS);
  Move reference;
  ASSERT_TRUE(fresh.load_position(start_board(1).data()));
  fresh.find_move(2, 7, 600000, reference);
  for (int mb : {1, 16, 48}) {
    Searcher e;
    e.set_threads(2);
    e.set_hash_mb(mb);
    EXPECT_EQ(e.table().index_bits(), TranspositionTable::index_bits_for_mb(mb));
    ASSERT_TRUE(e.load_position(start_board(1).data()));
    Move m;
    e.find_move(2, 7, 600000, m);
    EXPECT_EQ(e.completed_depth(), 7) << mb;
    EXPECT_TRUE(legal_for(start_board(1), 1, false, 2, m)) << mb;
    if (mb == 48) {
      e.set_threads(1);
      e.set_hash_mb(48);  // the default size, cleared
      Move again;
      e.find_move(2, 7, 600000, again);
      EXPECT_EQ(again, reference);
      EXPECT_EQ(e.node_count, fresh.node_count);
    }
  }
}

}  // namespace
}  // namespace qingshi
