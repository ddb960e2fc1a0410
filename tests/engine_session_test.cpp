// Sessions with `qingshi-cli engine` over its pipes: the handshake, positions
// with moves, searches to a depth, stop during `go infinite`, isready during
// a search, pondering, bad commands and bad positions. Every wait is a
// watchdog; nothing here measures time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/match/process.h"
#include "cli/protocol.h"
#include "game/game.h"
#include "game/notation.h"

namespace qingshi::cli {
namespace {

// Long enough for a sanitizer build on a busy machine; a hang fails here.
constexpr int WATCHDOG_MS = 60000;

bool starts_with(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

class EngineSession {
 public:
  EngineSession() {
    std::string error;
    started_ = process_.start({QINGSHI_CLI, "engine"}, error);
    EXPECT_TRUE(started_) << error;
  }
  ~EngineSession() { process_.kill(); }

  void send(const std::string& line) { ASSERT_TRUE(process_.write_line(line)) << line; }

  // The next line; "<timeout>" or "<eof>" when none comes.
  std::string line() {
    std::string text;
    switch (process_.read_line(text, WATCHDOG_MS)) {
      case ChildProcess::Read::Line: return text;
      case ChildProcess::Read::Eof: return "<eof>";
      case ChildProcess::Read::Timeout: return "<timeout>";
    }
    return "<timeout>";
  }

  // The lines up to the first that starts with `prefix` (included).
  std::vector<std::string> until(const std::string& prefix) {
    std::vector<std::string> lines;
    while (true) {
      lines.push_back(line());
      const std::string& l = lines.back();
      if (starts_with(l, prefix) || l == "<eof>" || l == "<timeout>") return lines;
    }
  }

  // The next line that is not search information (`info depth`, `info nodes`).
  std::string next_answer() {
    while (true) {
      std::string l = line();
      if (!starts_with(l, "info depth") && !starts_with(l, "info nodes")) return l;
    }
  }

  ChildProcess& process() { return process_; }

 private:
  ChildProcess process_;
  bool started_ = false;
};

// Plays `paths` (protocol paths) into `game`; false at the first refusal.
bool play_paths(Game& game, const std::vector<std::string>& paths, std::string& error) {
  for (const std::string& p : paths) {
    PathMove m;
    if (!parse_path(p, m, error)) return false;
    Refusal r = m.pass ? game.pass()
                       : game.play_path(m.cells[0], std::vector<int8_t>(m.cells.begin() + 1, m.cells.end()));
    if (r != Refusal::None) {
      error = p + ": " + refusal_text(r);
      return false;
    }
  }
  return true;
}

// The words after `key` in a line ("pv a b c" -> {a, b, c}).
std::vector<std::string> words_after(const std::string& line, const std::string& key) {
  std::vector<std::string> out;
  bool found = false;
  for (std::string_view w : split_words(line)) {
    if (found) out.emplace_back(w);
    if (w == key) found = true;
  }
  return out;
}

// Checks a `bestmove` line against `game`: its move is legal there, written
// as the full jump path, and its ponder move legal after it.
void expect_legal_bestmove(const std::string& line, const Game& game) {
  std::vector<std::string_view> w = split_words(line);
  ASSERT_GE(w.size(), 2u) << line;
  ASSERT_EQ(w[0], "bestmove") << line;
  Game g = game;
  std::string error;
  ASSERT_TRUE(play_paths(g, {std::string(w[1])}, error)) << line << ": " << error;
  const GameMove& played = g.moves().back();
  EXPECT_EQ(played.path, game.path_of(played.from, played.to())) << "the path must be a full jump chain: " << line;
  if (w.size() > 2) {
    ASSERT_EQ(w.size(), 4u) << line;
    EXPECT_EQ(w[2], "ponder");
    EXPECT_TRUE(play_paths(g, {std::string(w[3])}, error)) << line << ": " << error;
  }
}

TEST(EngineSession, Handshake) {
  EngineSession s;
  s.send("ccp");
  std::vector<std::string> lines = s.until("ccpok");
  const std::vector<std::string> expected = {
      "id name Qingshi Checkers 2.1",
      "id author the Qingshi Checkers developers",
      "option name Rule type combo default far var far var near",
      "option name Threads type spin default 1 min 1 max 64",
      "option name Hash type spin default 48 min 1 max 4096",
      "option name Ponder type check default false",
      "option name Skill Level type spin default 20 min 0 max 20",
      "option name Mode type combo default 1v1 var 1v1 var 2v2 var 3p var 4p var 6p",
      "option name Search type combo default brs var brs var paranoid var maxn",
      "ccpok",
  };
  EXPECT_EQ(lines, expected);
  s.send("isready");
  EXPECT_EQ(s.line(), "readyok");
  s.send("setoption name Threads value 2");
  s.send("setoption name Hash value 8");
  s.send("setoption name Ponder value true");
  s.send("isready");
  EXPECT_EQ(s.line(), "readyok") << "options are taken without a word";
  s.send("quit");
  EXPECT_EQ(s.line(), "<eof>");
}

TEST(EngineSession, PositionWithMovesAndGoDepth) {
  EngineSession s;
  s.send("position startpos moves 116-103 8-17");
  s.send("go depth 5");
  std::vector<std::string> lines = s.until("bestmove");
  ASSERT_GE(lines.size(), 2u);
  Game game;
  std::string error;
  ASSERT_TRUE(play_paths(game, {"116-103", "8-17"}, error)) << error;
  std::vector<int> depths;
  // One line per iteration, then the whole search's nodes and time.
  ASSERT_GE(lines.size(), 3u);
  const std::string& total = lines[lines.size() - 2];
  EXPECT_TRUE(starts_with(total, "info nodes ") && total.find(" nps ") != std::string::npos &&
              total.find(" time ") != std::string::npos)
      << total;
  for (size_t i = 0; i + 2 < lines.size(); ++i) {
    const std::string& l = lines[i];
    ASSERT_TRUE(starts_with(l, "info depth ")) << l;
    for (const char* key : {" score ", " nodes ", " nps ", " time ", " pv "})
      EXPECT_NE(l.find(key), std::string::npos) << key << " missing: " << l;
    depths.push_back(std::stoi(words_after(l, "depth")[0]));
    Game g = game;
    EXPECT_TRUE(play_paths(g, words_after(l, "pv"), error)) << "pv not legal: " << l << ": " << error;
  }
  EXPECT_EQ(depths, (std::vector<int>{1, 3, 5}));
  expect_legal_bestmove(lines.back(), game);

  // The same position from its 121 characters and side.
  s.send("position cells " + board_text(game.board()) + " side 2");
  s.send("go depth 1");
  expect_legal_bestmove(s.next_answer(), game);
}

TEST(EngineSession, StopDuringInfiniteAndIsreadyDuringASearch) {
  EngineSession s;
  s.send("position startpos");
  s.send("go infinite");
  // The first completed iteration shows that the search runs.
  EXPECT_TRUE(starts_with(s.line(), "info depth 1 ")) << "no info line from the search";
  s.send("isready");
  EXPECT_EQ(s.next_answer(), "readyok") << "isready is answered during the search, before any bestmove";
  s.send("position startpos moves 116-103");
  EXPECT_EQ(s.next_answer(), "info string error: position during a search (send stop first)");
  s.send("stop");
  std::string best = s.next_answer();
  expect_legal_bestmove(best, Game());
  // Stopped and answered once; a second stop changes nothing.
  s.send("stop");
  s.send("isready");
  EXPECT_EQ(s.next_answer(), "readyok");
}

TEST(EngineSession, PonderThenPonderhit) {
  EngineSession s;
  s.send("ponderhit");
  EXPECT_EQ(s.line(), "info string error: ponderhit without go ponder");
  s.send("position startpos moves 116-103");
  s.send("go ponder movetime 50");
  EXPECT_TRUE(starts_with(s.line(), "info depth 1 "));
  s.send("ponderhit");
  Game game;
  std::string error;
  ASSERT_TRUE(play_paths(game, {"116-103"}, error));
  expect_legal_bestmove(s.next_answer(), game);
  // Pondering ended by stop instead.
  s.send("go ponder depth 3");
  s.send("stop");
  expect_legal_bestmove(s.next_answer(), game);
}

// Skill Level: a value out of range is refused and the old one kept; at 0
// the engine answers with a legal move of a one-ply search, and back at 20
// with the full search.
TEST(EngineSession, SkillLevel) {
  EngineSession s;
  s.send("setoption name Skill Level value 21");
  EXPECT_EQ(s.line(), "info string error: Skill Level must be a number from 0 to 20, got '21'");
  s.send("setoption name Skill Level value 0");
  s.send("position startpos moves 116-103 8-17");
  Game game;
  std::string error;
  ASSERT_TRUE(play_paths(game, {"116-103", "8-17"}, error)) << error;
  for (const char* go : {"go movetime 20", "go depth 5", "go nodes 3"}) {
    s.send(go);
    std::vector<std::string> lines = s.until("bestmove");
    ASSERT_GE(lines.size(), 3u) << go;
    EXPECT_TRUE(starts_with(lines[0], "info depth 1 ")) << go << ": " << lines[0];
    expect_legal_bestmove(lines.back(), game);
  }
  s.send("setoption name Skill Level value 20");
  s.send("go depth 5");
  std::vector<std::string> lines = s.until("bestmove");
  ASSERT_GE(lines.size(), 4u);
  EXPECT_TRUE(starts_with(lines[2], "info depth 5 ")) << "every iteration again: " << lines[2];
  expect_legal_bestmove(lines.back(), game);
}

TEST(EngineSession, BadCommandsAnswerOneErrorLineAndTheEngineGoesOn) {
  EngineSession s;
  const std::pair<std::string, std::string> cases[] = {
      {"frobnicate", "info string error: unknown command 'frobnicate'"},
      {"go", "info string error: go needs a limit: movetime MS, depth D, nodes N, infinite or ponder"},
      {"go depth 0", "info string error: go: depth must be a number from 1 to 64, got '0'"},
      {"go depth 3\x01", "info string error: go: depth must be a number from 1 to 64, got '3\\x01'"},
      {"setoption name Threads value many", "info string error: Threads must be a number from 1 to 64, got 'many'"},
      {"setoption name Colour value red", "info string error: unknown option 'Colour' (options: Rule, Threads, Hash, Ponder, Mode, Search, Skill Level)"},
      {"position startpos moves 116-", "info string error: position: '116-' is not a move: empty hole number"},
      {"quit now", "info string error: quit takes no arguments, got 'now'"},
  };
  for (const auto& [line, expected] : cases) {
    s.send(line);
    EXPECT_EQ(s.line(), expected) << line;
  }
  s.send("isready");
  EXPECT_EQ(s.line(), "readyok");
}

// Hostile input: an over-long line is refused without being kept, and every
// answer is one short line of valid UTF-8 whatever the bytes.
TEST(EngineSession, LongLinesAndBytesThatAreNotUtf8) {
  EngineSession s;
  std::string moves = "position startpos moves";
  while (moves.size() < 3 * (size_t{1} << 20)) moves += " pass";
  s.send(moves);
  EXPECT_EQ(s.line(), "info string error: line too long (the limit is 1048576 bytes); it is ignored");
  s.send(std::string(2 << 20, '\0'));
  EXPECT_EQ(s.line(), "info string error: line too long (the limit is 1048576 bytes); it is ignored");
  const std::pair<std::string, std::string> cases[] = {
      {"\xff\xfe\xfd", "info string error: unknown command '\\xff\\xfe\\xfd'"},
      {"go depth \xC3\x28", "info string error: go: depth must be a number from 1 to 64, got '\\xc3('"},
      {std::string(100000, '\0'), "info string error: unknown command '" + [] {
         std::string nul;
         for (int k = 0; k < 16; ++k) nul += "\\x00";
         return nul;
       }() + "'\u2026"},
  };
  for (const auto& [line, expected] : cases) {
    s.send(line);
    EXPECT_EQ(s.line(), expected);
  }
  // The position before the long line is still in force, and the engine answers.
  s.send("isready");
  EXPECT_EQ(s.line(), "readyok");
  s.send("go depth 1");
  const std::vector<std::string> lines = s.until("bestmove");
  EXPECT_TRUE(starts_with(lines.back(), "bestmove 1")) << lines.back();
}

TEST(EngineSession, BadPositionKeepsTheOldOne) {
  EngineSession s;
  s.send("position startpos moves 116-103");
  const std::pair<std::string, std::string> bad[] = {
      {"position startpos moves 116-103 8-200", "info string error: position: '8-200' is not a move: hole '200' is not 1 to 121"},
      {"position startpos moves 116-103 116-105",
       "info string error: position refused: move 2 116-105: no piece on the starting hole; the old position is kept"},
      {"position startpos moves 8-17", "info string error: position refused: move 1 8-17: "},
      {"position cells 012 side 1", "info string error: position cells needs 121 characters 0-6, got 3 characters"},
  };
  for (const auto& [line, expected] : bad) {
    s.send(line);
    std::string answer = s.line();
    EXPECT_TRUE(starts_with(answer, expected)) << line << "\n" << answer;
  }
  // Red is still to move after 116-103.
  s.send("go depth 3");
  Game game;
  std::string error;
  ASSERT_TRUE(play_paths(game, {"116-103"}, error));
  expect_legal_bestmove(s.next_answer(), game);
}

TEST(EngineSession, LimitsRuleAndTheEndOfTheGame) {
  EngineSession s;
  // Every limit gives a legal move.
  for (const char* go : {"go movetime 0", "go movetime 20", "go nodes 500", "go depth 1 movetime 1000"}) {
    s.send("position startpos moves 116-103");
    s.send(go);
    Game game;
    std::string error;
    ASSERT_TRUE(play_paths(game, {"116-103"}, error));
    expect_legal_bestmove(s.next_answer(), game);
  }
  // The near-jump rule: the move is legal under it.
  s.send("setoption name Rule value near");
  s.send("position start4");
  s.send("go depth 3");
  Game four;
  four.set_near_jump(true);
  four.new_game(MODE_2V2);
  expect_legal_bestmove(s.next_answer(), four);
  // A finished game: no move, and it says so.
  const std::string both_home = std::string(10, '2') + std::string(101, '0') + std::string(10, '1');
  s.send("position cells " + both_home + " side 1");
  s.send("go depth 3");
  EXPECT_EQ(s.line(), "info string game over: blue wins");
  EXPECT_EQ(s.line(), "bestmove none");
  s.send("newgame");
  s.send("go depth 1");
  expect_legal_bestmove(s.next_answer(), Game());
}

TEST(EngineSession, SeveralThreadsAndAnotherTableSize) {
  EngineSession s;
  s.send("setoption name Threads value 2");
  s.send("setoption name Hash value 8");
  s.send("position startpos moves 116-103 8-17");
  s.send("go depth 7");
  std::vector<std::string> lines = s.until("bestmove");
  Game game;
  std::string error;
  ASSERT_TRUE(play_paths(game, {"116-103", "8-17"}, error));
  expect_legal_bestmove(lines.back(), game);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(words_after(lines[lines.size() - 3], "depth").at(0), "7") << lines[lines.size() - 3];
  // Back to one thread: stop during an infinite search still answers.
  s.send("setoption name Threads value 1");
  s.send("go infinite");
  EXPECT_TRUE(starts_with(s.line(), "info depth "));  // deeper than 7: the table has depth 7
  s.send("stop");
  expect_legal_bestmove(s.next_answer(), game);
}

TEST(EngineSession, EndOfInputEndsASearch) {
  EngineSession s;
  s.send("go infinite");
  EXPECT_TRUE(starts_with(s.line(), "info depth 1 "));
  // Closing the engine's input ends it, search and all, without a kill.
  EXPECT_TRUE(s.process().finish(WATCHDOG_MS));
}


TEST(EngineSession, EveryModeAndSearchGivesALegalMove) {
  EngineSession s;
  for (int threads : {1, 2})
    for (int mode : {MODE_3P, MODE_4P, MODE_6P, MODE_2V2, MODE_1V1})
      for (const char* search : {"brs", "paranoid", "maxn"}) {
        const std::string what =
            std::string(mode_name(mode)) + " " + search + " " + std::to_string(threads) + " threads";
        s.send("setoption name Threads value " + std::to_string(threads));
        s.send(std::string("setoption name Mode value ") + mode_name(mode));
        s.send(std::string("setoption name Search value ") + search);
        // The start of the mode, then one turn of the first player.
        Game game;
        game.new_game(mode);
        const std::string first = move_text(game.legal_moves().back());
        std::string error;
        ASSERT_TRUE(play_paths(game, {first}, error)) << error;
        s.send("position startpos moves " + first);
        s.send("go depth 2");
        const std::vector<std::string> lines = s.until("bestmove");
        ASSERT_GE(lines.size(), 2u) << what;
        EXPECT_TRUE(starts_with(lines[lines.size() - 2], "info nodes ")) << what;
        expect_legal_bestmove(lines.back(), game);
        // The same position as cells with the side to move.
        s.send("position cells " + board_text(game.board()) + " side " + std::to_string(game.side_to_move()));
        s.send("go nodes 2000");
        expect_legal_bestmove(s.next_answer(), game);
      }
}

TEST(EngineSession, MultiPlayerWinScoreInfiniteStopAndTheEnd) {
  EngineSession s;
  s.send("setoption name Mode value 6p");
  // Player 2 steps its last piece into its target (its pieces have left home).
  Board b = start_board(MODE_6P);
  for (int8_t c : start_cells[2]) b[c] = 0;
  int from = 0, to = 0;
  for (int8_t c : start_cells[1])
    for (int d = 0; d < 6 && to == 0; ++d) {
      const int n = cell_along(c, d, 1);
      if (n != 0 && cell_zone[n] == ZONE_CENTRE) {
        to = c;
        from = n;
      }
    }
  // Player 1's pieces go to player 2's corner; player 2's to player 1's.
  for (int i = 0; i < 10; ++i) b[start_cells[2][static_cast<size_t>(i)]] = 1;
  for (int8_t c : start_cells[1]) b[c] = c == to ? 0 : 2;
  b[from] = 2;
  // Player 1 has finished already unless one of its pieces is out: move one.
  b[start_cells[2][0]] = 0;
  b[CENTRE_CELL] = 1;
  const std::string cells = board_text(b);
  s.send("position cells " + cells + " side 2");
  s.send("go depth 4");
  const std::vector<std::string> lines = s.until("bestmove");
  EXPECT_EQ(lines.back(), "bestmove " + std::to_string(from) + "-" + std::to_string(to));
  ASSERT_GE(lines.size(), 2u);
  EXPECT_TRUE(starts_with(lines[0], "info depth 1 score 9999 ")) << lines[0];

  // go infinite answers only after stop.
  s.send("position startpos");
  s.send("go infinite");
  s.send("isready");
  EXPECT_EQ(s.next_answer(), "readyok");
  s.send("stop");
  Game start;
  start.new_game(MODE_6P);
  expect_legal_bestmove(s.next_answer(), start);

  // After the win: game over.
  s.send("position cells " + cells + " side 2 moves " + std::to_string(from) + "-" + std::to_string(to));
  s.send("go depth 2");
  EXPECT_EQ(s.line(), "info string game over: blue wins");
  EXPECT_EQ(s.line(), "bestmove none");
}

}  // namespace
}  // namespace qingshi::cli
