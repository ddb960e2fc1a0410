// Search limits: every time, depth, node limit and stop gives a legal move
// (or says the game is over), a stop is never lost, ponderhit ends an
// infinite search. Waits are watchdogs only.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>

#include "engine/searcher.h"
#include "engine_test_util.h"

namespace qingshi {
namespace {

using ui::current_move_text;

using test::board_of;

constexpr auto WATCHDOG = std::chrono::seconds(60);

bool contains(const std::vector<Move>& moves, Move m) {
  return std::find(moves.begin(), moves.end(), m) != moves.end();
}

// Player 1 fills its target; player 2 has left its start triangle.
Board won_by_player1() {
  return board_of({112, 113, 114, 115, 116, 117, 118, 119, 120, 121}, {11, 12, 13, 14, 24, 25, 26, 36, 37, 47});
}

struct Position {
  const char* name;
  Board board;
  int mode;
  int side;
  bool won;  // `side` has already won
};

std::vector<Position> positions() {
  return {
      {"start side 2", start_board(1), 1, 2, false},
      {"start side 1", start_board(1), 1, 1, false},
      {"start4 side 2", start_board(2), 2, 2, false},
      {"start4 side 3", start_board(2), 2, 3, false},
      {"won by side 1", won_by_player1(), 1, 1, true},
  };
}

struct Limit {
  const char* name;
  SearchLimits limits;
  bool stop_first;  // stop() before find_move starts
};

std::vector<Limit> limit_table() {
  auto make = [](int depth, uint32_t time, bool ponder, uint64_t nodes) {
    SearchLimits l;
    l.max_depth = depth;
    l.time_ms = time;
    l.ponder = ponder;
    l.max_nodes = nodes;
    return l;
  };
  return {
      {"time 0", make(64, 0, false, 0), false},
      {"time 1", make(64, 1, false, 0), false},
      {"time 268435455, depth 5", make(5, 268435455, false, 0), false},
      {"depth 1", make(1, 268435455, false, 0), false},
      {"depth 100 (clamped), time 0", make(100, 0, false, 0), false},
      {"depth 0 (clamped to 1)", make(0, 268435455, false, 0), false},
      {"nodes 1", make(64, 268435455, false, 1), false},
      {"ponder, time 0, stopped at once", make(64, 0, true, 0), true},
      {"time 268435455, stopped at once", make(64, 268435455, false, 0), true},
  };
}

// The move `best` of find_move for `side` from `board` is legal; after a
// pondering switch, ponder_move is `side`'s and `best` the reply to it.
void expect_legal_result(const Board& board, int mode, int side, const Searcher& e, Move best,
                         const std::string& what) {
  Searcher check;
  check.set_game_mode(mode);
  check.set_rule(false);
  ASSERT_TRUE(check.load_position(board.data())) << what;
  std::vector<Move> legal = test::legal_moves(check, side);
  if (e.ponder_move.from != 0) {
    ASSERT_TRUE(contains(legal, e.ponder_move)) << what;
    Board after = board;
    after[e.ponder_move.from] = 0;
    after[e.ponder_move.to] = static_cast<int8_t>(side);
    ASSERT_TRUE(check.load_position(after.data()));
    legal = test::legal_moves(check, player_after(mode, side));
  }
  EXPECT_TRUE(contains(legal, best)) << what << ": " << int(best.from) << "->" << int(best.to);
}

TEST(Limits, EveryLimitGivesALegalMoveOrSaysTheGameIsWon) {
  for (const Position& p : positions()) {
    for (const Limit& l : limit_table()) {
      const std::string what = std::string(p.name) + ", " + l.name;
      Searcher e;
      e.set_game_mode(p.mode);
      e.set_rule(false);
      ASSERT_TRUE(e.load_position(p.board.data())) << what;
      EXPECT_EQ(e.side_has_won(p.side), p.won) << what;
      e.clear_stop();
      if (l.stop_first) e.stop();
      Move best;
      auto result = std::async(std::launch::async, [&] { return e.find_move(p.side, l.limits, best); });
      ASSERT_EQ(result.wait_for(WATCHDOG), std::future_status::ready) << what << ": watchdog";
      const int score = result.get();
      EXPECT_NE(score, ABORT_SCORE) << what;
      EXPECT_LE(e.completed_depth(), MAX_SEARCH_DEPTH) << what;
      if (p.won) {
        EXPECT_EQ(best, Move{}) << what;
        EXPECT_EQ(score, WIN_SCORE) << what;
        continue;
      }
      EXPECT_GE(e.completed_depth(), l.limits.ponder ? 0 : 1) << what << ": the first iteration completes";
      expect_legal_result(p.board, p.mode, p.side, e, best, what);
      if (l.limits.max_depth == 1 && !l.stop_first) {
        EXPECT_EQ(e.completed_depth(), 1) << what;
      }
    }
  }
}

TEST(Limits, WonAndLostSidesInBothModes) {
  struct Case {
    Board board;
    int mode;
    bool won[5];
  } cases[] = {
      {won_by_player1(), 1, {false, true, false, false, false}},
      {start_board(1), 1, {false, false, false, false, false}},
      // Player 1's target full, one hole with its own piece: it has finished.
      {board_of({112, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {113, 114, 115, 116, 117, 118, 119, 120, 121, 61}), 1,
       {false, true, false, false, false}},
  };
  for (const Case& c : cases) {
    Searcher e;
    e.set_game_mode(c.mode);
    ASSERT_TRUE(e.load_position(c.board.data()));
    for (int s = 1; s <= 2; ++s) EXPECT_EQ(e.side_has_won(s), c.won[s]) << s;
  }
  // 2v2: a team wins only when both of its players have finished.
  auto board4 = [](bool one, bool two, bool three, bool four) {
    Board b{};
    const bool done[5] = {false, one, two, three, four};
    static constexpr int TARGET_OF[5] = {0, 2, 1, 4, 3};
    // A player who has not finished stands in the centre, out of every triangle.
    int centre[61], n = 0;
    for (int c = 1; c <= NUM_CELLS; ++c)
      if (cell_zone[c] == ZONE_CENTRE) centre[n++] = c;
    for (int p = 1; p <= 4; ++p)
      for (int i = 0; i < 10; ++i)
        b[done[p] ? start_cells[TARGET_OF[p]][i] : centre[10 * (p - 1) + i]] = static_cast<int8_t>(p);
    return b;
  };
  struct Case4 {
    bool finished[5];
    bool team1, team2;
  } cases4[] = {
      {{false, true, false, false, false}, false, false},
      {{false, true, true, false, false}, true, false},
      {{false, false, false, true, true}, false, true},
      {{false, true, false, true, false}, false, false},
  };
  for (const Case4& c : cases4) {
    Searcher e;
    e.set_game_mode(2);
    e.set_rule(false);
    const Board b = board4(c.finished[1], c.finished[2], c.finished[3], c.finished[4]);
    ASSERT_TRUE(e.load_position(b.data()));
    for (int p = 1; p <= 4; ++p) {
      EXPECT_EQ(e.player_finished(p), c.finished[p]) << p;
      EXPECT_EQ(e.side_has_won(p), p <= 2 ? c.team1 : c.team2) << p;
    }
  }
}

// A stop that comes before, while or just after find_move starts always ends
// the search, and the search still returns a legal move.
TEST(Limits, StopRaceNeverLosesTheStopNorTheMove) {
  Board b = start_board(1);
  Searcher check;
  ASSERT_TRUE(check.load_position(b.data()));
  const std::vector<Move> legal = test::legal_moves(check, 2);
  for (int round = 0; round < 200; ++round) {
    for (bool ponder : {false, true}) {
      Searcher& e = check;  // one engine, reloaded each round as a front end does
      ASSERT_TRUE(e.load_position(b.data()));
      e.clear_stop();
      SearchLimits limits;
      limits.ponder = ponder;
      limits.infinite = !ponder;
      Move best;
      std::promise<void> go;
      std::shared_future<void> gate = go.get_future().share();
      std::thread stopper([&] {
        gate.wait();
        // Spread the stop over the start of the search.
        std::atomic<int> spin{0};
        while (spin.fetch_add(1, std::memory_order_relaxed) < (round % 50) * 2000) {
        }
        e.stop();
      });
      auto result = std::async(std::launch::async, [&] {
        gate.wait();
        return e.find_move(2, limits, best);
      });
      go.set_value();
      const bool returned = result.wait_for(WATCHDOG) == std::future_status::ready;
      if (!returned) e.stop();
      stopper.join();
      ASSERT_TRUE(returned) << "round " << round << (ponder ? " ponder" : "") << ": the stop was lost";
      result.get();
      if (e.ponder_move.from == 0) {
        EXPECT_TRUE(contains(legal, best)) << "round " << round << ": " << int(best.from) << "->" << int(best.to);
      } else {
        EXPECT_TRUE(contains(legal, e.ponder_move)) << "round " << round;
      }
    }
  }
}

TEST(Limits, StopBeforeTheSearchSticksUntilCleared) {
  Searcher e;
  Board b = start_board(1);
  ASSERT_TRUE(e.load_position(b.data()));
  e.stop();
  SearchLimits limits;
  limits.infinite = true;
  Move best;
  e.find_move(2, limits, best);
  EXPECT_EQ(e.completed_depth(), 1) << "only the first iteration";
  EXPECT_TRUE(e.stop_requested());
  e.find_move(2, limits, best);
  EXPECT_EQ(e.completed_depth(), 1) << "still stopped";
  e.clear_stop();
  limits.infinite = false;
  limits.max_depth = 5;
  e.set_rule(false);
  e.find_move(2, limits, best);
  EXPECT_EQ(e.completed_depth(), 5);
}

TEST(Limits, NodeLimitIsExact) {
  Searcher one;
  ASSERT_TRUE(one.load_position(start_board(1).data()));
  Move first;
  one.find_move(2, 1, 1000, first);
  const uint64_t first_iteration = one.node_count;
  ASSERT_GT(first_iteration, 1u);
  for (uint64_t limit : {uint64_t{1}, uint64_t{500}, uint64_t{131071}, uint64_t{131072}, uint64_t{131073}, uint64_t{300000}}) {
    Searcher e;
    ASSERT_TRUE(e.load_position(start_board(1).data()));
    SearchLimits limits;
    limits.infinite = true;
    limits.max_nodes = limit;
    Move best;
    e.find_move(2, limits, best);
    // The first iteration completes whatever the limit.
    EXPECT_EQ(e.node_count, std::max(limit, first_iteration)) << limit;
    EXPECT_NE(best.from, 0);
  }
}

// A clock that runs with the search: one millisecond per 1000 calls of the
// engine under test.
const Searcher* clocked = nullptr;
uint32_t call_clock() { return static_cast<uint32_t>(clocked->node_count / 1000); }

// Records the call count at each speed text and each message pass.
class CallSink : public ProgressSink {
 public:
  explicit CallSink(const Searcher& e) : e_(e) {}
  void info(const SearchInfo& info) override {
    if (info.kind == SearchInfo::Kind::Progress) speed.push_back(e_.node_count);
  }
  void hint_changed(Move) override {}
  void process_messages() override { messages.push_back(e_.node_count); }
  std::vector<uint64_t> speed, messages;

 private:
  const Searcher& e_;
};

// The time is looked at every 4096 calls, so a search stops within 4096
// calls of its deadline; the speed text and the caller's messages still come
// every 131072 calls (after the first call and the first iteration), and the
// speed once more when the search stops.
TEST(Limits, TimeEvery4096CallsProgressEvery131072) {
  Searcher e;
  ASSERT_TRUE(e.load_position(start_board(1).data()));
  clocked = &e;
  e.set_clock(call_clock);
  CallSink sink(e);
  e.set_progress_sink(&sink);
  SearchLimits limits;
  limits.time_ms = 300;  // over when more than 300 ms have passed: at call 301000
  Move best;
  e.find_move(2, limits, best);
  EXPECT_NE(best.from, 0);
  EXPECT_EQ(e.node_count, (uint64_t{301000} | 4095) + 1) << "the first look at the clock after the deadline";
  ASSERT_EQ(sink.messages.size(), 4u);
  EXPECT_EQ(sink.messages[0], 0u);
  EXPECT_GT(sink.messages[1], 0u) << "the first iteration done";
  EXPECT_LT(sink.messages[1], 131072u);
  EXPECT_EQ(sink.messages[2], 131072u);
  EXPECT_EQ(sink.messages[3], 262144u);
  std::vector<uint64_t> expected_speed = sink.messages;
  expected_speed.push_back(e.node_count);
  EXPECT_EQ(sink.speed, expected_speed);
  e.set_clock(steady_tick_ms);
  clocked = nullptr;
}

TEST(Limits, PonderhitEndsAnInfiniteSearch) {
  for (bool before : {true, false}) {
    Searcher e;
    ASSERT_TRUE(e.load_position(start_board(1).data()));
    e.clear_stop();
    SearchLimits limits;
    limits.infinite = true;
    if (before) e.ponderhit(20);  // kept, like a stop, until the search runs
    Move best;
    auto result = std::async(std::launch::async, [&] { return e.find_move(2, limits, best); });
    if (!before) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      e.ponderhit(20);
    }
    const bool returned = result.wait_for(WATCHDOG) == std::future_status::ready;
    if (!returned) e.stop();
    ASSERT_TRUE(returned) << (before ? "before" : "during") << ": ponderhit lost";
    result.get();
    EXPECT_FALSE(e.stop_requested());
    EXPECT_NE(best.from, 0);
  }
}

// Every root move filtered: the first move in root order is returned.
TEST(Limits, AllRootMovesFilteredGivesTheFirstInRootOrder) {
  Searcher e;
  Board b = test::board_with({{61, 1}});
  e.set_rule(true);
  e.load_position(b.data());  // refused for the count of pieces, but held
  // Every step of the lone piece loses 20 points: all filtered at the root.
  for (int t : {51, 52, 60, 62, 70, 71}) e.progress[1][t] = static_cast<int8_t>(e.progress[1][61] - 20);
  test::RecordingSink sink;
  e.set_progress_sink(&sink);
  Move best;
  EXPECT_EQ(e.find_move(1, 5, 1000, best), -WIN_SCORE);
  ASSERT_FALSE(sink.panel(3).empty());
  EXPECT_EQ(current_move_text(best.from, best.to, 1), sink.panel(3).front());
}

// --- Repetition ----------------------------------------------------------------

namespace repetition {

// The key of the position after `moves` from `b` with `side` to move (no
// player finishes on the way).
KeyPair key_after(Board b, int mode, int side, const std::vector<Move>& moves) {
  for (Move m : moves) {
    b[m.to] = b[m.from];
    b[m.from] = 0;
    side = player_after(mode, side);
  }
  return Searcher::position_key(b, side, mode);
}

bool same(KeyPair x, KeyPair y) { return x.a == y.a && x.b == y.b; }

TEST(Repetition, PositionKeyMatchesTheEnginesKey) {
  for (int mode : {1, 2}) {
    Searcher e;
    e.set_game_mode(mode);
    Board b = start_board(mode);
    b[61] = b[mode == 2 ? 14 : 10];
    b[mode == 2 ? 14 : 10] = 0;
    ASSERT_TRUE(e.load_position(b.data()));
    for (int side : {1, 2}) {
      e.compute_position_key(side);
      const KeyPair k = Searcher::position_key(b, side, mode);
      EXPECT_EQ(k.a, e.key_index);
      EXPECT_EQ(k.b, e.key_check);
    }
  }
}

// 2v2: team 2 has had three moves of each player to spare (played by the
// engine at depth 3 from the start); team 1 is behind.
Board team2_ahead() {
  const char* cells =
      "1111111111030033000000033300000000033300000000300000000000000000000000000040000000044400000000044400000004400402222222222";
  Board b{};
  for (int c = 1; c <= NUM_CELLS; ++c) b[c] = static_cast<int8_t>(cells[c - 1] - '0');
  return b;
}

// A history holding the position after the engine's best move, or after it
// and the reply the engine expects: the position counts as a draw. Ahead, the
// engine plays another move that keeps its lead (the reply into the game's
// position would give the other side its draw); behind, it takes the draw.
// After the move, also with the table still holding the result found before
// (the stored best move of the root leads into the game's position), and
// when the game has come back to the root (its stored result predates the
// positions played since). A history without those positions changes
// nothing.
TEST(Repetition, APositionOfTheGameAgainIsADraw) {
  struct Case {
    const char* name;
    Board board;
    int mode;
    int side;
    bool ahead;
  } cases[] = {
      {"1v1 start, side 2 ahead", start_board(1), 1, 2, true},
      // Side 1 still at home, side 2 well on its way: side 1 is behind.
      {"1v1 side 1 behind", board_of({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {40, 41, 50, 51, 52, 60, 61, 62, 70, 71}), 1, 1,
       false},
      {"2v2 side 3 ahead", team2_ahead(), 2, 3, true},
      {"2v2 side 2 behind", team2_ahead(), 2, 2, false},
  };
  constexpr int DEPTH = 5;  // the reply's position is a node of depth 3
  for (const Case& c : cases) {
    auto fresh = [&c](Searcher& e) {
      e.set_game_mode(c.mode);
      e.set_rule(false);
      ASSERT_TRUE(e.load_position(c.board.data()));
    };
    Searcher plain;
    fresh(plain);
    Move best;
    const int plain_score = plain.find_move(c.side, DEPTH, 600000, best);
    ASSERT_NE(best.from, 0) << c.name;
    ASSERT_EQ(plain_score > 0, c.ahead) << c.name << ": score " << plain_score;
    const std::vector<Move> line = plain.principal_variation(c.board, c.side, best, 2);
    ASSERT_EQ(line.size(), 2u) << c.name;
    const KeyPair root = Searcher::position_key(c.board, c.side, c.mode);
    const KeyPair other{root.a ^ 1u, root.b};

    // No position of the search in the history: the search as without one.
    Searcher unrelated;
    fresh(unrelated);
    unrelated.set_history({other, root});
    Move m0;
    EXPECT_EQ(unrelated.find_move(c.side, DEPTH, 600000, m0), plain_score) << c.name;
    EXPECT_EQ(m0, best) << c.name;
    EXPECT_EQ(unrelated.node_count, plain.node_count) << c.name;

    for (int plies : {1, 2}) {
      if (!c.ahead && plies == 2) continue;  // the side ahead steers clear of it
      const KeyPair repeated = key_after(c.board, c.mode, c.side, {line.begin(), line.begin() + plies});
      enum { FRESH, TABLE_KEPT, BACK_AT_THE_ROOT } const kinds[] = {FRESH, TABLE_KEPT, BACK_AT_THE_ROOT};
      for (const auto kind : kinds) {
        if (plies == 2 && kind != FRESH) continue;
        const std::string what = std::string(c.name) + ", " + (plies == 1 ? "after the move" : "after the reply") +
                                 (kind == TABLE_KEPT ? ", table kept" : kind == BACK_AT_THE_ROOT ? ", back at the root" : "");
        Searcher e;
        fresh(e);
        if (kind != FRESH) {
          Move again;
          e.find_move(c.side, DEPTH, 600000, again);
          ASSERT_EQ(again, best) << what;
          ASSERT_TRUE(e.load_position(c.board.data()));
        }
        if (kind == BACK_AT_THE_ROOT)
          e.set_history({root, repeated, other, root});
        else
          e.set_history({repeated, other, root});
        Move m;
        const int score = e.find_move(c.side, DEPTH, 600000, m);
        ASSERT_NE(m.from, 0) << what;
        const bool into_repeated = same(key_after(c.board, c.mode, c.side, {m}), repeated);
        if (c.ahead) {
          EXPECT_NE(m, best) << what << ": the engine avoids the line";
          EXPECT_FALSE(into_repeated) << what;
          EXPECT_GT(score, 0) << what << ": and keeps a lead";
        } else {
          EXPECT_EQ(score, 0) << what << ": the draw is better than the loss";
          EXPECT_TRUE(into_repeated) << what;
        }
        EXPECT_EQ(e.board, c.board) << what;
        EXPECT_EQ(e.history().size(), kind == BACK_AT_THE_ROOT ? 4u : 3u) << what << ": the history is the caller's";
      }
    }

    // The stored result of the root (taken up to a score of 530) is
    // returned without a search, unless the game has come back to the root.
    for (bool back : {false, true}) {
      if (std::abs(plain_score) >= 530) break;
      Searcher e;
      fresh(e);
      Move m;
      e.find_move(c.side, DEPTH, 600000, m);
      ASSERT_TRUE(e.load_position(c.board.data()));
      e.set_history(back ? std::vector<KeyPair>{root, other, root} : std::vector<KeyPair>{other, root});
      EXPECT_EQ(e.find_move(c.side, DEPTH, 600000, m), plain_score) << c.name;
      EXPECT_EQ(m, best) << c.name;
      EXPECT_EQ(e.node_count > 0, back) << c.name << (back ? ": searched again" : ": the stored result");
    }
  }
}

}  // namespace repetition

}  // namespace
}  // namespace qingshi
