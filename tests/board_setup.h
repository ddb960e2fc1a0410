// Positions for tests: the start layout with some pieces moved.
#pragma once

#include <initializer_list>
#include <utility>

#include "board/cells.h"
#include "game/game.h"

namespace qingshi::test {

// The start layout of `mode` with some pieces moved: {from, to} pairs,
// applied in order, without any rule.
inline Board start_with_moves(int mode, std::initializer_list<std::pair<int, int>> moves) {
  Board b = start_board(mode);
  for (auto [from, to] : moves) {
    b[to] = b[from];
    b[from] = 0;
  }
  return b;
}

}  // namespace qingshi::test
