// qingshi-cli result [--mode M] POSITION SIDE
#include <cstdio>

#include "cli/commands.h"
#include "cli/position_arg.h"
#include "game/game.h"
#include "util/text.h"

namespace qingshi::cli {

int run_result(const Args& args) {
  int mode = 0;
  std::string error;
  Args rest;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--mode") {
      if (i + 1 == args.size()) return usage_error("--mode needs a value");
      mode = parse_mode_option(args[++i], error);
      if (mode == 0) return usage_error(error);
    } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
      return usage_error("unknown option " + quoted_input(a));
    } else {
      rest.push_back(a);
    }
  }
  if (rest.size() != 2) return usage_error("result needs POSITION and SIDE");
  std::optional<Board> board = parse_position(rest[0], error, mode);
  if (!board) return usage_error(error);
  if (mode == 0) mode = game_mode_of(*board);
  std::optional<long long> side = parse_int(rest[1], 1, 6);
  if (!side || !plays_in(mode, static_cast<int>(*side)))
    return usage_error("side must be " + players_text(mode) + ", got " + quoted_input(rest[1]));
  // SIDE is to move, so the player before it moved last; where both sides
  // have finished, that one wins.
  const Result r = result_of(*board, mode, player_before(mode, static_cast<int>(*side)));
  std::printf("result %s\n", r == Result::None ? "none" : result_text(r));
  return 0;
}

}  // namespace qingshi::cli
