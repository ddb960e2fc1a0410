// Board geometry and constant cell tables.
//
// Cells are numbered 1..121 row by row from the top point of the star, left
// to right within a row; 0 means "no cell". Every per-cell table has 128
// entries with entries 0 and 122..127 zero. The tables are computed at compile
// time from the row layout, the zone lists and the rotation formula.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace qingshi {

constexpr int NUM_CELLS = 121;
constexpr int TABLE_SIZE = 128;
constexpr int CENTRE_CELL = 61;

using CellTable = std::array<int8_t, TABLE_SIZE>;
// A position: 0 for an empty hole, otherwise the player (1..6) standing there.
using Board = std::array<int8_t, TABLE_SIZE>;

namespace detail {

struct RowSpec {
  int first_cell;
  int count;
  int first_x;
};

constexpr std::array<RowSpec, 18> ROWS = {{
    {0, 0, 0},  // rows count from 1
    {1, 1, 13},   {2, 2, 12},   {4, 3, 11},   {7, 4, 10},   {11, 13, 1},  {24, 12, 2},
    {36, 11, 3},  {47, 10, 4},  {57, 9, 5},   {66, 10, 4},  {76, 11, 3},  {87, 12, 2},
    {99, 13, 1},  {112, 4, 10}, {116, 3, 11}, {119, 2, 12}, {121, 1, 13},
}};

constexpr std::array<CellTable, 2> build_coordinates() {
  std::array<CellTable, 2> xy{};
  for (int row = 1; row <= 17; ++row)
    for (int k = 0; k < ROWS[row].count; ++k) {
      xy[0][ROWS[row].first_cell + k] = static_cast<int8_t>(ROWS[row].first_x + 2 * k);
      xy[1][ROWS[row].first_cell + k] = static_cast<int8_t>(row);
    }
  return xy;
}

constexpr auto COORDINATES = build_coordinates();

}  // namespace detail

// Horizontal place in half hole-spacings (1..25, centre 13).
inline constexpr CellTable cell_x = detail::COORDINATES[0];
// Row from the top (1..17, centre 9).
inline constexpr CellTable cell_row = detail::COORDINATES[1];

// The cell at (x, row), or 0 when that place is off the board.
constexpr int cell_at(int x, int row) {
  if (row < 1 || row > 17) return 0;
  const detail::RowSpec& r = detail::ROWS[row];
  int k2 = x - r.first_x;
  if (k2 < 0 || k2 % 2 != 0 || k2 / 2 >= r.count) return 0;
  return r.first_cell + k2 / 2;
}

// Directions in the fixed order used everywhere: up-left, up-right, left,
// right, down-left, down-right, as changes of (cell_x, cell_row).
struct Direction {
  int dx;
  int drow;
};
inline constexpr std::array<Direction, 6> DIRECTIONS = {{
    {-1, -1}, {1, -1}, {-2, 0}, {2, 0}, {-1, 1}, {1, 1},
}};

// The k-th cell from c along direction d (k >= 1), or 0 off the board.
constexpr int cell_along(int c, int d, int k) {
  return cell_at(cell_x[c] + k * DIRECTIONS[d].dx, cell_row[c] + k * DIRECTIONS[d].drow);
}

// Zones: 0 top, 1 upper left, 2 lower left, 3 bottom, 4 lower right,
// 5 upper right (counter-clockwise from the top), 6 centre hexagon.
constexpr int ZONE_CENTRE = 6;

namespace detail {

constexpr std::array<std::array<int8_t, 10>, 6> ZONE_CELLS = {{
    {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
    {11, 12, 13, 14, 24, 25, 26, 36, 37, 47},
    {66, 76, 77, 87, 88, 89, 99, 100, 101, 102},
    {112, 113, 114, 115, 116, 117, 118, 119, 120, 121},
    {75, 85, 86, 96, 97, 98, 108, 109, 110, 111},
    {20, 21, 22, 23, 33, 34, 35, 45, 46, 56},
}};

}  // namespace detail

// player_zone[p]: the zone player p (1..6) starts in; it must fill the
// opposite zone (zone + 3 modulo 6).
inline constexpr std::array<int8_t, 7> player_zone = {-1, 0, 3, 1, 4, 2, 5};

// start_cells[p]: the start triangle of player p (1..6) in ascending order.
inline constexpr std::array<std::array<int8_t, 10>, 7> start_cells = {{
    {},
    detail::ZONE_CELLS[0],
    detail::ZONE_CELLS[3],
    detail::ZONE_CELLS[1],
    detail::ZONE_CELLS[4],
    detail::ZONE_CELLS[2],
    detail::ZONE_CELLS[5],
}};

// The player whose start triangle is `player`'s target (1 <-> 2, 3 <-> 4,
// 5 <-> 6).
constexpr int opposite_player(int player) {
  return player < 1 || player > 6 ? 0 : ((player - 1) ^ 1) + 1;
}

namespace detail {

constexpr CellTable build_zones() {
  CellTable zone{};
  for (int c = 1; c <= NUM_CELLS; ++c) zone[c] = ZONE_CENTRE;
  for (int z = 0; z < 6; ++z)
    for (int8_t c : ZONE_CELLS[z]) zone[c] = static_cast<int8_t>(z);
  return zone;
}

// Image of every cell under the linear map (dx, dr) -> ((a*dx + b*dr)/2,
// (c*dx + d*dr)/2) about the centre cell.
constexpr CellTable build_linear_image(int a, int b, int c, int d) {
  CellTable image{};
  for (int cell = 1; cell <= NUM_CELLS; ++cell) {
    int dx = cell_x[cell] - 13, dr = cell_row[cell] - 9;
    image[cell] = static_cast<int8_t>(cell_at(13 + (a * dx + b * dr) / 2, 9 + (c * dx + d * dr) / 2));
  }
  return image;
}

}  // namespace detail

inline constexpr CellTable cell_zone = detail::build_zones();

// rotate60[c]: where c arrives when the board turns 60 degrees clockwise.
inline constexpr CellTable rotate60 = detail::build_linear_image(1, -3, 1, 1);

// mirror_cell[c]: c reflected across the line 15-61-107 that separates the top
// triangle from the upper-left one.
inline constexpr CellTable mirror_cell = detail::build_linear_image(-1, 3, 1, 1);

// Colours are 0x00BBGGRR values.
inline constexpr std::array<uint32_t, 7> zone_colour = {
    0x006DD5, 0x40C060, 0xC060C0, 0xF07000, 0x4040F0, 0x00A4C7, 0xBBCCCC,
};
inline constexpr std::array<uint32_t, 5> piece_colour = {0, 0x20C0E0, 0xFF0000, 0x30C830, 0x0000FF};

// Game modes: the 1v1 game (players 2 and 1), the 2v2 team game (team 1:
// players 1 and 2, team 2: players 3 and 4), three players (2, 6 and 3, so
// every target starts empty), four players each for itself (1 to 4) and six
// players.
constexpr int MODE_1V1 = 1;
constexpr int MODE_2V2 = 2;
constexpr int MODE_3P = 3;
constexpr int MODE_4P = 4;
constexpr int MODE_6P = 6;

// Bit p set for every player p of the mode; 0 for a value that is no mode.
constexpr unsigned mode_players(int mode) {
  switch (mode) {
    case MODE_1V1:
      return 0b0000110;
    case MODE_2V2:
    case MODE_4P:
      return 0b0011110;
    case MODE_3P:
      return 0b1001100;
    case MODE_6P:
      return 0b1111110;
  }
  return 0;
}
constexpr bool is_mode(int mode) {
  return mode_players(mode) != 0;
}
constexpr bool plays_in(int mode, int player) {
  return player >= 1 && player <= 6 && (mode_players(mode) >> player & 1u) != 0;
}
constexpr int player_count(int mode) {
  return __builtin_popcount(mode_players(mode));
}

// Turns run counter-clockwise as drawn, from the bottom: 2, 4, 6, 1, 3, 5,
// skipping the players not in the game.
inline constexpr std::array<int8_t, 6> TURN_CYCLE = {2, 4, 6, 1, 3, 5};

// Turn order of the 2v2 game: 2, 4, 1, 3, 2, ...
inline constexpr std::array<int8_t, 5> next_player = {0, 3, 4, 2, 1};

// The player after p (a player of the mode) in the turn order of `mode`.
constexpr int player_after(int game_mode, int p) {
  if (game_mode == MODE_1V1) return 3 - p;
  if (game_mode == MODE_2V2 && p >= 1 && p <= 4) return next_player[static_cast<std::size_t>(p)];
  int at = 0;
  while (at < 6 && TURN_CYCLE[static_cast<std::size_t>(at)] != p) ++at;
  for (int i = 1; i <= 6; ++i) {
    const int q = TURN_CYCLE[static_cast<std::size_t>((at + i) % 6)];
    if (plays_in(game_mode, q)) return q;
  }
  return p;
}

// Start layout of a game mode.
constexpr Board start_board(int game_mode) {
  Board b{};
  for (int p = 1; p <= 6; ++p)
    if (plays_in(game_mode, p))
      for (int8_t c : start_cells[static_cast<std::size_t>(p)]) b[c] = static_cast<int8_t>(p);
  return b;
}

}  // namespace qingshi
