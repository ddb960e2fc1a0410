// Legal destinations of one piece.
//
// Each function lists, into the caller's buffer (room for at least
// MAX_DESTS entries), the cells the piece on `from` may move to, and returns
// their count: all jump destinations first (depth-first, directions in the
// fixed order, each landing hole after everything reached through it), then
// the single steps. The board is only read; `from` must hold the piece.
#pragma once

#include <cstdint>

#include "board/cells.h"

namespace qingshi {

constexpr int MAX_DESTS = 42;

using LegalDestsFn = int32_t (*)(const int8_t* board, int8_t from, int8_t* dests);

// Pieces of players 1 and 2 may end a move in zones 0, 3 and 6; pieces of
// players 3 and 4 in zones 1, 4 and 6; pieces of players 5 and 6 in zones 2,
// 5 and 6.
int32_t legal_dests_far_12(const int8_t* board, int8_t from, int8_t* dests);
int32_t legal_dests_near_12(const int8_t* board, int8_t from, int8_t* dests);
int32_t legal_dests_far_34(const int8_t* board, int8_t from, int8_t* dests);
int32_t legal_dests_near_34(const int8_t* board, int8_t from, int8_t* dests);
int32_t legal_dests_far_56(const int8_t* board, int8_t from, int8_t* dests);
int32_t legal_dests_near_56(const int8_t* board, int8_t from, int8_t* dests);

// Jump destinations only, far-jump rule, players 1 and 2.
int32_t far_jump_dests_12(const int8_t* board, int8_t from, int8_t* dests);

// The may-stop tables of the three player groups (nonzero: may end a move).
extern const CellTable may_stop_12;
extern const CellTable may_stop_34;
extern const CellTable may_stop_56;

// The may-stop table of player 1..6.
const CellTable& may_stop_of(int player);

// The function listing the destinations of a piece of player 1..6 under
// either jump rule.
constexpr LegalDestsFn legal_dests_of(bool near_jump, int player) {
  if (player < 3) return near_jump ? legal_dests_near_12 : legal_dests_far_12;
  if (player < 5) return near_jump ? legal_dests_near_34 : legal_dests_far_34;
  return near_jump ? legal_dests_near_56 : legal_dests_far_56;
}

// The pair of functions of players 1-4 in force for one jump rule.
struct JumpRule {
  LegalDestsFn legal_dests_12;
  LegalDestsFn legal_dests_34;

  bool near_jump() const { return legal_dests_12 == legal_dests_near_12; }

  // The function for a piece of `player`: players 1-2, 3-4 or 5-6.
  LegalDestsFn for_player(int player) const {
    if (player < 3) return legal_dests_12;
    if (player < 5) return legal_dests_34;
    return legal_dests_of(near_jump(), player);
  }
};

constexpr JumpRule FAR_JUMP_RULE = {legal_dests_far_12, legal_dests_far_34};
constexpr JumpRule NEAR_JUMP_RULE = {legal_dests_near_12, legal_dests_near_34};

constexpr JumpRule jump_rule(bool near_jump) { return near_jump ? NEAR_JUMP_RULE : FAR_JUMP_RULE; }

// The destinations of one piece, in the order the functions list them. The
// cells past `count` are never read, so a list costs nothing to set up.
struct DestList {
  int8_t cells[MAX_DESTS];
  int count = 0;

  const int8_t* begin() const { return cells; }
  const int8_t* end() const { return cells + count; }
  bool contains(int cell) const {
    for (int i = 0; i < count; ++i)
      if (cells[i] == cell) return true;
    return false;
  }
};

// The destinations of the piece on `from` (1..121, holding a piece) under the
// function `fn`.
inline DestList list_dests(LegalDestsFn fn, const int8_t* board, int from) {
  DestList list;
  list.count = fn(board, static_cast<int8_t>(from), list.cells);
  return list;
}

// The destinations of the piece on `from` under `rule`, by its owner's group;
// an empty list when `from` is not a cell holding a piece.
DestList legal_dests(const JumpRule& rule, const Board& board, int from);

// The piece on `from` may move to `to` under `rule`.
bool is_legal_move(const JumpRule& rule, const Board& board, int from, int to);

// Some piece of `player` has a legal destination under `rule`.
bool has_legal_move(const JumpRule& rule, const Board& board, int player);

}  // namespace qingshi
