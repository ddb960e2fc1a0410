// Search, root search, driver, progress texts, stopping from another thread
// and a whole game of the engine against itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "engine/searcher.h"
#include "engine/zobrist.h"
#include "engine_test_util.h"

namespace qingshi {
namespace {

using ui::best_line_text;
using ui::current_move_text;
using ui::speed_text;

using test::board_of;
using test::board_with;
using test::RecordingSink;

const std::vector<int> TOP = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
const std::vector<int> BOTTOM = {112, 113, 114, 115, 116, 117, 118, 119, 120, 121};

// A clock that tests move by hand.
std::atomic<uint32_t> fake_ticks{0};
uint32_t fake_clock() { return fake_ticks.load(); }

SearchLimits ponder_limits(int max_depth) {
  SearchLimits l;
  l.max_depth = max_depth;
  l.ponder = true;
  return l;
}

// Prepares `e` for a direct call of the recursive search on `b`.
void prepare(Searcher& e, const Board& b, bool near = false) {
  e.set_rule(near);
  e.load_position(b.data());
  e.compute_sums();
  e.node_count = 1;  // off the clock-check multiple
  e.search_start = steady_tick_ms();
  e.deadline = e.search_start + 600000;
}

bool contains(const std::vector<Move>& moves, Move m) {
  return std::find(moves.begin(), moves.end(), m) != moves.end();
}

// --- Recursive search -----------------------------------------------------------

TEST(Search, ExpiredDeadlineAbortsWithoutCounting) {
  Searcher e;
  Board b = start_board(1);
  prepare(e, b);
  e.set_clock(fake_clock);
  fake_ticks = 1000;
  e.search_start = 900;
  e.deadline = 950;
  e.node_count = 0;
  EXPECT_EQ(e.search_player1(-10000, 10000, 5, true), ABORT_SCORE);
  EXPECT_EQ(e.node_count, 0u);
  EXPECT_EQ(e.search_player2(-10000, 10000, 3, false), ABORT_SCORE);
  EXPECT_EQ(e.node_count, 0u);
  EXPECT_EQ(e.board, b) << "nothing moved";
}

TEST(Search, StopValueZeroAbortsAtTheClockCheck) {
  Searcher e;
  prepare(e, start_board(1));
  e.node_count = 0;
  e.stop();
  EXPECT_EQ(e.search_player2(-10000, 10000, 4, false), ABORT_SCORE);
}

// Futility cuts: player 1 has no pieces, so without a cut the node scores no
// move and returns -10000; with a cut it returns beta.
TEST(Search, FutilityMargins) {
  struct Case {
    int depth, beta, static_score;
    bool cut;
  } cases[] = {
      {1, 100, 100 - 13, true},   {1, 100, 100 - 14, false},  {1, 5000, 4987, true},
      {2, 909, 909 + 37, true},   {2, 909, 909 + 36, false},  {2, 910, 910 + 37, false},
      {3, 909, 909 + 17, true},   {3, 909, 909 + 16, false},  {3, 910, 910 + 100, false},
      {4, -500, 0, false},
  };
  for (const Case& c : cases) {
    Searcher e;
    prepare(e, board_of({}, BOTTOM));
    e.piece_sum[1] = c.static_score;
    e.piece_sum[2] = 0;
    e.rear_value[1] = e.rear_value[2] = 0;
    int got = e.search_player1(-10000, c.beta, c.depth, false);
    EXPECT_EQ(got, c.cut ? c.beta : -10000)
        << "depth " << c.depth << " beta " << c.beta << " static " << c.static_score;
    EXPECT_EQ(e.node_count, 2u);
  }
}

TEST(Search, DepthZeroReturnsTheStaticScore) {
  Searcher e;
  Board b = board_of({1, 2, 3, 4, 5, 6, 40, 61, 70, 113}, {121, 120, 119, 118, 117, 116, 50, 30, 20, 10});
  prepare(e, b);
  EXPECT_EQ(e.search_player1(-10000, 10000, 0, true), e.static_score(1));
  EXPECT_EQ(e.search_player2(-10000, 10000, -1, true), e.static_score(2));
}

// Table bounds are used at equal depth only; at another depth only the move.
TEST(Search, TableBoundsOnlyAtEqualDepth) {
  struct Case {
    int stored_depth, lower, upper, alpha, beta, node_depth, expected;
  } cases[] = {
      {5, 40, 40, -10000, 10000, 5, 40},       // exact
      {5, 40, 40, -10000, 10000, 7, -10000},   // other depth: searched (no moves)
      {5, 40, 40, -10000, 10000, 4, -10000},
      {5, -10000, 30, 35, 10000, 5, 30},       // upper <= alpha
      {5, 60, 10000, -10000, 50, 5, 60},       // lower >= beta
      {5, 20, 80, 30, 50, 5, -10000},          // narrows only: searched
      {5, -10000, 30, -10000, 10000, 5, -10000},
  };
  for (const Case& c : cases) {
    Searcher e;
    prepare(e, board_of({}, BOTTOM));
    e.compute_position_key(1);
    e.tt_store(c.stored_depth, 0, 0, c.lower, c.upper);
    int got = e.search_player1(c.alpha, c.beta, c.node_depth, false);
    EXPECT_EQ(got, c.expected) << "stored depth " << c.stored_depth << " node depth " << c.node_depth
                               << " bounds " << c.lower << ".." << c.upper;
  }
}

// With beta -4000 the first move tried cuts (its reply's futility cut gives
// exactly -4000), so the move the node stores is the first one it tried.
Move first_move_tried(Searcher& e, const Board& b, Move table_move) {
  prepare(e, b);
  e.compute_position_key(1);
  if (table_move.from != 0) e.tt_store(1, table_move.from, table_move.to, -10000, 10000);
  int score = e.search_player1(-10000, -4000, 4, false);
  EXPECT_GE(score, -4000);
  e.compute_position_key(1);
  const std::optional<TTEntry> x = e.tt_probe();
  EXPECT_TRUE(x);
  return x ? Move{x->from, x->to} : Move{};
}

TEST(Search, TableMoveTriedFirstOnlyWhenPlayable) {
  Board b = start_board(1);
  Searcher e;
  const Move plain = first_move_tried(e, b, Move{});
  ASSERT_NE(plain.from, 0);
  // A playable move that is not first in the plain order.
  prepare(e, b);
  std::vector<Move> moves = test::legal_moves(e, 1);
  Move other{};
  for (Move m : moves)
    if (!(m == plain)) other = m;
  ASSERT_NE(other.from, 0);
  EXPECT_EQ(first_move_tried(e, b, other), other);

  const Move stale[] = {
      {61, 70},  // from-cell holds no piece
      {7, 8},    // to-cell occupied
      {1, 61},   // not among the destinations
  };
  for (Move m : stale) EXPECT_EQ(first_move_tried(e, b, m), plain) << int(m.from) << "->" << int(m.to);
}

TEST(Search, WinsBelowTheRootScoreTenThousandLessTheLosersSum) {
  // Player 1 has nine pieces in its target and one step away from the tenth hole.
  std::vector<int> p1 = {104, 113, 114, 115, 116, 117, 118, 119, 120, 121};
  struct Case {
    std::vector<int> p2;
    int depth;
  } cases[] = {{TOP, 1}, {TOP, 2}, {TOP, 5}, {{1, 2, 3, 4, 5, 6, 7, 8, 9, 61}, 2}, {{1, 2, 3, 4, 5, 6, 7, 8, 9, 61}, 7}};
  for (const Case& c : cases) {
    Searcher e;
    Board b = board_of(p1, c.p2);
    b[112] = 0;
    prepare(e, b);
    int s2 = e.piece_sum[2];
    int got = e.search_player1(-10000, 10000, c.depth, true);
    EXPECT_EQ(got, 10000 - s2) << "depth " << c.depth;
    EXPECT_EQ(e.board, b);
  }
}

TEST(Search, MakeUnmakeRestoresEverything) {
  Searcher e;
  Board b = board_of({1, 2, 3, 4, 5, 6, 40, 61, 70, 113}, {121, 120, 119, 118, 117, 116, 50, 30, 20, 10});
  prepare(e, b);
  e.compute_position_key(1);
  const uint32_t a = e.key_index, k = e.key_check;
  int8_t lists[5][16];
  std::copy(&e.piece_list[0][0], &e.piece_list[0][0] + 80, &lists[0][0]);
  const int s1 = e.piece_sum[1], s2 = e.piece_sum[2], r1 = e.rear_value[1], r2 = e.rear_value[2];
  e.search_player1(-10000, 10000, 7, true);
  EXPECT_EQ(e.board, b);
  EXPECT_EQ(e.key_index, a);
  EXPECT_EQ(e.key_check, k);
  EXPECT_TRUE(std::equal(&lists[0][0], &lists[0][0] + 80, &e.piece_list[0][0]));
  EXPECT_EQ(e.piece_sum[1], s1);
  EXPECT_EQ(e.piece_sum[2], s2);
  EXPECT_EQ(e.rear_value[1], r1);
  EXPECT_EQ(e.rear_value[2], r2);
}

// One piece of player 1 on 61, alone; its six steps all lose `loss` points
// in a doctored table. Below the root a loss of 15 is searched and 16 is not;
// the root also drops losses above 5 when player 1 leads by more than 70.
TEST(Search, ProgressFilters) {
  struct Case {
    int from_value, loss;
    bool searched_below, searched_at_root;
  } cases[] = {
      {20, 15, true, true},   {20, 16, false, false}, {20, 5, true, true},
      {60, 6, true, true},    {71, 6, true, false},   {71, 5, true, true},
  };
  const int steps[] = {51, 52, 60, 62, 70, 71};
  for (const Case& c : cases) {
    Searcher e;
    Board b = board_with({{61, 1}});
    prepare(e, b, true);  // the near rule lists steps at every depth
    e.progress[1][61] = static_cast<int8_t>(c.from_value);
    for (int t : steps) e.progress[1][t] = static_cast<int8_t>(c.from_value - c.loss);
    e.compute_sums();
    int below = e.search_player1(-10000, 10000, 1, false);
    EXPECT_EQ(below != -10000, c.searched_below) << c.from_value << " loses " << c.loss;
    e.node_count = 0;
    Move m{};
    int root = e.search_root(1, 1, m);
    EXPECT_EQ(e.node_count, c.searched_at_root ? 6u : 0u) << c.from_value << " loses " << c.loss;
    EXPECT_EQ(root != -10000, c.searched_at_root);
  }
}

// --- Root search -------------------------------------------------------------------

TEST(Root, WinScoresExactlyTenThousand) {
  for (int mode : {1, 2}) {
    Searcher e;
    e.set_game_mode(mode);
    e.set_rule(false);
    Board b = board_of({104, 113, 114, 115, 116, 117, 118, 119, 120, 121}, TOP);
    if (mode == 2)
      for (int c : {11, 12, 13, 14, 24, 25, 26, 36, 37, 47}) b[c] = 3;
    ASSERT_TRUE(e.load_position(b.data()));
    e.deadline = steady_tick_ms() + 600000;
    e.search_start = steady_tick_ms();
    Move m{};
    EXPECT_EQ(e.search_root(1, 3, m), 10000) << "mode " << mode;
    EXPECT_EQ(m, (Move{104, 112}));
    EXPECT_EQ(e.board, b);
  }
}

// Each root move that is not filtered costs one call at depth 1.
TEST(Root, FiltersKeepPiecesOutOfTheirOwnStartTriangle) {
  struct Case {
    int side;
    Board board;
    Move barred;
  } cases[] = {
      // Player 1 on 15 next to the empty 7; 15 -> 7 loses only 5 points.
      {1, [] { Board b = board_of({1, 2, 3, 4, 5, 6, 8, 9, 10, 15}, BOTTOM); return b; }(), {15, 7}},
      {2, [] { Board b = board_of(TOP, {121, 120, 119, 118, 117, 116, 114, 113, 112, 107}); return b; }(),
       {107, 115}},
  };
  for (const Case& c : cases) {
    Searcher e;
    e.set_rule(false);
    ASSERT_TRUE(e.load_position(c.board.data()));
    RecordingSink sink;
    e.set_progress_sink(&sink);
    e.search_start = steady_tick_ms();
    e.deadline = e.search_start + 600000;
    e.node_count = 0;
    Move m{};
    e.search_root(c.side, 1, m);
    std::vector<std::string> shown = sink.panel(3);
    std::string barred = current_move_text(c.barred.from, c.barred.to, 1);
    ASSERT_TRUE(std::count(shown.begin(), shown.end(), barred) == 1) << "the move is taken up and shown";
    // Every shown move but the barred one (and other filtered ones) is searched.
    int filtered = 0;
    e.compute_sums();
    const int o = 3 - c.side;
    for (const std::string& s : shown) {
      int f, t, n;
      ASSERT_EQ(std::sscanf(s.c_str(), "%d=>%d [%d]", &f, &t, &n), 3);
      int d = e.progress[c.side][t] - e.progress[c.side][f];
      bool into_start = c.side == 1 ? (f > 10 && t <= 10) : (f < 112 && t >= 112);
      bool skip = d < -15 || (d < -5 && (e.piece_sum[c.side] > 800 || e.piece_sum[c.side] - e.piece_sum[o] > 70)) ||
                  into_start;
      filtered += skip;
    }
    EXPECT_GE(filtered, 1);
    EXPECT_EQ(e.node_count, shown.size() - filtered);
    EXPECT_NE(m, c.barred);
  }
}

// At depth 1 the 2v2 root scores each move by the team progress after it:
// the mover's team's sums less the other team's.
TEST(Root, TwoVersusTwoDepthOneScoresTeamProgress) {
  Searcher e;
  e.set_game_mode(2);
  e.set_rule(false);
  Board b = start_board(2);
  b[61] = b[118];  // a piece of player 2 in the centre
  b[118] = 0;
  ASSERT_TRUE(e.load_position(b.data()));
  e.search_start = steady_tick_ms();
  e.deadline = e.search_start + 600000;
  for (int side : {2, 4, 1, 3}) {
    int expected = -10000;
    for (Move m : test::legal_moves(e, side)) {
      const int d = e.progress[side][m.to] - e.progress[side][m.from];
      const bool into_home = std::count(start_cells[side].begin(), start_cells[side].end(), m.to) &&
                             !std::count(start_cells[side].begin(), start_cells[side].end(), m.from);
      if (d < -15 || into_home) continue;
      e.board[m.from] = 0;
      e.board[m.to] = static_cast<int8_t>(side);
      int sums[5] = {};
      for (int c = 1; c <= NUM_CELLS; ++c)
        if (e.board[c]) sums[e.board[c]] += e.progress[e.board[c]][c];
      e.board[m.to] = 0;
      e.board[m.from] = static_cast<int8_t>(side);
      const int team = side <= 2 ? sums[1] + sums[2] - sums[3] - sums[4] : sums[3] + sums[4] - sums[1] - sums[2];
      expected = std::max(expected, team);
    }
    e.node_count = 0;
    Move m{};
    EXPECT_EQ(e.search_root(side, 1, m), expected) << "side " << side;
    EXPECT_GT(e.node_count, 0u) << "the replies are searched";
    EXPECT_EQ(e.board, b);
  }
}

TEST(Root, RootMovesComeRearmostPieceFirst) {
  Searcher e;
  e.set_rule(false);
  Board b = start_board(1);
  ASSERT_TRUE(e.load_position(b.data()));
  RecordingSink sink;
  e.set_progress_sink(&sink);
  e.search_start = steady_tick_ms();
  e.deadline = e.search_start + 600000;
  Move m{};
  e.search_root(2, 1, m);
  std::vector<std::string> shown = sink.panel(3);
  ASSERT_EQ(shown.size(), 14u);
  // Blue's pieces on 116..118 (worth -28/-24/-28 to Blue) stand behind those
  // on 112..115 (-18/-15/-15/-18), so all their jumps come first; within a
  // piece the destinations run from the most advanced back.
  std::vector<Move> order;
  for (const std::string& s : shown) {
    int f, t, n;
    ASSERT_EQ(std::sscanf(s.c_str(), "%d=>%d [%d]", &f, &t, &n), 3);
    order.push_back(Move{static_cast<int8_t>(f), static_cast<int8_t>(t)});
  }
  for (size_t i = 0; i < 6; ++i) EXPECT_GE(order[i].from, 116) << shown[i];
  for (size_t i = 6; i < order.size(); ++i) EXPECT_LE(order[i].from, 115) << shown[i];
  for (size_t i = 1; i < order.size(); ++i)
    if (order[i].from == order[i - 1].from) {
      EXPECT_GE(e.progress[2][order[i - 1].to], e.progress[2][order[i].to]);
    }
}

// The root stores its bounds under its own key, never under a child's.
TEST(Root, StoredMovesBelongToTheStoredPositionsMover) {
  Searcher e;
  Board b = start_board(1);
  ASSERT_TRUE(e.load_position(b.data()));
  Move m{};
  e.find_move(2, 9, 600000, m);
  ASSERT_TRUE(e.load_position(b.data()));
  int children_stored = 0;
  for (Move r : test::legal_moves(e, 2)) {
    Searcher& x = e;
    x.board[r.from] = 0;
    x.board[r.to] = 2;
    x.compute_position_key(1);
    if (const std::optional<TTEntry> t = x.tt_probe(); t && t->from != 0) {
      ++children_stored;
      EXPECT_EQ(x.board[t->from], 1) << r.from << "->" << r.to;
    }
    x.board[r.to] = 0;
    x.board[r.from] = 2;
  }
  EXPECT_GT(children_stored, 0);
  e.compute_position_key(2);
  const std::optional<TTEntry> root = e.tt_probe();
  ASSERT_TRUE(root);
  EXPECT_EQ(e.board[root->from], 2);
}

// --- Driver -------------------------------------------------------------------

// Current-move depths in the order the root took them up, without repeats.
std::vector<int> iteration_depths(const RecordingSink& sink) {
  std::vector<int> depths;
  for (const std::string& s : sink.panel(3)) {
    int n = std::atoi(s.substr(s.find('[') + 1).c_str());
    if (depths.empty() || depths.back() != n) depths.push_back(n);
  }
  return depths;
}

TEST(Driver, StartsFromAStoredExactResult) {
  struct Case {
    int stored_score, stored_depth;
    std::vector<int> depths;
  } cases[] = {
      {529, 4, {5, 7}},  {-529, 4, {5, 7}},   {530, 4, {1, 3, 5, 7}}, {-530, 4, {1, 3, 5, 7}},
      {100, 5, {7}},     {100, 6, {7}},       {0, 1, {3, 5, 7}},
  };
  for (const Case& c : cases) {
    Searcher e;
    Board b = start_board(1);
    ASSERT_TRUE(e.load_position(b.data()));
    e.compute_position_key(2);
    e.tt_store(c.stored_depth, 114, 106, c.stored_score, c.stored_score);
    RecordingSink sink;
    e.set_progress_sink(&sink);
    Move m;
    e.find_move(2, 7, 600000, m);
    EXPECT_EQ(iteration_depths(sink), c.depths) << c.stored_score << " at " << c.stored_depth;
    const bool used = c.depths.front() != 1;
    if (used) {
      EXPECT_EQ(sink.panel(3).front(), current_move_text(114, 106, c.depths.front())) << "stored move first";
      EXPECT_EQ(sink.panel(5).front(), best_line_text({}, 114, 106, c.stored_depth, c.stored_score));
    }
    EXPECT_EQ(e.completed_depth(), 7);
  }
}

TEST(Driver, StoredDepth63ReturnsWithoutSearching) {
  Searcher e;
  Board b = start_board(1);
  ASSERT_TRUE(e.load_position(b.data()));
  e.compute_position_key(2);
  e.tt_store(63, 114, 106, 12, 12);
  Move m;
  EXPECT_EQ(e.find_move(2, 64, 600000, m), 12);
  EXPECT_EQ(m, (Move{114, 106}));
  EXPECT_EQ(e.node_count, 0u);
  EXPECT_EQ(e.completed_depth(), 63);
  EXPECT_EQ(e.hint_move, Move{}) << "the hint is cleared on return";
}

TEST(Driver, StoredMoveThatDoesNotFitIsIgnored) {
  for (Move stale : {Move{61, 70}, Move{114, 113}, Move{114, 61}}) {
    Searcher e;
    Board b = start_board(1);
    ASSERT_TRUE(e.load_position(b.data()));
    e.compute_position_key(2);
    e.tt_store(4, stale.from, stale.to, 20, 20);
    RecordingSink sink;
    e.set_progress_sink(&sink);
    Move m;
    e.find_move(2, 3, 600000, m);
    EXPECT_EQ(iteration_depths(sink), (std::vector<int>{1, 3}));
  }
}

// Exact child entries make the depth-5 root score what the test chooses.
TEST(Driver, DeepeningStopsBeyond996) {
  struct Case {
    int child_score;  // seen from the child's mover
    int completed;
  } cases[] = {{-997, 5}, {-996, 9}, {997, 5}, {996, 9}};
  for (const Case& c : cases) {
    Searcher e;
    Board b = start_board(1);
    ASSERT_TRUE(e.load_position(b.data()));
    for (Move r : test::legal_moves(e, 2)) {
      e.board[r.from] = 0;
      e.board[r.to] = 2;
      e.compute_position_key(1);
      e.tt_store(4, 0, 0, c.child_score, c.child_score);
      e.board[r.to] = 0;
      e.board[r.from] = 2;
    }
    Move m;
    int score = e.find_move(2, 9, 600000, m);
    EXPECT_EQ(e.completed_depth(), c.completed) << c.child_score;
    if (c.completed == 5) {
      EXPECT_EQ(score, -c.child_score);
    }
    EXPECT_NE(m.from, 0);
  }
}

TEST(Driver, NoMoveReturnsMinusTenThousand) {
  Searcher e;
  Board b = board_of(TOP, {});  // player 2 has no pieces: empty slots only
  ASSERT_TRUE(e.load_position(b.data()));
  Move m{5, 5};
  EXPECT_EQ(e.find_move(2, 9, 600000, m), -10000);
  EXPECT_EQ(m.from, 0);
  EXPECT_EQ(e.completed_depth(), 1);
  // Player 1 against an empty side: every reply finds no move.
  int score = e.find_move(1, 9, 600000, m);
  EXPECT_GT(score, 996);
  EXPECT_NE(m.from, 0);
  EXPECT_EQ(e.board, b);
}

TEST(Driver, TwoVersusTwoSearchesEveryIterationToTheDepth) {
  Searcher e;
  e.set_game_mode(2);
  e.set_rule(true);
  Board b = start_board(2);
  ASSERT_TRUE(e.load_position(b.data()));
  RecordingSink sink;
  e.set_progress_sink(&sink);
  Move m;
  e.find_move(4, 7, 600000, m);
  EXPECT_EQ(iteration_depths(sink), (std::vector<int>{1, 3, 5, 7}));
  EXPECT_EQ(e.completed_depth(), 7);
  EXPECT_TRUE(contains(test::legal_moves(e, 4), m));
}

TEST(Driver, PonderingSwitchesSidesAtDepthTen) {
  Searcher e;
  e.set_game_mode(2);
  e.set_rule(false);
  Board b = start_board(2);
  ASSERT_TRUE(e.load_position(b.data()));
  RecordingSink sink;
  e.set_progress_sink(&sink);
  Move m;
  e.find_move(2, ponder_limits(11), m);
  EXPECT_EQ(iteration_depths(sink), (std::vector<int>{0, 2, 4, 6, 8, 1, 3, 5, 7, 9, 11}));
  // The predicted move of player 2 is played, and player 4 answers it.
  Move predicted = e.ponder_move;
  ASSERT_NE(predicted.from, 0);
  EXPECT_EQ(e.board[predicted.to], 2);
  EXPECT_EQ(e.board[m.from], 4);
  // Before the switch the hint shows the prediction; after it the best line
  // carries the ponder prefix and the hint is not repainted.
  ASSERT_FALSE(sink.hints.empty());
  EXPECT_EQ(sink.hints.back(), predicted);
  const std::string first = sink.panel(5).front();
  EXPECT_NE(first.find(" [0] "), std::string::npos) << first;
  EXPECT_EQ(first.find("=>"), first.rfind("=>")) << first << ": no ponder move in front yet";
  const std::string last = sink.panel(5).back();
  const std::string prefix = best_line_text(predicted, m.from, m.to, 11, 0);
  EXPECT_EQ(last.substr(0, last.rfind(' ')), prefix.substr(0, prefix.rfind(' ')));
}

TEST(Driver, PonderingContinuesAtNineFromAStoredReply) {
  // An exact stored reply for every position after one move of Blue: whatever
  // Blue's predicted move, the reply search resumes at depth 9 with the
  // stored move first.
  Searcher e;
  Board b = start_board(1);
  ASSERT_TRUE(e.load_position(b.data()));
  std::vector<std::pair<Move, Move>> replies;
  for (Move r : test::legal_moves(e, 2)) {
    e.board[r.from] = 0;
    e.board[r.to] = 2;
    Move reply = test::legal_moves(e, 1).back();
    e.compute_position_key(1);
    e.tt_store(9, reply.from, reply.to, -40, -40);
    replies.emplace_back(r, reply);
    e.board[r.to] = 0;
    e.board[r.from] = 2;
  }
  RecordingSink sink;
  e.set_progress_sink(&sink);
  Move m;
  e.find_move(2, ponder_limits(11), m);
  EXPECT_EQ(iteration_depths(sink), (std::vector<int>{0, 2, 4, 6, 8, 9, 11}));
  auto it = std::find_if(replies.begin(), replies.end(), [&](const auto& x) { return x.first == e.ponder_move; });
  ASSERT_NE(it, replies.end());
  std::vector<std::string> shown = sink.panel(3);
  auto at9 = std::find_if(shown.begin(), shown.end(), [](const std::string& s) { return s.find("[9]") != s.npos; });
  ASSERT_NE(at9, shown.end());
  EXPECT_EQ(*at9, current_move_text(it->second.from, it->second.to, 9));
  // The stored result is shown with the ponder move in front.
  EXPECT_NE(std::find(sink.panel(5).begin(), sink.panel(5).end(),
                      best_line_text(e.ponder_move, it->second.from, it->second.to, 9, -40)),
            sink.panel(5).end());
}

TEST(Driver, DeadlineWrapDoesNotAbortAtOnce) {
  Searcher e;
  Board b = start_board(1);
  ASSERT_TRUE(e.load_position(b.data()));
  e.set_clock(fake_clock);
  for (uint32_t start : {0xFFFFFF00u, 0xFFFFFFFFu, 5u}) {
    fake_ticks = start;
    Move m;
    e.set_rule(false);
    e.find_move(2, 7, 1000, m);  // start + 1000 wraps past 2^32 for the first two
    EXPECT_EQ(e.completed_depth(), 7) << start;
    e.set_rule(false);
    e.find_move(2, 7, 0xFFFFFFFFu, m);  // the longest think time
    EXPECT_EQ(e.completed_depth(), 7) << start;
  }
  // A clock that has moved past the allowed time stops the search.
  fake_ticks = 0xFFFFFFF0u;
  struct Late {
    static uint32_t clock() { return fake_ticks.fetch_add(600); }
  };
  e.set_clock(Late::clock);
  e.set_rule(false);
  Move m;
  e.find_move(2, 64, 1000, m);
  EXPECT_LT(e.completed_depth(), 64);
}

// --- Progress texts ------------------------------------------------------------

TEST(Progress, SpeedText) {
  struct Case {
    uint32_t elapsed;
    uint64_t nodes;
    const char* text;
  } cases[] = {
      {99999, 0, "100.00s  0k/s"},     {100000, 0, "100s  0k/s"},   {12350, 1582000, "12.35s  128k/s"},
      {1, 5000, "0.00s  5000k/s"},     {1000, 999, "1.00s  0k/s"},  {250000, 5000000000ull, "250s  20000k/s"},
  };
  for (const Case& c : cases) EXPECT_EQ(speed_text(c.elapsed, c.nodes), c.text);
}

TEST(Progress, ShowSpeedAddsOneMillisecond) {
  Searcher e;
  RecordingSink sink;
  e.set_progress_sink(&sink);
  e.set_clock(fake_clock);
  fake_ticks = 100000;
  e.search_start = 1;  // elapsed 99,999 ms, shown as e = 100,000
  e.node_count = 0;
  e.show_speed();
  fake_ticks = 99999;
  e.show_speed();
  EXPECT_EQ(sink.panel(1), (std::vector<std::string>{"100s  0k/s", "100.00s  0k/s"}));
}

TEST(Progress, MoveTexts) {
  EXPECT_EQ(current_move_text(28, 40, 7), "28=>40 [7]");
  EXPECT_EQ(best_line_text({105, 93}, 28, 40, 9, -35), "105=>93 28=>40 [9] -35");
  EXPECT_EQ(best_line_text({}, 28, 40, 9, -35), "28=>40 [9] -35");
  EXPECT_EQ(best_line_text({}, 1, 2, 0, 10000), "1=>2 [0] 10000");
}

TEST(Progress, OneRepaintPerNewHint) {
  Searcher e;
  RecordingSink sink;
  e.set_progress_sink(&sink);
  e.show_best_line(28, 40, 3, 5);
  e.show_best_line(28, 40, 5, 7);
  e.show_best_line(29, 40, 5, 9);
  EXPECT_EQ(sink.hints, (std::vector<Move>{{28, 40}, {29, 40}}));
  e.ponder_move = {105, 93};
  e.show_best_line(10, 20, 9, -35);
  EXPECT_EQ(sink.hints.size(), 2u) << "no repaint once pondering has switched sides";
  EXPECT_EQ(sink.panel(5).back(), "105=>93 10=>20 [9] -35");
  EXPECT_EQ(e.hint_move, (Move{29, 40}));
}

// --- Threads and whole games ---------------------------------------------------

TEST(Driver, StopFromAnotherThreadReturnsPromptly) {
  for (bool ponder : {false, true}) {
    Searcher e;
    Board b = start_board(1);
    ASSERT_TRUE(e.load_position(b.data()));
    Move m;
    SearchLimits limits = ponder_limits(64);
    limits.ponder = ponder;
    limits.infinite = !ponder;
    auto result = std::async(std::launch::async, [&] { return e.find_move(2, limits, m); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    e.stop();
    ASSERT_EQ(result.wait_for(std::chrono::seconds(30)), std::future_status::ready) << "watchdog";
    int score = result.get();
    EXPECT_NE(score, ABORT_SCORE);
    if (ponder && e.ponder_move.from != 0) {
      // The reply was searched on the board after the predicted move.
      Board after = b;
      after[e.ponder_move.from] = 0;
      after[e.ponder_move.to] = 2;
      b = after;
    }
    int side = ponder && e.ponder_move.from != 0 ? 1 : 2;
    Searcher check;
    ASSERT_TRUE(check.load_position(b.data()));
    EXPECT_TRUE(contains(test::legal_moves(check, side), m)) << int(m.from) << "->" << int(m.to);
  }
}

TEST(Game, EngineAgainstItselfPlaysOnlyLegalMoves) {
  for (bool near : {false, true}) {
    Searcher red, blue;
    red.set_rule(near);
    blue.set_rule(near);
    Board b = start_board(1);
    int side = 2;
    bool finished = false;
    for (int ply = 0; ply < 400 && !finished; ++ply) {
      Searcher& e = side == 1 ? red : blue;
      ASSERT_TRUE(e.load_position(b.data()));
      std::vector<Move> legal = test::legal_moves(e, side);
      Move m;
      int score = e.find_move(side, 5, 600000, m);
      ASSERT_NE(score, ABORT_SCORE);
      ASSERT_TRUE(contains(legal, m)) << "ply " << ply << ": " << int(m.from) << "->" << int(m.to);
      b[m.from] = 0;
      b[m.to] = static_cast<int8_t>(side);
      const std::vector<int>& target = side == 1 ? BOTTOM : TOP;
      finished = std::all_of(target.begin(), target.end(), [&](int c) { return b[c] == side; });
      side = 3 - side;
    }
    EXPECT_TRUE(finished) << (near ? "near" : "far") << " rule game did not finish";
  }
}

TEST(Searcher, SeveralEnginesAreIndependent) {
  Searcher a, b;
  Board start = start_board(1);
  ASSERT_TRUE(a.load_position(start.data()));
  ASSERT_TRUE(b.load_position(start.data()));
  Move ma, mb;
  int sa = a.find_move(2, 7, 600000, ma);
  b.set_rule(true);
  int sb = b.find_move(2, 7, 600000, mb);
  Searcher c;
  ASSERT_TRUE(c.load_position(start.data()));
  Move mc;
  EXPECT_EQ(c.find_move(2, 7, 600000, mc), sa);
  EXPECT_EQ(mc, ma);
  EXPECT_EQ(c.node_count, a.node_count);
  // The rule change of b made it search as a fresh near-rule engine does.
  EXPECT_NE(b.node_count, a.node_count) << "the two rules search different trees";
  Searcher d;
  d.set_rule(true);
  ASSERT_TRUE(d.load_position(start.data()));
  Move md;
  EXPECT_EQ(d.find_move(2, 7, 600000, md), sb);
  EXPECT_EQ(md, mb);
  EXPECT_EQ(d.node_count, b.node_count);
}

}  // namespace
}  // namespace qingshi
