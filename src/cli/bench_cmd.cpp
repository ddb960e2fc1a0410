// qingshi-cli bench [--depth D]: the engine's signature and speed.
#include <chrono>
#include <cstdio>

#include "cli/commands.h"
#include "cli/position_arg.h"
#include "engine/engine.h"
#include "util/text.h"

namespace qingshi::cli {

namespace {

struct BenchPosition {
  const char* position;  // as for `search`
  int side;
  bool near_jump;
};

const BenchPosition POSITIONS[] = {
    {"start", 2, false},  // start, Blue to move
    {"start", 1, true},   // start, Red to move (as after a pass)
    // opening, far-jump rule, ply 6 of a self-played game
    {"1100111011000000100000000000010000000000010000000000000000000000000000000000000000000000000220000000000002000002200222202",
     2, false},
    // opening, far-jump rule, ply 20 of a self-played game
    {"0020101002000000201000000010010000000000010000000200000000020000000010000000000000000000001220000000001002000000200002001",
     2, false},
    // middle game, far-jump rule, ply 28 of a self-played game
    {"0020011020000002200000000010210000000000010000000200000000020000000000000000001000000000000220000000001000000000000021101",
     2, false},
    // middle game, far-jump rule, ply 42 of a self-played game
    {"0020200020000002200000000010210000000000010000000200000010000000000002000000000002000000001000000000001020000000000011101",
     2, false},
    // end game, far-jump rule, ply 60 of a self-played game
    {"2222200020000002000000000020000000000002000000000000000000000200001010000000000000000000001000000000000000000001000111111",
     2, false},
    // opening, near-jump rule, ply 11 of a self-played game
    {"1100110100000000010000000000110000000000010000000001000000000000000000000000000202000000000222000000000002000002200022000",
     1, true},
    // middle game, near-jump rule, ply 40 of a self-played game
    {"0000000002000000220000000002000000000001120000000101200000000100000002020000000020100000000000000000001201000001000100000",
     2, true},
    // middle game, near-jump rule, ply 56 of a self-played game
    {"0020202002000000220000000002000000000002000000000001000000000000000000220000000100000000000101000000001101000001001100000",
     2, true},
    // end game, near-jump rule, ply 66 of a self-played game
    {"2020202002000000220000000002000000000000020000000000000000000200000000010000000000000000000100000000000101000001011100011",
     2, true},
};

constexpr int DEFAULT_DEPTH = 11;

}  // namespace

int run_bench(const Args& args) {
  long long depth = DEFAULT_DEPTH;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--depth" && i + 1 < args.size()) {
      std::optional<long long> d = parse_int(args[++i], 1, 64);
      if (!d) return usage_error("depth must be a number from 1 to 64, got " + quoted_input(args[i]));
      depth = *d;
    } else {
      return usage_error("unknown argument " + quoted_input(args[i]));
    }
  }

  Engine engine;
  uint64_t total_nodes = 0;
  auto started = std::chrono::steady_clock::now();
  int index = 0;
  for (const BenchPosition& bp : POSITIONS) {
    std::string error;
    std::optional<Board> board = parse_position(bp.position, error);
    if (!board) return usage_error("built-in position " + std::to_string(index + 1) + ": " + error);
    engine.set_game_mode(game_mode_of(*board));
    engine.set_up_evaluation(bp.near_jump);  // also clears the table
    engine.load_position(board->data());
    SearchLimits limits;
    limits.max_depth = static_cast<int>(depth);
    limits.infinite = true;
    Move best;
    int score = engine.find_move(bp.side, limits, best);
    total_nodes += engine.node_count;
    std::printf("position %2d (%s, side %d): bestmove %d %d score %d nodes %llu\n", ++index,
                bp.near_jump ? "near" : "far", bp.side, best.from, best.to, score,
                static_cast<unsigned long long>(engine.node_count));
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("\nNodes searched: %llu\n", static_cast<unsigned long long>(total_nodes));
  std::printf("Nodes/second: %.0f\n", seconds > 0 ? total_nodes / seconds : 0.0);
  return 0;
}

}  // namespace qingshi::cli
