// The engine protocol's parser (one line to one command or one error) and
// the game a `position` command sets up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/protocol.h"
#include "game/notation.h"
#include "game/game.h"
#include "game/notation.h"

namespace qingshi::cli {
namespace {

// 121 characters: `fill` everywhere, then the listed cells set.
std::string cells_text(std::initializer_list<std::pair<int, char>> pieces, char fill = '0') {
  // Cell c is character c - 1, since cells are numbered from 1. A cell listed twice takes its last
  // character.
  std::string s(NUM_CELLS, fill);
  for (auto [cell, ch] : pieces) s[static_cast<size_t>(cell - 1)] = ch;
  return s;
}

// This puts player 1 on holes 1-10 and player 2 on 112-121. The position tests build a game from
// it with side 1 to move.
std::string start_cells_text() {
  std::string s(NUM_CELLS, '0');
  for (int c = 1; c <= 10; ++c) s[static_cast<size_t>(c - 1)] = '1';
  for (int c = 112; c <= 121; ++c) s[static_cast<size_t>(c - 1)] = '2';
  return s;
}

TEST(ProtocolParser, CommandsWithoutArguments) {
  // Surrounding spaces, tabs and a trailing carriage return are dropped. A blank or all-whitespace
  // line parses as the Empty command, not as an error.
  const std::pair<const char*, CommandKind> cases[] = {
      {"ccp", CommandKind::Ccp},         {"isready", CommandKind::IsReady},  {"  isready\t ", CommandKind::IsReady},
      {"isready\r", CommandKind::IsReady}, {"newgame", CommandKind::NewGame}, {"stop", CommandKind::Stop},
      {"ponderhit", CommandKind::PonderHit}, {"quit", CommandKind::Quit},  {"", CommandKind::Empty},
      {" \t ", CommandKind::Empty},
  };
  for (auto [line, kind] : cases) {
    ParsedCommand p = parse_command(line);
    EXPECT_TRUE(p.ok()) << line << ": " << p.error;
    EXPECT_EQ(p.command.kind, kind) << line;
  }
}

TEST(ProtocolParser, Options) {
  struct Case {
    const char* line;
    OptionId id;
    int value;
  };
  // Each word value maps to a number: Rule near 1 and far 0, Ponder true 1, Search brs 0, paranoid
  // 1 and maxn 2, and Mode to its MODE_ constant. Numeric options keep their value. Tokens,
  // including the two words of "Skill Level", may be split by any run of spaces or tabs.
  const Case cases[] = {
      {"setoption name Rule value near", OptionId::Rule, 1},
      {"setoption name Rule value far", OptionId::Rule, 0},
      {"setoption name Threads value 1", OptionId::Threads, 1},
      {"setoption name Threads value 64", OptionId::Threads, 64},
      {"setoption  name Hash value 16", OptionId::Hash, 16},
      {"setoption name Hash value 4096", OptionId::Hash, 4096},
      {"setoption name Ponder value true", OptionId::Ponder, 1},
      {"setoption name Ponder value false", OptionId::Ponder, 0},
      {"setoption name Skill Level value 0", OptionId::SkillLevel, 0},
      {"setoption name Skill Level value 20", OptionId::SkillLevel, 20},
      {"setoption name Skill\tLevel  value 7", OptionId::SkillLevel, 7},
      {"setoption name Mode value 1v1", OptionId::Mode, MODE_1V1},
      {"setoption name Mode value 2v2", OptionId::Mode, MODE_2V2},
      {"setoption name Mode value 3p", OptionId::Mode, MODE_3P},
      {"setoption name Mode value 4p", OptionId::Mode, MODE_4P},
      {"setoption name Mode value 6p", OptionId::Mode, MODE_6P},
      {"setoption name Search value brs", OptionId::Search, 0},
      {"setoption name Search value paranoid", OptionId::Search, 1},
      {"setoption name Search value maxn", OptionId::Search, 2},
  };
  for (const Case& c : cases) {
    ParsedCommand p = parse_command(c.line);
    ASSERT_TRUE(p.ok()) << c.line << ": " << p.error;
    EXPECT_EQ(p.command.kind, CommandKind::SetOption);
    EXPECT_EQ(p.command.option.id, c.id) << c.line;
    EXPECT_EQ(p.command.option.value, c.value) << c.line;
  }
}

TEST(ProtocolParser, Positions) {
  // A pass is an entry flagged pass with no cells, and a chain keeps each of its holes. path_text
  // writes either form back as typed.
  ParsedCommand p = parse_command("position startpos moves 116-103 8-17 pass 120-102-86");
  ASSERT_TRUE(p.ok()) << p.error;
  const PositionSpec& s = p.command.position;
  EXPECT_EQ(s.base, PositionSpec::Base::StartPos);
  ASSERT_EQ(s.moves.size(), 4u);
  EXPECT_EQ(s.moves[0].cells, (std::vector<int8_t>{116, 103}));
  EXPECT_EQ(s.moves[1].cells, (std::vector<int8_t>{8, 17}));
  EXPECT_TRUE(s.moves[2].pass);
  EXPECT_EQ(s.moves[3].cells, (std::vector<int8_t>{120, 102, 86}));
  EXPECT_EQ(path_text(s.moves[3]), "120-102-86");
  EXPECT_EQ(path_text(s.moves[2]), "pass");

  p = parse_command("position start4");
  ASSERT_TRUE(p.ok()) << p.error;
  EXPECT_EQ(p.command.position.base, PositionSpec::Base::Start4);
  EXPECT_TRUE(p.command.position.moves.empty());

  // The keyword "moves" with nothing after it gives an empty list, not an error.
  p = parse_command("position startpos moves");  // an empty move list
  ASSERT_TRUE(p.ok()) << p.error;
  EXPECT_TRUE(p.command.position.moves.empty());

  // The board is indexed by cell number, so cell 61 comes from character 60 of the string.
  // board[62] was left at '0' and reads 0.
  const std::string cells = cells_text({{61, '1'}, {63, '2'}});
  p = parse_command("position cells " + cells + " side 1 moves 61-62");
  ASSERT_TRUE(p.ok()) << p.error;
  EXPECT_EQ(p.command.position.base, PositionSpec::Base::Cells);
  EXPECT_EQ(p.command.position.side, 1);
  EXPECT_EQ(p.command.position.board[61], 1);
  EXPECT_EQ(p.command.position.board[63], 2);
  EXPECT_EQ(p.command.position.board[62], 0);
  EXPECT_EQ(p.command.position.moves.size(), 1u);
}

TEST(ProtocolParser, GoLimits) {
  struct Case {
    const char* line;
    int64_t movetime;
    int depth;
    uint64_t nodes;
    bool infinite, ponder;
  };
  // A movetime that is not given reads as -1, while depth and nodes that are not given read as 0.
  // 4294967295 is accepted, and the bad lines refuse 4294967296. Limits combine in any order, and
  // ponder sets its flag alongside any limit.
  const Case cases[] = {
      {"go movetime 100", 100, 0, 0, false, false},
      {"go movetime 0", 0, 0, 0, false, false},
      {"go movetime 4294967295", 4294967295LL, 0, 0, false, false},
      {"go depth 5", -1, 5, 0, false, false},
      {"go nodes 100000", -1, 0, 100000, false, false},
      {"go infinite", -1, 0, 0, true, false},
      {"go ponder movetime 50", 50, 0, 0, false, true},
      {"go ponder", -1, 0, 0, false, true},
      {"go depth 3 movetime 20 nodes 7", 20, 3, 7, false, false},
  };
  for (const Case& c : cases) {
    ParsedCommand p = parse_command(c.line);
    ASSERT_TRUE(p.ok()) << c.line << ": " << p.error;
    const GoSpec& g = p.command.go;
    EXPECT_EQ(p.command.kind, CommandKind::Go);
    EXPECT_EQ(g.movetime_ms, c.movetime) << c.line;
    EXPECT_EQ(g.depth, c.depth) << c.line;
    EXPECT_EQ(g.nodes, c.nodes) << c.line;
    EXPECT_EQ(g.infinite, c.infinite) << c.line;
    EXPECT_EQ(g.ponder, c.ponder) << c.line;
  }
}

TEST(ProtocolParser, BadLinesGiveOneLineErrorNamingTheFault) {
  // start_cells_text gives exactly 121 characters, which the cells cases below cut short or
  // extend.
  const std::string cells = start_cells_text();
  struct Case {
    std::string line;
    const char* expected;  // part of the error
  };
  // Control bytes in the line are shown escaped, as \n and \x1b, so each message stays on one
  // line. Option values are checked for range and spelling, including the case of Mode. Cell text
  // ends at whitespace, so a tab inside it leaves 119 characters. Move texts give the notation
  // parser's own messages, and go limits reject zero, repeats and unknown words.
  const Case cases[] = {
      {"frobnicate", "unknown command 'frobnicate'"},
      {"posi\ntion startpos", "unknown command 'posi\\ntion'"},
      {"\x1b[A", "unknown command '\\x1b[A'"},
      {"ccp now", "ccp takes no arguments, got 'now'"},
      {"isready 1", "isready takes no arguments"},
      {"setoption name Rule value diagonal", "Rule must be far or near, got 'diagonal'"},
      {"setoption name Threads value 0", "Threads must be a number from 1 to 64, got '0'"},
      {"setoption name Threads value 65", "Threads must be a number from 1 to 64"},
      {"setoption name Hash value 99999", "Hash must be a number of MB from 1 to 4096, got '99999'"},
      {"setoption name Hash value 1e3", "got '1e3'"},
      {"setoption name Ponder value yes", "Ponder must be true or false"},
      {"setoption name Colour value red", "unknown option 'Colour'"},
      {"setoption name Skill Level value 21", "Skill Level must be a number from 0 to 20, got '21'"},
      {"setoption name Skill Level value -1", "Skill Level must be a number from 0 to 20, got '-1'"},
      {"setoption name Skill Level", "setoption name 'Skill Level' needs 'value VALUE'"},
      {"setoption name Skill Level value 3 4", "needs 'value VALUE' and nothing after it"},
      {"setoption name Skill value 3", "unknown option 'Skill'"},
      {"setoption name Level value 3", "unknown option 'Level'"},
      {"setoption name Mode value 5p", "Mode must be 1v1, 2v2, 3p, 4p or 6p, got '5p'"},
      {"setoption name Mode value 3P", "Mode must be"},
      {"setoption name Search value mcts", "Search must be brs, paranoid or maxn, got 'mcts'"},
      {"setoption name Rule", "needs 'value VALUE'"},
      {"setoption name Rule value near far", "needs 'value VALUE' and nothing after it"},
      {"setoption Rule far", "setoption needs 'name NAME value VALUE'"},
      {"position", "position needs startpos, start4 or cells"},
      {"position midgame", "got 'midgame'"},
      {"position cells 012 side 1", "121 characters 0-6, got 3 characters"},
      {"position cells " + cells.substr(0, 120) + "7 side 1", "character 121 is '7'"},
      {"position cells " + cells.substr(0, 119) + "\t0", "got 119 characters"},
      {"position cells " + cells, "needs 'side <1-6>'"},
      {"position cells " + cells + " side 7", "side must be 1 to 6, got '7'"},
      {"position startpos 116-103", "expected 'moves' or the end of the line, got '116-103'"},
      {"position startpos moves 116-", "empty hole number"},
      {"position startpos moves 116-200", "hole '200' is not 1 to 121"},
      {"position startpos moves 116", "needs at least two holes"},
      {"position startpos moves 116--103", "empty hole number"},
      {"position startpos moves 0-12", "hole '0' is not 1 to 121"},
      {"go", "go needs a limit"},
      {"go depth 0", "depth must be a number from 1 to 64, got '0'"},
      {"go depth 65", "depth must be a number from 1 to 64"},
      {"go depth", "depth needs a value"},
      {"go movetime -5", "movetime must be a number of milliseconds, got '-5'"},
      {"go movetime 4294967296", "movetime must be a number of milliseconds"},
      {"go nodes 0", "nodes must be a number from 1"},
      {"go fast", "unknown limit 'fast'"},
      {"go depth 3 depth 4", "depth given twice"},
      {"go infinite infinite", "infinite given twice"},
      {"go depth 3\x01", "got '3\\x01'"},
  };
  for (const Case& c : cases) {
    ParsedCommand p = parse_command(c.line);
    // ASSERT_FALSE ends the case at once, because the error checks that follow mean nothing for an
    // accepted line.
    ASSERT_FALSE(p.ok()) << c.line;
    EXPECT_NE(p.error.find(c.expected), std::string::npos) << "line: " << c.line << "\nerror: " << p.error;
    EXPECT_EQ(p.error.find('\n'), std::string::npos) << p.error;
    EXPECT_EQ(p.command.kind, CommandKind::Empty) << "a refused line carries no command";
  }
}

TEST(ProtocolPosition, BuildsTheGameThroughTheModel) {
  Game game;
  std::string error;
  ParsedCommand p = parse_command("position startpos moves 116-103 8-17");
  ASSERT_TRUE(p.ok());
  // The second argument is the near-jump rule. From startpos, player 2 moves first: 116-103 is
  // player 2's move and 8-17 is player 1's, so after two plies player 2 is to move again.
  ASSERT_TRUE(build_game(p.command.position, false, game, error)) << error;
  EXPECT_EQ(game.ply(), 2);
  EXPECT_EQ(game.side_to_move(), 2);
  EXPECT_EQ(game.board()[103], 2);
  EXPECT_EQ(game.board()[116], 0);
  EXPECT_EQ(game.board()[17], 1);
  EXPECT_TRUE(game.from_start_layout());

  // start4 gives the 2v2 game whatever game was there before. After its first move, 118-107, side
  // 4 is to move.
  p = parse_command("position start4 moves 118-107");
  ASSERT_TRUE(p.ok());
  ASSERT_TRUE(build_game(p.command.position, true, game, error)) << error;
  EXPECT_EQ(game.mode(), MODE_2V2);
  EXPECT_TRUE(game.near_jump());
  EXPECT_EQ(game.side_to_move(), 4);

  // With a cells base the given side moves first, so side_at(0) is 1, and after 8-17 side 2 is to
  // move.
  p = parse_command("position cells " + start_cells_text() + " side 1 moves 8-17");
  ASSERT_TRUE(p.ok());
  ASSERT_TRUE(build_game(p.command.position, false, game, error)) << error;
  EXPECT_EQ(game.side_at(0), 1);
  EXPECT_EQ(game.side_to_move(), 2);
}

TEST(ProtocolPosition, StartposAndCellsFollowTheModeInForce) {
  std::string error;
  const struct {
    int mode;
    int after_one;  // the side to move after player 2's first move
  } cases[] = {{MODE_1V1, 1}, {MODE_2V2, 4}, {MODE_3P, 6}, {MODE_4P, 4}, {MODE_6P, 4}};
  for (const auto& c : cases) {
    Game game;
    ParsedCommand p = parse_command("position startpos moves 116-103");
    ASSERT_TRUE(p.ok());
    // The fifth argument is the mode in force, and startpos takes that mode's start board.
    ASSERT_TRUE(build_game(p.command.position, false, game, error, c.mode)) << mode_name(c.mode) << ": " << error;
    EXPECT_EQ(game.mode(), c.mode);
    EXPECT_EQ(game.board_at(0), start_board(c.mode)) << mode_name(c.mode);
    EXPECT_EQ(game.side_to_move(), c.after_one) << mode_name(c.mode);
    // `start4` stays the 2v2 start in every mode.
    p = parse_command("position start4");
    ASSERT_TRUE(build_game(p.command.position, false, game, error, c.mode));
    EXPECT_EQ(game.mode(), MODE_2V2);
  }
  // Cells: the pieces name the mode; four players are 4p only when 4p is in force.
  for (int mode : {MODE_3P, MODE_6P}) {
    Game game;
    ParsedCommand p = parse_command("position cells " + board_text(start_board(mode)) + " side 2");
    ASSERT_TRUE(p.ok()) << p.error;
    ASSERT_TRUE(build_game(p.command.position, false, game, error, MODE_1V1)) << error;
    EXPECT_EQ(game.mode(), mode);
  }
  ParsedCommand four = parse_command("position cells " + board_text(start_board(MODE_4P)) + " side 2");
  Game game;
  ASSERT_TRUE(build_game(four.command.position, false, game, error, MODE_4P)) << error;
  EXPECT_EQ(game.mode(), MODE_4P);
  // With 3p in force, the start board of four players is read as a 2v2 game instead.
  ASSERT_TRUE(build_game(four.command.position, false, game, error, MODE_3P)) << error;
  EXPECT_EQ(game.mode(), MODE_2V2);
  // A side that does not play in the pieces' mode is refused.
  ParsedCommand side5 = parse_command("position cells " + board_text(start_board(MODE_3P)) + " side 5");
  // The error names the side and the mode that was read from the pieces.
  EXPECT_FALSE(build_game(side5.command.position, false, game, error, MODE_3P));
  EXPECT_NE(error.find("side 5 is not a player of the 3p game"), std::string::npos) << error;
}

TEST(ProtocolPosition, RefusedPositionKeepsTheOldGame) {
  // Blue one step from home: 18-10 ends the game.
  const std::string near_end = cells_text({{1, '2'}, {2, '2'}, {3, '2'}, {4, '2'}, {5, '2'}, {6, '2'}, {7, '2'},
                                           {8, '2'}, {9, '2'}, {18, '2'}, {57, '1'}, {58, '1'}, {59, '1'},
                                           {60, '1'}, {61, '1'}, {62, '1'}, {63, '1'}, {64, '1'}, {65, '1'},
                                           {66, '1'}});
  struct Case {
    std::string line;
    const char* expected;
  };
  // A refused move is named by its number and its text, as in "move 2 116-105: ". "position
  // refused: " is given when the cells and side themselves fail. The last case ends the game with
  // 18-10, so 66-76 comes after the end.
  const Case cases[] = {
      {"position startpos moves 116-104", "move 1 116-104: "},
      {"position startpos moves 8-17", "move 1 8-17: "},
      {"position startpos moves 116-103 116-105", "move 2 116-105: "},
      {"position startpos moves 118-103-90", "move 1 118-103-90: "},
      {"position cells " + cells_text({{61, '1'}, {63, '2'}}) + " side 1", "position refused: "},
      {"position cells " + start_cells_text() + " side 3", "position refused: "},
      {"position cells " + near_end + " side 2 moves 18-10 66-76", "move 2 66-76: "},
  };
  Game before;
  std::string error;
  // The kept game must differ from a fresh one: it already holds 116-103, so a reset on refusal
  // would be detected.
  ASSERT_TRUE(build_game(parse_command("position startpos moves 116-103").command.position, false, before, error));
  for (const Case& c : cases) {
    ParsedCommand p = parse_command(c.line);
    ASSERT_TRUE(p.ok()) << c.line << ": " << p.error;
    // Each case gets a fresh copy, so a case that wrongly changed the game cannot spoil the next
    // one.
    Game game = before;
    // error is cleared so that the expected text must come from this call, not an earlier one.
    error.clear();
    EXPECT_FALSE(build_game(p.command.position, false, game, error)) << c.line;
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.line << "\n" << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
    EXPECT_TRUE(game == before) << c.line;
  }
}

TEST(ProtocolPosition, FarJumpAndPassAccepted) {
  // The piece on 61 reaches 65 over 63 (a far jump); a pass is a move.
  Game game;
  std::string error;
  // Player 1 has nine pieces on 1-9 and one on 63. Player 2 has nine on 112-120 and the one on 61,
  // which jumps over 63 to 65.
  const std::string cells = cells_text({{1, '1'}, {2, '1'}, {3, '1'}, {4, '1'}, {5, '1'}, {6, '1'}, {7, '1'},
                                        {8, '1'}, {9, '1'}, {63, '1'}, {112, '2'}, {113, '2'}, {114, '2'},
                                        {115, '2'}, {116, '2'}, {117, '2'}, {118, '2'}, {119, '2'}, {120, '2'},
                                        {61, '2'}});
  ParsedCommand p = parse_command("position cells " + cells + " side 2 moves 61-65 pass");
  ASSERT_TRUE(p.ok()) << p.error;
  ASSERT_TRUE(build_game(p.command.position, false, game, error)) << error;
  // After 61-65 and player 1's pass it is side 2's turn again, and the pass is stored as the
  // second move.
  EXPECT_EQ(game.board()[65], 2);
  EXPECT_EQ(game.side_to_move(), 2);
  EXPECT_EQ(move_text(game.moves()[1]), "pass");
}

}  // namespace
}  // namespace qingshi::cli
