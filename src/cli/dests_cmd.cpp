// qingshi-cli dests [--near] POSITION CELL
#include <cstdio>

#include "board/rules.h"
#include "cli/commands.h"
#include "cli/position_arg.h"

namespace qingshi::cli {

// Parses an optional `--near` flag, a position and a cell from the arguments, then prints on one
// line, space-separated, the legal destinations of the piece on that cell. The destinations come
// from the jump rule's generator for that piece's player. Any other argument beginning with two
// dashes is refused with status 2.
int run_dests(const Args& args) {
  bool near_jump = false;
  std::vector<std::string> rest;
  for (const std::string& a : args) {
    if (a == "--near")
      near_jump = true;
    else if (a.size() > 1 && a[0] == '-' && a[1] == '-')
      return usage_error("unknown option " + a);
    else
      rest.push_back(a);
  }
  if (rest.size() != 2) return usage_error("dests needs POSITION and CELL");
  std::string error;
  std::optional<Board> board = parse_position(rest[0], error);
  if (!board) return usage_error(error);
  std::optional<long long> cell = parse_int(rest[1], 1, NUM_CELLS);
  if (!cell) return usage_error("cell must be a number from 1 to 121, got '" + rest[1] + "'");
  // The cell holds the player number of its piece, so 0 leaves no player whose generator could be
  // chosen.
  int piece = (*board)[*cell];
  if (piece == 0) return usage_error("cell " + rest[1] + " is empty");

  LegalDestsFn fn = jump_rule(near_jump).for_player(piece);
  int8_t dests[MAX_DESTS];
  // The generator fills `dests`, sized MAX_DESTS, and its count bounds the printing loop.
  int32_t n = fn(board->data(), static_cast<int8_t>(*cell), dests);
  for (int32_t i = 0; i < n; ++i) std::printf(i == 0 ? "%d" : " %d", dests[i]);
  std::printf("\n");
  return 0;
}

}  // namespace qingshi::cli
