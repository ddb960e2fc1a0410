// qingshi-cli result POSITION SIDE
#include <cstdio>

#include "cli/commands.h"
#include "cli/position_arg.h"
#include "game/game.h"
#include "util/text.h"

namespace qingshi::cli {

int run_result(const Args& args) {
  for (const std::string& a : args)
    if (a.size() > 1 && a[0] == '-' && a[1] == '-') return usage_error("unknown option " + quoted_input(a));
  if (args.size() != 2) return usage_error("result needs POSITION and SIDE");
  std::string error;
  std::optional<Board> board = parse_position(args[0], error);
  if (!board) return usage_error(error);
  const int mode = game_mode_of(*board);
  std::optional<long long> side = parse_int(args[1], 1, mode == MODE_2V2 ? 4 : 2);
  if (!side)
    return usage_error("side must be " + std::string(mode == MODE_2V2 ? "1 to 4" : "1 or 2") + ", got " +
                       quoted_input(args[1]));
  // SIDE is to move, so the player before it moved last; where both sides
  // have finished, that one wins.
  const Result r = result_of(*board, mode, player_before(mode, static_cast<int>(*side)));
  std::printf("result %s\n", r == Result::None ? "none" : result_text(r));
  return 0;
}

}  // namespace qingshi::cli
