// Generated per-cell move generators.
//
// One run lists the destinations of one piece: an entry point fills a
// DestWalk and calls the functions of the starting cell from the three
// tables below (indexed by cell 1..121; other entries are null). The function
// bodies are straight-line code written at build time into cell_generators.inc.
#pragma once

#include <cstdint>

namespace qingshi {

struct DestWalk {
  int32_t count;            // destinations appended so far
  int32_t from;             // cell of the moving piece
  uint32_t* visited;        // 128-bit set: bit c%32 of word c/32
  const int8_t* board;      // position being read, never written
  int8_t* dests;            // destination list being filled
  const int8_t* may_stop;   // nonzero where the piece may end its move
};

using GenFunction = void (*)(DestWalk* walk);

extern GenFunction gen_far_jumps[128];
extern GenFunction gen_near_jumps[128];
extern GenFunction gen_moves[128];

}  // namespace qingshi
