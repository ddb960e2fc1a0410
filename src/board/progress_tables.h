// Base progress tables: the worth of every cell to player 1 (start at the top,
// target the bottom triangle), one table per game mode and jump rule.
//
// Laid out as the star, one line per row, entry 0 and entries 122..127 zero.
// In each table the bottom triangle (112..121) sums to 1060 and each of its
// cells outweighs every cell outside it; the four side triangles are 0 and
// every other cell is nonzero, so the tables double as may-stop tables.
#pragma once

#include "board/cells.h"

namespace qingshi {

// clang-format off
inline constexpr CellTable progress_1v1_near = {
    0,
                                   -50,
                                -48, -48,
                              -31, -29, -31,
                           -15, -13, -13, -15,
      0,   0,   0,   0, -10,   2,   1,   2, -10,   0,   0,   0,   0,
         0,   0,   0,  -6,  11,  12,  12,  11,  -6,   0,   0,   0,
            0,   0,  -6,  10,  26,  28,  26,  10,  -6,   0,   0,
               0,   1,  20,  28,  39,  39,  28,  20,   1,   0,
                  5,  19,  31,  45,  50,  45,  31,  19,   5,
               0,  23,  37,  56,  60,  60,  56,  37,  23,   0,
            0,   0,  40,  54,  69,  71,  69,  54,  40,   0,   0,
         0,   0,   0,  60,  77,  80,  80,  77,  60,   0,   0,   0,
      0,   0,   0,   0,  76,  90,  92,  90,  76,   0,   0,   0,   0,
                           100, 100, 100, 100,
                              106, 106, 106,
                                112, 112,
                                   118,
};

inline constexpr CellTable progress_1v1_far = {
    0,
                                   -55,
                                -45, -45,
                              -28, -24, -28,
                           -18, -15, -15, -18,
      0,   0,   0,   0,  -5,  -3,  -5,  -3,  -5,   0,   0,   0,   0,
         0,   0,   0,   2,   8,  10,  10,   8,   2,   0,   0,   0,
            0,   0,   8,  16,  25,  21,  25,  16,   8,   0,   0,
               0,  12,  21,  33,  39,  39,  33,  21,  12,   0,
                 15,  26,  38,  44,  47,  44,  38,  26,  15,
               0,  30,  41,  52,  54,  54,  52,  41,  30,   0,
            0,   0,  46,  56,  63,  61,  63,  56,  46,   0,   0,
         0,   0,   0,  60,  70,  72,  72,  70,  60,   0,   0,   0,
      0,   0,   0,   0,  78,  80,  80,  80,  78,   0,   0,   0,   0,
                           103, 103, 103, 103,
                              106, 106, 106,
                                109, 109,
                                   112,
};

inline constexpr CellTable progress_2v2_near = {
    0,
                                   -35,
                                -33, -33,
                              -21, -19, -21,
                           -15, -13, -13, -15,
      0,   0,   0,   0,   1,   3,   2,   3,   1,   0,   0,   0,   0,
         0,   0,   0,   2,   4,   6,   6,   4,   2,   0,   0,   0,
            0,   0,   4,   8,  11,  11,  11,   8,   4,   0,   0,
               0,   6,  10,  15,  16,  16,  15,  10,   6,   0,
                 10,  13,  16,  21,  21,  21,  16,  13,  10,
               0,  16,  21,  26,  26,  26,  26,  21,  16,   0,
            0,   0,  21,  26,  31,  31,  31,  26,  21,   0,   0,
         0,   0,   0,  31,  36,  36,  36,  36,  31,   0,   0,   0,
      0,   0,   0,   0,  41,  41,  41,  41,  41,   0,   0,   0,   0,
                           103, 103, 103, 103,
                              105, 105, 105,
                                110, 110,
                                   113,
};

// Not left-right symmetric.
inline constexpr CellTable progress_2v2_far = {
    0,
                                   -40,
                                -30, -30,
                              -21, -19, -21,
                           -15, -13, -13, -15,
      0,   0,   0,   0,   6,   2,   3,   1,   1,   0,   0,   0,   0,
         0,   0,   0,  11,   8,   6,   6,   6,   4,   0,   0,   0,
            0,   0,  16,  11,  11,   9,  11,   7,   7,   0,   0,
               0,  21,  18,  16,  16,  16,  16,  14,  12,   0,
                 26,  21,  21,  19,  21,  19,  21,  20,  22,
               0,  26,  26,  26,  26,  26,  26,  27,  28,   0,
            0,   0,  31,  29,  31,  29,  31,  30,  33,   0,   0,
         0,   0,   0,  36,  36,  36,  36,  37,  38,   0,   0,   0,
      0,   0,   0,   0,  48,  48,  48,  48,  48,   0,   0,   0,   0,
                           100, 100, 100, 100,
                              100, 100, 100,
                                120, 120,
                                   120,
};
// clang-format on

// The base table for a game mode (1 or 2) and jump rule.
constexpr const CellTable& base_progress(int game_mode, bool near_jump) {
  if (game_mode == 2) return near_jump ? progress_2v2_near : progress_2v2_far;
  return near_jump ? progress_1v1_near : progress_1v1_far;
}

}  // namespace qingshi
