// Legal destinations: hand-worked positions (start layouts, corner limits,
// jump chains, the longest jumps, blocked jumps), and a comparison with a
// plain reference implementation of the rules on many random boards.
#include "board/rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace qingshi {
namespace {

Board board_with(std::initializer_list<std::pair<int, int>> pieces) {
  Board b{};
  for (auto [cell, player] : pieces) b[cell] = static_cast<int8_t>(player);
  return b;
}

std::vector<int> dests(LegalDestsFn fn, const Board& b, int from) {
  int8_t list[MAX_DESTS + 8];
  std::fill(std::begin(list), std::end(list), int8_t{-1});
  int32_t n = fn(b.data(), static_cast<int8_t>(from), list);
  EXPECT_EQ(list[n], -1) << "wrote past the count";
  return std::vector<int>(list, list + n);
}

struct Example {
  const char* name;
  LegalDestsFn fn;
  Board board;
  int from;
  std::vector<int> expected;
};

TEST(LegalDests, HandWorkedPositions) {
  const Board start = start_board(1);
  const Example examples[] = {
      {"start 116 far", legal_dests_far_12, start, 116, {103, 105}},
      {"start 112 far", legal_dests_far_12, start, 112, {103, 104}},
      {"start 119 far", legal_dests_far_12, start, 119, {}},
      {"start 116 near", legal_dests_near_12, start, 116, {103, 105}},
      {"two apart far", legal_dests_far_12, board_with({{61, 1}, {63, 1}}), 61, {65, 51, 52, 60, 62, 70, 71}},
      {"two apart near", legal_dests_near_12, board_with({{61, 1}, {63, 1}}), 61, {51, 52, 60, 62, 70, 71}},
      {"no step into side corner", legal_dests_far_12, board_with({{15, 2}}), 15, {7, 16, 27, 28}},
      {"chain through corner far", legal_dests_far_12, board_with({{16, 1}, {15, 2}, {27, 2}}), 16,
       {39, 7, 8, 17, 28, 29}},
      {"chain through corner near", legal_dests_near_12, board_with({{16, 1}, {15, 2}, {27, 2}}), 16,
       {39, 7, 8, 17, 28, 29}},
      {"player 3 alone on 47", legal_dests_far_34, board_with({{47, 3}}), 47, {36, 37, 48, 57}},
      {"starting hole blocks", legal_dests_far_12, board_with({{61, 1}, {52, 2}, {53, 2}, {60, 1}}), 61,
       {63, 42, 59, 51, 62, 70, 71}},
      {"jumps only", far_jump_dests_12, board_with({{61, 1}, {52, 2}, {53, 2}, {60, 1}}), 61, {63, 42, 59}},
      {"alone on the tip", legal_dests_far_12, board_with({{1, 1}}), 1, {2, 3}},
      // From 1 over 38 lands on 99 (a side corner): not listed, nothing beyond.
      {"longest jump into a side corner", legal_dests_far_12, board_with({{1, 1}, {38, 2}}), 1, {2, 3}},
      // The same line seen from 99: d = 6 lands on the top point.
      {"longest jump onto the tip", legal_dests_far_34, board_with({{99, 3}, {38, 2}}), 99, {}},
      {"longest jump, player 1 from 99", legal_dests_far_12, board_with({{99, 1}, {38, 2}}), 99, {1}},
      // Distance 1 empty, distances 2 and 3 occupied: no jump over either.
      {"nearest piece blocked", legal_dests_far_12, board_with({{61, 1}, {63, 2}, {64, 2}}), 61,
       {51, 52, 60, 62, 70, 71}},
  };
  for (const Example& e : examples) EXPECT_EQ(dests(e.fn, e.board, e.from), e.expected) << e.name;
}

// Reference: the rules in game terms, searched depth-first in direction order,
// each landing listed after everything reached through it.
class Reference {
 public:
  Reference(const Board& b, int from, bool near, const CellTable& may_stop)
      : b_(b), from_(from), near_(near), may_stop_(may_stop) {}

  std::vector<int> run() {
    seen_.assign(TABLE_SIZE, false);
    seen_[from_] = true;
    chain(from_);
    for (int d = 0; d < 6; ++d) {
      int a = cell_along(from_, d, 1);
      if (a != 0 && b_[a] == 0 && may_stop_[a]) out_.push_back(a);
    }
    return out_;
  }

 private:
  bool occupied(int c) const { return b_[c] != 0; }

  void chain(int at) {
    for (int d = 0; d < 6; ++d) {
      int land = jump_target(at, d);
      if (land == 0 || seen_[land]) continue;
      seen_[land] = true;
      chain(land);
      if (may_stop_[land]) out_.push_back(land);
    }
  }

  // Landing cell of a jump from `at` in direction d, or 0.
  int jump_target(int at, int d) const {
    int max_dist = near_ ? 1 : 6;
    for (int k = 1; k <= max_dist; ++k) {
      int c = cell_along(at, d, k);
      if (c == 0) return 0;
      if (!occupied(c)) continue;
      if (c == from_) return 0;  // the starting hole is never jumped
      for (int j = k + 1; j <= 2 * k; ++j) {
        int e = cell_along(at, d, j);
        if (e == 0 || occupied(e)) return 0;
      }
      return cell_along(at, d, 2 * k);
    }
    return 0;
  }

  const Board& b_;
  int from_;
  bool near_;
  const CellTable& may_stop_;
  std::vector<bool> seen_;
  std::vector<int> out_;
};

TEST(LegalDests, AgreeWithReferenceOnRandomBoards) {
  std::mt19937 rng(2026);
  size_t longest = 0;
  for (int trial = 0; trial < 3000; ++trial) {
    Board b{};
    int density = 10 + trial % 60;  // sparse to crowded boards
    for (int c = 1; c <= NUM_CELLS; ++c)
      if (static_cast<int>(rng() % 100) < density) b[c] = static_cast<int8_t>(1 + rng() % 6);
    int from = 1 + static_cast<int>(rng() % NUM_CELLS);
    if (b[from] == 0) b[from] = static_cast<int8_t>(1 + rng() % 6);
    struct Case {
      LegalDestsFn fn;
      bool near;
      const CellTable& may_stop;
    };
    const Case cases[] = {{legal_dests_far_12, false, may_stop_12}, {legal_dests_near_12, true, may_stop_12},
                          {legal_dests_far_34, false, may_stop_34}, {legal_dests_near_34, true, may_stop_34},
                          {legal_dests_far_56, false, may_stop_56}, {legal_dests_near_56, true, may_stop_56}};
    for (const Case& k : cases) {
      std::vector<int> got = dests(k.fn, b, from);
      ASSERT_EQ(got, Reference(b, from, k.near, k.may_stop).run()) << "trial " << trial << " from " << from;
      longest = std::max(longest, got.size());
      std::vector<int> sorted = got;
      std::sort(sorted.begin(), sorted.end());
      ASSERT_TRUE(std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end()) << "duplicate destination";
    }
    std::vector<int> all = dests(legal_dests_far_12, b, from);
    std::vector<int> jumps = dests(far_jump_dests_12, b, from);
    ASSERT_TRUE(std::equal(jumps.begin(), jumps.end(), all.begin())) << "jumps come first";
  }
  EXPECT_LE(longest, static_cast<size_t>(MAX_DESTS));
}

TEST(LegalDests, MayStopTablesFollowTheZones) {
  int allowed_12 = 0, allowed_34 = 0, allowed_56 = 0;
  for (int c = 1; c <= NUM_CELLS; ++c) {
    int z = cell_zone[c];
    EXPECT_EQ(may_stop_12[c] != 0, z == 0 || z == 3 || z == ZONE_CENTRE) << c;
    EXPECT_EQ(may_stop_34[c] != 0, z == 1 || z == 4 || z == ZONE_CENTRE) << c;
    EXPECT_EQ(may_stop_56[c] != 0, z == 2 || z == 5 || z == ZONE_CENTRE) << c;
    allowed_12 += may_stop_12[c] != 0;
    allowed_34 += may_stop_34[c] != 0;
    allowed_56 += may_stop_56[c] != 0;
  }
  EXPECT_EQ(allowed_12, 81);
  EXPECT_EQ(allowed_34, 81);
  EXPECT_EQ(allowed_56, 81);
  // Every player: its own start triangle and target, the centre, nothing else.
  for (int p = 1; p <= 6; ++p)
    for (int c = 1; c <= NUM_CELLS; ++c) {
      const int z = cell_zone[c];
      EXPECT_EQ(may_stop_of(p)[c] != 0,
                z == player_zone[p] || z == (player_zone[p] + 3) % 6 || z == ZONE_CENTRE)
          << "player " << p << " cell " << c;
    }
}

TEST(LegalDests, PlayersFiveAndSixByTheirCorners) {
  // Player 5 starts lower left (zone 2) and may stop in the upper right (zone
  // 5); player 6 the other way round. Neither stops in the top or bottom.
  const Example examples[] = {
      {"player 5 alone on 66", legal_dests_far_56, board_with({{66, 5}}), 66, {57, 67, 76, 77}},
      {"player 5 steps into zone 5", legal_dests_far_56, board_with({{46, 5}}), 46, {34, 35, 45, 56}},
      {"player 6 jumps into zone 2",
       legal_dests_near_56,
       board_with({{78, 6}, {77, 1}}),
       78,
       {76, 67, 68, 79, 89, 90}},
      {"chain over pieces of player 2",
       legal_dests_far_56,
       board_with({{61, 6}, {51, 2}, {41, 2}}),
       61,
       {42, 40, 52, 60, 62, 70, 71}},
      // The jump over 47 lands on 36, in player 3's corner: not listed.
      {"player 6 does not stop in the upper left",
       legal_dests_near_56,
       board_with({{57, 6}, {47, 1}}),
       57,
       {48, 58, 66, 67}},
  };
  for (const Example& e : examples) EXPECT_EQ(dests(e.fn, e.board, e.from), e.expected) << e.name;
  const JumpRule far = jump_rule(false), near = jump_rule(true);
  EXPECT_EQ(far.for_player(5), &legal_dests_far_56);
  EXPECT_EQ(near.for_player(6), &legal_dests_near_56);
  EXPECT_EQ(legal_dests_of(true, 3), &legal_dests_near_34);
  EXPECT_EQ(legal_dests_of(false, 2), &legal_dests_far_12);
  EXPECT_TRUE(is_legal_move(far, board_with({{46, 5}}), 46, 56));
  EXPECT_FALSE(is_legal_move(far, board_with({{46, 5}}), 46, 47));  // zone 1 is player 3's
}

TEST(LegalDests, HasLegalMove) {
  // Player 5 walled in on the tip of its corner: 99's neighbours 87 and 100
  // taken, and the holes behind them (76, 101) too, so no jump either.
  const Board walled = board_with({{99, 5}, {87, 1}, {100, 1}, {76, 1}, {101, 1}});
  EXPECT_FALSE(has_legal_move(FAR_JUMP_RULE, walled, 5));
  EXPECT_TRUE(has_legal_move(FAR_JUMP_RULE, board_with({{99, 5}, {87, 1}, {100, 1}, {76, 1}}), 5));
  EXPECT_FALSE(has_legal_move(FAR_JUMP_RULE, walled, 6));  // no piece at all
}

TEST(LegalDests, JumpRuleSwitchChangesTheNextList) {
  const Board b = board_with({{61, 1}, {63, 1}});
  EXPECT_EQ(dests(jump_rule(false).legal_dests_12, b, 61).front(), 65);
  EXPECT_EQ(dests(jump_rule(true).legal_dests_12, b, 61).front(), 51);
  EXPECT_EQ(jump_rule(false).legal_dests_34, &legal_dests_far_34);
  EXPECT_EQ(jump_rule(true).legal_dests_34, &legal_dests_near_34);
}

}  // namespace
}  // namespace qingshi
