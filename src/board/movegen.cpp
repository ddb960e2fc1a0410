// Meaning of the lines in cell_generators.inc, and the generated code itself.
//
// A hole is occupied when its board byte is nonzero, free when its visited bit
// is clear. The starting piece still stands on `from`, so `from` counts as
// occupied in every emptiness test.
#include "board/movegen.h"

#include <cstddef>

namespace qingshi {

#define GEN_IS_FREE(c) ((walk->visited[(c) >> 5] & (1u << ((c)&31))) == 0)
#define GEN_MARK(c) (walk->visited[(c) >> 5] |= 1u << ((c)&31))
#define GEN_APPEND(c) (walk->dests[walk->count++] = static_cast<int8_t>(c))

// Enter landing hole b (when free), follow the chain from it, then list it.
#define GEN_LAND(table, b)                         \
  do {                                             \
    if (GEN_IS_FREE(b)) {                          \
      GEN_MARK(b);                                 \
      table[b](walk);                              \
      if (walk->may_stop[b]) GEN_APPEND(b);        \
    }                                              \
  } while (0)

#define GEN_MOVE(a)                                                               \
  do {                                                                            \
    if (walk->board[a] == 0 && GEN_IS_FREE(a) && walk->may_stop[a]) GEN_APPEND(a); \
  } while (0)

#define GEN_NEAR_JUMP(a, b)                                       \
  do {                                                            \
    if (walk->board[a] != 0 && walk->board[b] == 0) GEN_LAND(gen_near_jumps, b); \
  } while (0)

// Far jumps: only the nearest occupied cell c_k of a line is considered. It
// can be jumped when it is not the starting hole and c_(k+1)..c_2k are empty;
// the piece lands on c_2k.
#define GEN_FJ_BEGIN \
  do {               \
    const int8_t* B_ = walk->board;
#define GEN_FJ_END \
  }                \
  while (0)
#define GEN_FJ_TRY(ck, land, empty) \
  if (B_[ck]) {                     \
    if ((ck) != walk->from && (empty)) GEN_LAND(gen_far_jumps, land); \
  }
#define GEN_FJ_1(c1, c2) GEN_FJ_TRY(c1, c2, !B_[c2])
#define GEN_FJ_2(c2, c3, c4) else GEN_FJ_TRY(c2, c4, !(B_[c3] | B_[c4]))
#define GEN_FJ_3(c3, c4, c5, c6) else GEN_FJ_TRY(c3, c6, !(B_[c4] | B_[c5] | B_[c6]))
#define GEN_FJ_4(c4, c5, c6, c7, c8) else GEN_FJ_TRY(c4, c8, !(B_[c5] | B_[c6] | B_[c7] | B_[c8]))
#define GEN_FJ_5(c5, c6, c7, c8, c9, c10) \
  else GEN_FJ_TRY(c5, c10, !(B_[c6] | B_[c7] | B_[c8] | B_[c9] | B_[c10]))
#define GEN_FJ_6(c6, c7, c8, c9, c10, c11, c12) \
  else GEN_FJ_TRY(c6, c12, !(B_[c7] | B_[c8] | B_[c9] | B_[c10] | B_[c11] | B_[c12]))

#define GEN_FAR_JUMP1(c1, c2) GEN_FJ_BEGIN GEN_FJ_1(c1, c2) GEN_FJ_END
#define GEN_FAR_JUMP2(c1, c2, c3, c4) GEN_FJ_BEGIN GEN_FJ_1(c1, c2) GEN_FJ_2(c2, c3, c4) GEN_FJ_END
#define GEN_FAR_JUMP3(c1, c2, c3, c4, c5, c6) \
  GEN_FJ_BEGIN GEN_FJ_1(c1, c2) GEN_FJ_2(c2, c3, c4) GEN_FJ_3(c3, c4, c5, c6) GEN_FJ_END
#define GEN_FAR_JUMP4(c1, c2, c3, c4, c5, c6, c7, c8)                                    \
  GEN_FJ_BEGIN GEN_FJ_1(c1, c2) GEN_FJ_2(c2, c3, c4) GEN_FJ_3(c3, c4, c5, c6) \
      GEN_FJ_4(c4, c5, c6, c7, c8) GEN_FJ_END
#define GEN_FAR_JUMP5(c1, c2, c3, c4, c5, c6, c7, c8, c9, c10)                          \
  GEN_FJ_BEGIN GEN_FJ_1(c1, c2) GEN_FJ_2(c2, c3, c4) GEN_FJ_3(c3, c4, c5, c6) \
      GEN_FJ_4(c4, c5, c6, c7, c8) GEN_FJ_5(c5, c6, c7, c8, c9, c10) GEN_FJ_END
#define GEN_FAR_JUMP6(c1, c2, c3, c4, c5, c6, c7, c8, c9, c10, c11, c12)                 \
  GEN_FJ_BEGIN GEN_FJ_1(c1, c2) GEN_FJ_2(c2, c3, c4) GEN_FJ_3(c3, c4, c5, c6) \
      GEN_FJ_4(c4, c5, c6, c7, c8) GEN_FJ_5(c5, c6, c7, c8, c9, c10)          \
          GEN_FJ_6(c6, c7, c8, c9, c10, c11, c12) GEN_FJ_END

#include "cell_generators.inc"

// The generator marks its output; anything else in its place fails here.
#ifndef CELL_GENERATORS_INC
#error "cell_generators.inc was not written by genmoves"
#endif

}  // namespace qingshi
