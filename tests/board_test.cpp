// Cell tables: layout, zones, rotation, mirror, colours, start layouts.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "board/cells.h"

namespace qingshi {
namespace {

// Counts the six directions in which one step stays on the board, since cell_along gives 0 off the
// board.
int neighbour_count(int c) {
  int n = 0;
  for (int d = 0; d < 6; ++d) n += cell_along(c, d, 1) != 0;
  return n;
}

// Applies the table `times` times, used to check cycles of rotate60.
int apply(const CellTable& t, int c, int times) {
  for (int i = 0; i < times; ++i) c = t[c];
  return c;
}

// For each row: its first and last cell and their x. x rises by 2 along a row, so x plus row is
// always even. Row 5, for example, runs over cells 11..23 with x going from 1 to 1+2*12=25.
// rows[0] is empty so that rows can be indexed by row number.
TEST(CellTables, RowsMatchTheStarLayout) {
  struct Row {
    int first, last, x_first, x_last;
  };
  const Row rows[18] = {{},           {1, 1, 13, 13},   {2, 3, 12, 14},    {4, 6, 11, 15},
                        {7, 10, 10, 16}, {11, 23, 1, 25},  {24, 35, 2, 24},   {36, 46, 3, 23},
                        {47, 56, 4, 22}, {57, 65, 5, 21},  {66, 75, 4, 22},   {76, 86, 3, 23},
                        {87, 98, 2, 24}, {99, 111, 1, 25}, {112, 115, 10, 16}, {116, 118, 11, 15},
                        {119, 120, 12, 14}, {121, 121, 13, 13}};
  for (int r = 1; r <= 17; ++r) {
    for (int c = rows[r].first; c <= rows[r].last; ++c) {
      EXPECT_EQ(cell_row[c], r) << "cell " << c;
      EXPECT_EQ(cell_x[c], rows[r].x_first + 2 * (c - rows[r].first)) << "cell " << c;
      EXPECT_EQ((cell_x[c] + cell_row[c]) % 2, 0) << "cell " << c;
      // cell_at is the inverse of the pair (cell_x, cell_row).
      EXPECT_EQ(cell_at(cell_x[c], cell_row[c]), c);
    }
    EXPECT_EQ(cell_x[rows[r].last], rows[r].x_last);
  }
}

// Entry 0 and entries 122 up to TABLE_SIZE are 0, so a lookup of "no cell" gives "no cell".
TEST(CellTables, EntriesOutsideTheBoardAreZero) {
  for (const CellTable* t : {&cell_x, &cell_row, &cell_zone, &rotate60, &mirror_cell}) {
    EXPECT_EQ((*t)[0], 0);
    for (int c = 122; c < TABLE_SIZE; ++c) EXPECT_EQ((*t)[c], 0);
  }
}

// Six corner zones of 10 cells plus 61 centre cells make the 121 cells. Players 1..4 start in
// zones 0, 3, 1 and 4. The listed cells sit on the centre's edge on both sides of its border.
TEST(CellTables, ZonesHaveTenCornerCellsEachAndSixtyOneCentreCells) {
  std::array<int, 7> count{};
  for (int c = 1; c <= NUM_CELLS; ++c) ++count[cell_zone[c]];
  EXPECT_EQ(count, (std::array<int, 7>{10, 10, 10, 10, 10, 10, 61}));
  for (int p = 1; p <= 4; ++p) {
    const int zone[5] = {0, 0, 3, 1, 4};
    for (int8_t c : start_cells[p]) EXPECT_EQ(cell_zone[c], zone[p]) << "player " << p;
    EXPECT_TRUE(std::is_sorted(start_cells[p].begin(), start_cells[p].end()));
  }
  for (int c : {15, 19, 27, 32, 57, 65, 103, 107}) EXPECT_EQ(cell_zone[c], ZONE_CENTRE) << c;
  for (int c : {56, 20, 66, 102}) EXPECT_NE(cell_zone[c], ZONE_CENTRE) << c;
}

// Four different neighbour counts appear, 73 cells have all six, and the six star tips have only
// two. From the top tip, directions 4 and 5 lead to cells 2 and 3.
TEST(CellTables, NeighbourCounts) {
  std::map<int, int> histogram;
  for (int c = 1; c <= NUM_CELLS; ++c) ++histogram[neighbour_count(c)];
  EXPECT_EQ(histogram.size(), 4u);
  EXPECT_EQ(histogram[6], 73);
  for (int c : {1, 11, 23, 99, 111, 121}) EXPECT_EQ(neighbour_count(c), 2) << c;
  EXPECT_EQ(cell_along(1, 4, 1), 2);
  EXPECT_EQ(cell_along(1, 5, 1), 3);
}

// A sixtieth of a turn takes the six tips around in a cycle and keeps cell 61 in place. Six turns
// give back every cell, and three map c to 122-c. The 121 distinct images prove the table is
// one-to-one. Each corner zone moves to zone (z+5)%6.
TEST(CellTables, RotationCycleAndOrder) {
  const int cycle[] = {1, 23, 111, 121, 99, 11, 1};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(rotate60[cycle[i]], cycle[i + 1]);
  EXPECT_EQ(rotate60[61], 61);
  std::set<int> images;
  for (int c = 1; c <= NUM_CELLS; ++c) {
    EXPECT_EQ(apply(rotate60, c, 6), c);
    EXPECT_EQ(apply(rotate60, c, 3), 122 - c) << "half turn of " << c;
    images.insert(rotate60[c]);
    int z = cell_zone[c];
    int zr = cell_zone[rotate60[c]];
    EXPECT_EQ(zr, z == ZONE_CENTRE ? ZONE_CENTRE : (z + 5) % 6) << c;
  }
  EXPECT_EQ(images.size(), 121u);
}

// The mirror swaps the listed pairs and keeps the cells on its axis. Applying it twice is the
// identity, and zones swap 0↔1, 2↔5 and 3↔4, with the centre staying the centre.
TEST(CellTables, MirrorSwapsTopAndUpperLeft) {
  const std::pair<int, int> pairs[] = {{1, 11}, {121, 111}, {23, 99}, {61, 61}};
  for (auto [a, b] : pairs) {
    EXPECT_EQ(mirror_cell[a], b);
    EXPECT_EQ(mirror_cell[b], a);
  }
  for (int c : {15, 28, 40, 51, 61, 71, 82, 94, 107}) EXPECT_EQ(mirror_cell[c], c);
  for (int c = 1; c <= NUM_CELLS; ++c) {
    EXPECT_EQ(mirror_cell[mirror_cell[c]], c);
    const int swapped_zone[7] = {1, 0, 5, 4, 3, 2, 6};
    EXPECT_EQ(cell_zone[mirror_cell[c]], swapped_zone[cell_zone[c]]) << c;
  }
}

TEST(CellTables, ColoursAndTurnOrder) {
  EXPECT_EQ(zone_colour, (std::array<uint32_t, 7>{0x006DD5, 0x40C060, 0xC060C0, 0xF07000, 0x4040F0, 0x00A4C7,
                                                  0xBBCCCC}));
  EXPECT_EQ(piece_colour[1], 0x20C0E0u);
  EXPECT_EQ(piece_colour[4], 0x0000FFu);
  // Starting from player 2, next_player gives 4, 1, 3.
  int p = 2;
  const int order[] = {4, 1, 3, 2};
  for (int expected : order) EXPECT_EQ(p = next_player[p], expected);
  // From every player, next_player visits all four once, the teams taking
  // turns (players 1-2 against 3-4), and is back after four steps; the 2v2
  // turn order of player_after is that table.
  const auto team = [](int player) { return player <= 2 ? 1 : 2; };
  for (int q = 1; q <= 4; ++q) {
    std::set<int> visited;
    int r = q;
    for (int step = 0; step < 4; ++step) {
      visited.insert(r);
      const int after = next_player[r];
      ASSERT_TRUE(after >= 1 && after <= 4) << "after " << r;
      EXPECT_NE(team(after), team(r)) << "after " << r;
      EXPECT_EQ(player_after(2, r), after);
      r = after;
    }
    EXPECT_EQ(r, q);
    EXPECT_EQ(visited.size(), 4u) << "from " << q;
  }
  // In mode 1 the turn passes back and forth between players 1 and 2.
  EXPECT_EQ(player_after(1, 1), 2);
  EXPECT_EQ(player_after(1, 2), 1);
}

// For each mode, one round from player 2 visits exactly player_count players, each of whom plays
// in that mode, and comes back to 2.
TEST(CellTables, TurnOrderOfEveryMode) {
  struct Case {
    int mode;
    std::vector<int> order;  // one round from player 2
  };
  const Case cases[] = {
      {MODE_1V1, {2, 1}},      {MODE_2V2, {2, 4, 1, 3}},      {MODE_3P, {2, 6, 3}},
      {MODE_4P, {2, 4, 1, 3}}, {MODE_6P, {2, 4, 6, 1, 3, 5}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(player_count(c.mode), static_cast<int>(c.order.size())) << c.mode;
    int p = 2;
    for (size_t i = 0; i < c.order.size(); ++i) {
      EXPECT_EQ(p, c.order[i]) << "mode " << c.mode << " turn " << i;
      EXPECT_TRUE(plays_in(c.mode, p));
      p = player_after(c.mode, p);
    }
    EXPECT_EQ(p, 2) << "mode " << c.mode << " is back after one round";
  }
  EXPECT_FALSE(plays_in(MODE_3P, 1));
  EXPECT_FALSE(plays_in(MODE_1V1, 3));
  EXPECT_FALSE(is_mode(5));
  EXPECT_FALSE(plays_in(MODE_6P, 7));
}

// player_zone follows the list above. A target three zones on is the start of opposite_player, and
// taking the opposite twice gives back the player.
TEST(CellTables, ZonesOfThePlayers) {
  // Top, bottom, upper left, lower right, lower left, upper right; each
  // player's target is the opposite corner, the start of its opposite player.
  const int zones[] = {0, 3, 1, 4, 2, 5};
  for (int p = 1; p <= 6; ++p) {
    EXPECT_EQ(player_zone[p], zones[p - 1]);
    for (int8_t c : start_cells[p]) EXPECT_EQ(cell_zone[c], zones[p - 1]) << "player " << p;
    EXPECT_EQ(player_zone[opposite_player(p)], (zones[p - 1] + 3) % 6) << "player " << p;
    EXPECT_EQ(opposite_player(opposite_player(p)), p);
  }
  EXPECT_EQ(start_cells[5].front(), 66);
  EXPECT_EQ(start_cells[6].back(), 56);
}

// Each cell starts with the playing player whose zone holds it, or empty. With players 2, 3 and 6,
// each target belongs to a player who is absent.
TEST(CellTables, StartLayoutsOfTheMultiPlayerModes) {
  for (int mode : {MODE_3P, MODE_4P, MODE_6P}) {
    const Board b = start_board(mode);
    for (int c = 1; c <= NUM_CELLS; ++c) {
      const int z = cell_zone[c];
      int owner = 0;
      for (int p = 1; p <= 6; ++p)
        if (plays_in(mode, p) && player_zone[p] == z) owner = p;
      EXPECT_EQ(b[c], owner) << "mode " << mode << " cell " << c;
    }
  }
  // Three players: every target starts empty.
  const Board three = start_board(MODE_3P);
  for (int p : {2, 3, 6})
    for (int8_t c : start_cells[opposite_player(p)]) EXPECT_EQ(three[c], 0);
}

// Modes 1 and 2 fill 2 and 4 start triangles, 20 and 40 pieces. Cell 11 lies in player 3's
// triangle, which stays empty in mode 1.
TEST(CellTables, StartLayouts) {
  for (int mode : {1, 2}) {
    Board b = start_board(mode);
    int pieces = 0;
    for (int c = 0; c < TABLE_SIZE; ++c) pieces += b[c] != 0;
    EXPECT_EQ(pieces, mode == 1 ? 20 : 40);
    for (int p = 1; p <= (mode == 1 ? 2 : 4); ++p)
      for (int8_t c : start_cells[p]) EXPECT_EQ(b[c], p);
  }
  EXPECT_EQ(start_board(1)[11], 0);
}

}  // namespace
}  // namespace qingshi
