// Zobrist keys of the engine position.
//
// A position key is two 32-bit words (a, b). Every key is drawn from a fixed
// linear congruential generator seeded with 13, so the keys are the same at
// every start of the program. The tables are constant and shared by all
// engines of the process.
#pragma once

#include <cstdint>

namespace qingshi {

struct KeyPair {
  uint32_t a = 0;
  uint32_t b = 0;
};

struct ZobristKeys {
  // One key per cell 0..127 and board value 0..4 (the empty hole has keys too).
  uint32_t cell_keys_a[128][5];
  uint32_t cell_keys_b[128][5];
  // 1v1 game: folded in when player 1 is to move.
  uint32_t side_key_a;
  uint32_t side_key_b;
  // 2v2 game: the key of the player to move (1..4 used).
  uint32_t team_side_keys_a[8];
  uint32_t team_side_keys_b[8];
  // The change of the key when a piece of player p moves from f to t, stored
  // as [p][f][t] so that one search routine reads one contiguous block:
  // players 1..2 for the 1v1 game, 1..4 for the 2v2 game.
  KeyPair move_keys[3][128][128];
  KeyPair team_move_keys[5][128][128];
};

// The keys, drawn on first use (thread-safe) and never changed.
const ZobristKeys& zobrist_keys();

}  // namespace qingshi
