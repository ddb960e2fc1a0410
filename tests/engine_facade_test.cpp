// The engine facade: one search through the window's call sequence (a new
// game, the game with its history, go() on a worker thread with callbacks),
// through `qingshi-cli search` and through the engine protocol gives the same
// move and node count; the reports of go() and its result agree.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli/match/process.h"
#include "engine/engine.h"
#include "ui/search_texts.h"

namespace qingshi {
namespace {

constexpr int WATCHDOG_MS = 60000;

struct Found {
  Move best;
  uint64_t nodes = 0;
};

Board board_of_text(const std::string& cells) {
  Board b{};
  for (int c = 1; c <= NUM_CELLS; ++c) b[c] = static_cast<int8_t>(cells[static_cast<size_t>(c - 1)] - '0');
  return b;
}

int mode_of(const Board& b) {
  for (int c = 1; c <= NUM_CELLS; ++c)
    if (b[c] >= 3) return 2;
  return 1;
}

// As the window's search runner does it: a new game of the mode and rule,
// the game with the keys of its positions (only the current one here),
// clear_stop() on the owner's thread, go() with panel and hint callbacks on a
// worker thread.
Found window_path(const Board& board, int side, bool near_jump, int depth, std::vector<ui::PanelText>& panels,
                  std::vector<Move>& hints) {
  Engine engine;
  const int mode = mode_of(board);
  engine.new_game(mode, near_jump);
  EngineGame game{mode, near_jump, board, side, {Engine::position_key(board, side, mode)}};
  EXPECT_TRUE(engine.set_game(game));
  SearchLimits limits;
  limits.max_depth = depth;
  limits.infinite = true;
  engine.clear_stop();
  SearchResult result;
  std::thread worker([&] {
    SearchCallbacks callbacks;
    callbacks.info = [&](const SearchInfo& info) {
      ui::PanelText p = ui::panel_text(info);
      if (p.panel != 0) panels.push_back(std::move(p));
    };
    callbacks.hint = [&](Move m) { hints.push_back(m); };
    result = engine.go(limits, callbacks);
  });
  worker.join();
  return {result.best, result.nodes};
}

std::string run_cli(const std::vector<std::string>& argv, const std::vector<std::string>& input,
                    const std::string& last_prefix) {
  cli::ChildProcess child;
  std::string error;
  EXPECT_TRUE(child.start(argv, error)) << error;
  for (const std::string& l : input) EXPECT_TRUE(child.write_line(l));
  std::string out, line;
  while (child.read_line(line, WATCHDOG_MS) == cli::ChildProcess::Read::Line) {
    out += line + "\n";
    if (line.rfind(last_prefix, 0) == 0) break;
  }
  child.finish(WATCHDOG_MS);
  return out;
}

// `qingshi-cli search --depth D POSITION SIDE`: "bestmove F T ... nodes N ...".
Found search_path(const std::string& cells, int side, bool near_jump, int depth) {
  std::vector<std::string> argv = {QINGSHI_CLI, "search", "--depth", std::to_string(depth)};
  if (near_jump) argv.push_back("--near");
  argv.push_back(cells);
  argv.push_back(std::to_string(side));
  const std::string out = run_cli(argv, {}, "bestmove");
  Found f;
  int from = 0, to = 0;
  unsigned long long nodes = 0;
  const size_t at = out.find("bestmove ");
  EXPECT_NE(at, std::string::npos) << out;
  if (at == std::string::npos) return f;
  const size_t n = out.find("nodes ", at);
  EXPECT_EQ(std::sscanf(out.c_str() + at, "bestmove %d %d", &from, &to), 2) << out;
  EXPECT_EQ(std::sscanf(out.c_str() + n, "nodes %llu", &nodes), 1) << out;
  f.best = Move{static_cast<int8_t>(from), static_cast<int8_t>(to)};
  f.nodes = nodes;
  return f;
}

// The engine protocol: the whole search's `info nodes N` and the first and
// last hole of `bestmove`'s path.
Found protocol_path(const std::string& cells, int side, bool near_jump, int depth) {
  const std::string out = run_cli(
      {QINGSHI_CLI, "engine"},
      {std::string("setoption name Rule value ") + (near_jump ? "near" : "far"),
       "position cells " + cells + " side " + std::to_string(side), "go depth " + std::to_string(depth)},
      "bestmove");
  Found f;
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    unsigned long long nodes = 0;
    if (std::sscanf(line.c_str(), "info nodes %llu", &nodes) == 1) f.nodes = nodes;
    if (line.rfind("bestmove ", 0) == 0) {
      std::istringstream words(line.substr(9));
      std::string path;
      words >> path;
      const size_t dash = path.find('-'), last = path.rfind('-');
      if (dash == std::string::npos) break;
      f.best = Move{static_cast<int8_t>(std::stoi(path.substr(0, dash))),
                    static_cast<int8_t>(std::stoi(path.substr(last + 1)))};
    }
  }
  EXPECT_NE(f.nodes, 0u) << out;
  return f;
}

std::string start_cells_text(int mode) {
  std::string s(NUM_CELLS, '0');
  for (int p = 1; p <= (mode == 2 ? 4 : 2); ++p)
    for (int8_t c : start_cells[p]) s[static_cast<size_t>(c - 1)] = static_cast<char>('0' + p);
  return s;
}

// Depth 5: a search returns to its root at the earliest after four plies,
// where a depth-1 node does not look at the history; so the root key the
// window and the protocol pass changes nothing against the search command's
// empty history, and the counts must agree exactly.
TEST(Facade, WindowSearchCommandAndProtocolAgree) {
  struct Case {
    std::string cells;
    int side;
    bool near_jump;
  } cases[] = {
      {start_cells_text(1), 2, false},
      {start_cells_text(1), 1, true},
      // a middle game of the far-jump rule (bench position 5)
      {"00200110200000022000000000102100000000000100000002000000000200000000000000000010000000000002200000000"
       "01000000000000021101",
       2, false},
      {start_cells_text(2), 2, false},
      {start_cells_text(2), 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cells + " side " + std::to_string(c.side) + (c.near_jump ? " near" : " far"));
    std::vector<ui::PanelText> panels;
    std::vector<Move> hints;
    const Found window = window_path(board_of_text(c.cells), c.side, c.near_jump, 5, panels, hints);
    const Found search = search_path(c.cells, c.side, c.near_jump, 5);
    const Found protocol = protocol_path(c.cells, c.side, c.near_jump, 5);
    ASSERT_NE(window.best.from, 0);
    EXPECT_GT(window.nodes, 0u);
    EXPECT_EQ(search.best, window.best);
    EXPECT_EQ(protocol.best, window.best);
    EXPECT_EQ(search.nodes, window.nodes);
    EXPECT_EQ(protocol.nodes, window.nodes);
    // The window's panels: root moves and best lines came, the last hint is
    // the move played.
    bool move_panel = false, best_panel = false;
    for (const ui::PanelText& p : panels) {
      move_panel |= p.panel == ui::MOVE_TEXT_PANEL;
      best_panel |= p.panel == ui::BEST_TEXT_PANEL;
    }
    EXPECT_TRUE(move_panel);
    EXPECT_TRUE(best_panel);
    ASSERT_FALSE(hints.empty());
    EXPECT_EQ(hints.back(), window.best);
  }
}

// The iteration reports and the result: odd depths in order, the last one's
// move and score are the result's, every principal variation starts with
// its iteration's move, and the result's has the best move first.
TEST(Facade, IterationReportsMatchTheResult) {
  Engine engine;
  Board board{};
  for (int p = 1; p <= 2; ++p)
    for (int8_t c : start_cells[p]) board[c] = static_cast<int8_t>(p);
  ASSERT_TRUE(engine.set_game(EngineGame{1, false, board, 2, {}}));
  std::vector<SearchInfo> iterations;
  SearchCallbacks callbacks;
  callbacks.info = [&](const SearchInfo& info) {
    if (info.kind == SearchInfo::Kind::Iteration) iterations.push_back(info);
  };
  SearchLimits limits;
  limits.max_depth = 7;
  limits.infinite = true;
  const SearchResult r = engine.go(limits, callbacks);
  ASSERT_EQ(iterations.size(), 4u);
  for (size_t i = 0; i < iterations.size(); ++i) {
    EXPECT_EQ(iterations[i].depth, static_cast<int>(2 * i + 1));
    ASSERT_FALSE(iterations[i].pv.empty());
    EXPECT_EQ(iterations[i].pv.front(), iterations[i].move);
    EXPECT_LE(iterations[i].pv.size(), static_cast<size_t>(iterations[i].depth));
    if (i > 0) {
      EXPECT_GE(iterations[i].nodes, iterations[i - 1].nodes);
    }
  }
  EXPECT_EQ(iterations.back().move, r.best);
  EXPECT_EQ(iterations.back().score, r.score);
  EXPECT_EQ(r.depth, 7);
  EXPECT_GE(r.nodes, iterations.back().nodes);
  EXPECT_EQ(r.total_nodes, r.nodes);
  ASSERT_GE(r.pv.size(), 2u);
  EXPECT_EQ(r.pv.front(), r.best);
}

// A board the engine cannot hold is refused and the game set before stays:
// the next search is that game's.
TEST(Facade, RefusedBoardKeepsTheGame) {
  Engine engine;
  Board board{};
  for (int p = 1; p <= 2; ++p)
    for (int8_t c : start_cells[p]) board[c] = static_cast<int8_t>(p);
  ASSERT_TRUE(engine.set_game(EngineGame{1, true, board, 2, {}}));
  Board bad = board;
  bad[60] = 5;
  EXPECT_FALSE(engine.set_game(EngineGame{2, false, bad, 1, {}}));
  EXPECT_EQ(engine.game_mode(), 1);
  EXPECT_TRUE(engine.near_jump());
  SearchLimits limits;
  limits.max_depth = 3;
  limits.infinite = true;
  const SearchResult r = engine.go(limits);
  EXPECT_GE(r.best.from, 112) << "a move of player 2 from its start triangle";
}

}  // namespace
}  // namespace qingshi
