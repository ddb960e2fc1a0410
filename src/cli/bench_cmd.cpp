// qingshi-cli bench [--depth D] [--threads N] [--hash MB] [--positions I,J,...] [--history N]
//                   [--movetime MS [--moves N]]:
// the engine's signature and speed, the time to reach a depth, and how far
// timed searches overrun their time.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iterator>
#include <vector>

#include "cli/commands.h"
#include "cli/position_arg.h"
#include "engine/engine.h"
#include "game/game.h"
#include "util/text.h"

namespace qingshi::cli {

namespace {

struct BenchPosition {
  const char* position;  // as for `search`
  int side;
  bool near_jump;
  // 3p and 6p: the search, and how many plies less deep than --depth it goes
  // (their nodes are counted on a line of their own).
  const char* search = nullptr;
  int depth_less = 0;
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
    // 2v2 (searched two plies less deep): the start, player 2 and player 3
    {"start4", 2, false},
    {"start4", 3, true},
    // 2v2 middle game, far-jump rule, ply 30 of a self-played game
    {"0212000111434011000000033030001000000030030000330040040000004002000000004040000001404000000000430000000022000032120200221",
     1, false},
    // 2v2 middle game, near-jump rule, ply 30 of a self-played game
    {"0100011110003003110000033033010000003013000000030010000030002000400004020400000000244000000204404000000224004000220200020",
     1, true},
    // 3p and 6p: the starts by each search, and a middle game of each by BRS
    // (ply 30 and 48 of a game of builtin players), far-jump rule
    {"0000000000333300000666633300000066633000000066300000000600000000000000000000000000000000000000000000000000000002222222222",
     2, false, "brs", 5},
    {"0000000000333300000666633300000066633000000066300000000600000000000000000000000000000000000000000000000000000002222222222",
     2, false, "paranoid", 5},
    {"0000000000333300000666633300000066633000000066300000000600000000000000000000000000000000000000000000000000000002222222222",
     2, false, "maxn", 6},
    {"1111111111333300000666633300000066633000000066300000000600000000050000000045500000004455500000044455550000044442222222222",
     2, false, "brs", 6},
    {"1111111111333300000666633300000066633000000066300000000600000000050000000045500000004455500000044455550000044442222222222",
     2, false, "paranoid", 6},
    {"1111111111333300000666633300000066633000000066300000000600000000050000000045500000004455500000044455550000044442222222222",
     2, false, "maxn", 7},
    {"0000002002000032060660600020000060003000026006003000006000000603060002000030000000000300000002300300000020030032000002000",
     2, false, "brs", 7},
    {"1111212112000010306000030301000066630003050000300003004050000103602200000400655005063465055000444056052620434440002002200",
     2, false, "brs", 7},
};

// The 2v2 search branches more: its positions go two plies less deep.
constexpr int TEAM_DEPTH_LESS = 2;

constexpr int DEFAULT_DEPTH = 11;

// `n` keys for a game history that no searched position has (keys from a
// fixed 64-bit mixer): the search looks each node up and finds nothing, so
// the node counts stay those without a history and only the cost shows.
std::vector<KeyPair> unmet_history(int n) {
  std::vector<KeyPair> keys;
  uint64_t x = 0x9E3779B97F4A7C15ull;
  for (int i = 0; i < n; ++i) {
    x += 0x9E3779B97F4A7C15ull;
    uint64_t z = x;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    keys.push_back(KeyPair{static_cast<uint32_t>(z >> 32), static_cast<uint32_t>(z)});
  }
  return keys;
}

// The value at fraction q (0..1) of the sorted `v` (nearest rank).
double quantile(const std::vector<double>& v, double q) {
  const size_t i = static_cast<size_t>(q * static_cast<double>(v.size()) + 0.999999);
  return v[std::clamp<size_t>(i, 1, v.size()) - 1];
}

// Sets up `engine` for bench position `bp` on `board`: its mode and rule
// from an empty table, its search; the mode.
int set_up(Engine& engine, const BenchPosition& bp, const Board& board, const std::vector<KeyPair>& history) {
  const int mode = game_mode_of(board);
  MultiAlgorithm algorithm = MultiAlgorithm::BestReply;
  if (bp.search) parse_multi_algorithm(bp.search, algorithm);
  engine.set_multi_algorithm(algorithm);
  engine.new_game(mode, bp.near_jump);
  engine.set_game(EngineGame{mode, bp.near_jump, board, bp.side, history});
  return mode;
}

// Timed searches of the chosen positions in turn, each from a cleared table,
// `moves` in all: the wall time of find_move less the think time.
int run_overrun(Engine& engine, const std::vector<int>& chosen, const std::vector<KeyPair>& history,
                uint32_t movetime, int moves, int threads) {
  std::vector<double> overrun;
  int early = 0;
  for (int k = 0; k < moves; ++k) {
    const BenchPosition& bp = POSITIONS[chosen[static_cast<size_t>(k) % chosen.size()] - 1];
    std::string error;
    std::optional<Board> board = parse_position(bp.position, error);
    if (!board) return usage_error(error);
    set_up(engine, bp, *board, history);
    SearchLimits limits;
    limits.time_ms = movetime;
    const auto started = std::chrono::steady_clock::now();
    engine.go(limits);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    if (ms < movetime) {
      ++early;  // a decided position or the deepest iteration: done before the time
      continue;
    }
    overrun.push_back(ms - movetime);
  }
  std::sort(overrun.begin(), overrun.end());
  std::printf("movetime %u ms, %d thread%s, %d moves (%d done before the time)", movetime, threads,
              threads == 1 ? "" : "s", moves, early);
  if (!overrun.empty())
    std::printf(": overrun median %.1f ms, 95th percentile %.1f ms, max %.1f ms", quantile(overrun, 0.5),
                quantile(overrun, 0.95), overrun.back());
  std::printf("\n");
  return 0;
}

}  // namespace

// "1,4,5" -> {1, 4, 5}, each 1..count; nothing on bad input.
std::optional<std::vector<int>> parse_index_list(const std::string& text, int count) {
  std::vector<int> out;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t comma = text.find(',', pos);
    if (comma == std::string::npos) comma = text.size();
    std::optional<long long> i = parse_int(text.substr(pos, comma - pos), 1, count);
    if (!i) return std::nullopt;
    out.push_back(static_cast<int>(*i));
    pos = comma + 1;
  }
  return out;
}

int run_bench(const Args& args) {
  const int count = static_cast<int>(std::size(POSITIONS));
  long long depth = DEFAULT_DEPTH, threads = 1, hash_mb = 0, history = 0, movetime = -1, moves = 200;
  std::vector<int> chosen;
  for (int i = 1; i <= count; ++i) chosen.push_back(i);
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if ((a == "--depth" || a == "--threads" || a == "--hash" || a == "--positions" || a == "--history" ||
         a == "--movetime" || a == "--moves") &&
        i + 1 == args.size())
      return usage_error(a + " needs a value");
    if (a == "--depth") {
      std::optional<long long> d = parse_int(args[++i], 1, MAX_SEARCH_DEPTH);
      if (!d) return usage_error("depth must be a number from 1 to 64, got " + quoted_input(args[i]));
      depth = *d;
    } else if (a == "--threads") {
      std::optional<long long> t = parse_int(args[++i], 1, Engine::MAX_THREADS);
      if (!t) return usage_error("threads must be a number from 1 to 64, got " + quoted_input(args[i]));
      threads = *t;
    } else if (a == "--hash") {
      std::optional<long long> h = parse_int(args[++i], 1, 1 << 20);
      if (!h) return usage_error("hash must be a number of MiB from 1 to 1048576, got " + quoted_input(args[i]));
      hash_mb = *h;
    } else if (a == "--history") {
      std::optional<long long> h = parse_int(args[++i], 0, 100000);
      if (!h) return usage_error("history must be a number of positions from 0 to 100000, got " + quoted_input(args[i]));
      history = *h;
    } else if (a == "--movetime") {
      std::optional<long long> t = parse_int(args[++i], 0, 3600000);
      if (!t) return usage_error("movetime must be a number of milliseconds from 0 to 3600000, got " + quoted_input(args[i]));
      movetime = *t;
    } else if (a == "--moves") {
      std::optional<long long> m = parse_int(args[++i], 1, 1000000);
      if (!m) return usage_error("moves must be a number from 1 to 1000000, got " + quoted_input(args[i]));
      moves = *m;
    } else if (a == "--positions") {
      std::optional<std::vector<int>> list = parse_index_list(args[++i], count);
      if (!list)
        return usage_error("positions must be numbers from 1 to " + std::to_string(count) +
                           " separated by commas, got " + quoted_input(args[i]));
      chosen = *list;
    } else {
      return usage_error("unknown argument " + quoted_input(a));
    }
  }

  Engine engine;
  engine.set_threads(static_cast<int>(threads));
  if (hash_mb != 0) engine.set_hash_mb(static_cast<int>(hash_mb));
  const std::vector<KeyPair> game_history = unmet_history(static_cast<int>(history));
  if (movetime >= 0)
    return run_overrun(engine, chosen, game_history, static_cast<uint32_t>(movetime), static_cast<int>(moves),
                       static_cast<int>(threads));
  uint64_t total_nodes = 0, all_threads_nodes = 0, one_v_one_nodes = 0, multi_nodes = 0, multi_all_threads = 0;
  double multi_seconds = 0;
  double search_seconds = 0;
  const auto bench_started = std::chrono::steady_clock::now();
  for (int index : chosen) {
    const BenchPosition& bp = POSITIONS[index - 1];
    std::string error;
    std::optional<Board> board = parse_position(bp.position, error);
    if (!board) return usage_error("built-in position " + std::to_string(index) + ": " + error);
    const int mode = set_up(engine, bp, *board, game_history);  // an empty table for each position
    const bool multi = bp.search != nullptr;
    SearchLimits limits;
    const int less = multi ? bp.depth_less : mode == 2 ? TEAM_DEPTH_LESS : 0;
    limits.max_depth = std::max(1, static_cast<int>(depth) - less);
    limits.infinite = true;
    const auto started = std::chrono::steady_clock::now();
    const SearchResult r = engine.go(limits);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (multi) {
      multi_nodes += r.nodes;
      multi_all_threads += r.total_nodes;
      multi_seconds += seconds;
    } else {
      search_seconds += seconds;
      total_nodes += r.nodes;
      if (mode == 1) one_v_one_nodes += r.nodes;
      all_threads_nodes += r.total_nodes;
    }
    const std::string kind = multi ? std::string(mode_name(mode)) + " " + bp.search + ", " : mode == 2 ? "2v2, " : "";
    std::printf("position %2d (%s%s, side %d, depth %d): bestmove %d %d score %d nodes %llu time %.0f ms", index,
                kind.c_str(), bp.near_jump ? "near" : "far", bp.side, limits.max_depth, r.best.from, r.best.to,
                r.score, static_cast<unsigned long long>(r.nodes), seconds * 1000);
    if (multi) std::printf(" nps %.0f", seconds > 0 ? r.total_nodes / seconds : 0.0);
    std::printf("\n");
  }
  std::printf("\n1v1 nodes searched: %llu\n", static_cast<unsigned long long>(one_v_one_nodes));
  std::printf("Nodes searched: %llu\n", static_cast<unsigned long long>(total_nodes));
  std::printf("3p and 6p nodes searched: %llu\n", static_cast<unsigned long long>(multi_nodes));
  if (threads > 1) {
    std::printf("Nodes searched by all %lld threads: %llu\n", threads,
                static_cast<unsigned long long>(all_threads_nodes));
    std::printf("3p and 6p nodes searched by all %lld threads: %llu\n", threads,
                static_cast<unsigned long long>(multi_all_threads));
  }
  // Over the whole run, table clears included; the 3p and 6p searches apart.
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - bench_started).count() - multi_seconds;
  std::printf("Search time: %.0f ms\n", search_seconds * 1000);
  std::printf("Nodes/second: %.0f\n", seconds > 0 ? all_threads_nodes / seconds : 0.0);
  if (multi_nodes > 0)
    std::printf("3p and 6p nodes/second: %.0f (%lld thread%s)\n",
                multi_seconds > 0 ? multi_all_threads / multi_seconds : 0.0, threads, threads == 1 ? "" : "s");
  return 0;
}

}  // namespace qingshi::cli
