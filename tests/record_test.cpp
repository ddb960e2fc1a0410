// Game records: round trips, refused records, paths, comments, files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "board_setup.h"
#include "game/notation.h"
#include "game/record.h"

#include "game/notation.h"

namespace qingshi {
namespace {

using test::start_with_moves;

namespace fs = std::filesystem;

// Picks for the side to move the move that advances a piece furthest toward
// its target (rows for players 1 and 2), moving the rearmost piece on a tie;
// passes when there is no move.
void play_greedy_move(Game& g) {
  const int side = g.side_to_move();
  const int dir = side == 1 ? 1 : -1;
  int best_from = 0, best_to = 0, best_gain = -100, best_rear = 100;
  for (int from = 1; from <= NUM_CELLS; ++from) {
    if (g.board()[from] != side) continue;
    const int rear = dir * cell_row[from];
    for (int to : legal_dests(g.rule(), g.board(), from)) {
      const int gain = dir * (cell_row[to] - cell_row[from]);
      if (gain > best_gain || (gain == best_gain && rear < best_rear)) {
        best_from = from, best_to = to, best_gain = gain, best_rear = rear;
      }
    }
  }
  const Refusal r = best_from == 0 ? g.pass() : g.play(best_from, best_to);
  ASSERT_EQ(r, Refusal::None) << best_from << "-" << best_to;
}

Game greedy_game(bool near_jump) {
  Game g;
  g.set_near_jump(near_jump);
  for (int i = 0; i < 3000 && !g.over(); ++i) play_greedy_move(g);
  return g;
}

// Same positions, sides and results at every ply, and the same moves.
void expect_same_history(const Game& a, const Game& b, const std::string& what) {
  ASSERT_EQ(a.moves().size(), b.moves().size()) << what;
  EXPECT_EQ(a.mode(), b.mode()) << what;
  EXPECT_EQ(a.near_jump(), b.near_jump()) << what;
  for (int k = 0; k <= static_cast<int>(a.moves().size()); ++k) {
    EXPECT_EQ(a.board_at(k), b.board_at(k)) << what << ", ply " << k;
    EXPECT_EQ(a.side_at(k), b.side_at(k)) << what << ", ply " << k;
    EXPECT_EQ(a.result_at(k), b.result_at(k)) << what << ", ply " << k;
  }
  EXPECT_EQ(a.moves(), b.moves()) << what;
}

// Blue on 59; pieces on 60, 69 and 70: 59-61 and 59-80-61 are both chains.
std::string two_chains_position() {
  return board_text(start_with_moves(MODE_1V1, {{121, 59}, {1, 60}, {2, 69}, {3, 70}})) + " 2";
}

// Red to move; 19-10 fills Blue's target, which then holds one Blue piece.
std::string blue_wins_on_red_move_position() {
  Board b{};
  for (int c : {2, 3, 4, 5, 6, 7, 8, 9, 19, 61}) b[c] = 1;
  for (int c : {1, 57, 58, 59, 60, 62, 63, 64, 65, 70}) b[c] = 2;
  return board_text(b) + " 1";
}

// ---- Round trips ----------------------------------------------------------------

TEST(RecordRoundTrip, GreedyGamesToTheirEnd) {
  for (bool near_jump : {false, true}) {
    const Game played = greedy_game(near_jump);
    ASSERT_TRUE(played.over()) << "near " << near_jump;
    RecordTags tags;
    tags.event = "Round trip";
    tags.red = "Greedy";
    tags.blue = "Greedy";
    const std::string text = write_record(played, tags);
    Game read;
    RecordTags read_tags;
    RecordError error;
    ASSERT_TRUE(read_record(text, read, read_tags, error, !near_jump)) << error.text() << "\n" << text;
    expect_same_history(played, read, near_jump ? "near" : "far");
    EXPECT_EQ(read.result(), played.result());
    EXPECT_EQ(read_tags, tags);
    EXPECT_EQ(write_record(read, read_tags), text);
    EXPECT_NE(text.find(std::string("[Result \"") + result_text(played.result()) + "\"]"), std::string::npos);
  }
}

TEST(RecordRoundTrip, PassesFreeMovesPositionRedoTailAndEscapes) {
  Game g;
  std::string why;
  ASSERT_TRUE(g.set_position(start_with_moves(MODE_2V2, {{116, 105}}), 4, why)) << why;
  g.set_near_jump(true);  // history starts afresh at the same position
  ASSERT_EQ(g.play(85, 74), Refusal::None);
  ASSERT_EQ(g.pass(), Refusal::None);
  ASSERT_EQ(g.free_move(11, 61), Refusal::None);  // player 3's piece during player 3's turn
  ASSERT_EQ(g.play(105, 93), Refusal::None);
  ASSERT_EQ(g.play(75, 65), Refusal::None);
  g.undo();  // the last move can be redone; it is written all the same
  RecordTags tags;
  tags.event = "Quote \" and backslash \\ and 中文";
  tags.site = "Line\nbreak";  // written on one line
  tags.player3 = "Green";
  const std::string text = write_record(g, tags);
  EXPECT_NE(text.find("[Event \"Quote \\\" and backslash \\\\ and 中文\"]"), std::string::npos) << text;
  EXPECT_NE(text.find("[Site \"Line break\"]"), std::string::npos) << text;
  EXPECT_NE(text.find("[Rule \"near\"]"), std::string::npos) << text;
  EXPECT_NE(text.find("[Mode \"2v2\"]"), std::string::npos) << text;
  EXPECT_NE(text.find("[Position \"" + board_text(g.board_at(0)) + " 4\"]"), std::string::npos) << text;
  EXPECT_NE(text.find("1. 85-74 pass 11~61 105-93 2. 75-65\n"), std::string::npos) << text;

  Game read;
  RecordTags read_tags;
  RecordError error;
  ASSERT_TRUE(read_record(text, read, read_tags, error, false)) << error.text() << "\n" << text;
  expect_same_history(g, read, "2v2");
  EXPECT_EQ(read.ply(), 5) << "a record is read to its end";
  EXPECT_EQ(read_tags.event, tags.event);
  EXPECT_EQ(read_tags.site, "Line break");
  EXPECT_EQ(read_tags.player3, "Green");
  EXPECT_EQ(write_record(read, read_tags), text);
}

// ---- Refused records --------------------------------------------------------------

TEST(RecordErrors, TableOfBadRecords) {
  const std::string head = "[Event \"x\"]\n[Rule \"far\"]\n";  // lines 1 and 2
  const std::string short_position(120, '0');
  std::string nine_pieces = board_text(start_board(MODE_1V1));
  nine_pieces[0] = '0';
  std::string many_moves;  // free moves go on after a draw, up to the limit
  for (int i = 0; i <= MAX_RECORD_PLIES / 2; ++i) many_moves += "1~61 61~1 ";
  struct Case {
    const char* name;
    std::string text;
    int line;
    const char* message_part;
  };
  const Case cases[] = {
      {"unknown tag", head + "[Colour \"x\"]\n", 3, "unknown tag 'Colour'"},
      {"unknown Rule value", "[Rule \"medium\"]\n", 1, "unknown Rule value 'medium'"},
      {"unknown Mode value", head + "\n[Mode \"3v3\"]\n", 4, "unknown Mode value '3v3'"},
      {"unknown Result value", "[Result \"win\"]\n", 1, "unknown Result value 'win'"},
      {"tag given twice", head + "[Rule \"near\"]\n", 3, "tag Rule given twice"},
      {"tag after the moves", head + "1. 116-103\n[Red \"x\"]\n", 4, "tag line after the moves"},
      {"tag value not closed", "[Event \"x]\n1. 116-103\n", 1, "not closed on its line"},
      {"tag not closed", "[Event \"x\" 1. 116-103\n", 1, "expected ']'"},
      {"tag without a name", "[ \"x\"]\n", 1, "without a name"},
      {"tag without a value", "[Event x]\n", 1, "without a quoted value"},
      {"bad escape", "[Event \"a\\nb\"]\n", 1, "backslash"},
      {"control character in a value", "[Event \"a\tb\"]\n", 1, "control character"},
      {"value not UTF-8", "[Red \"\xC3\x28\"]\n", 1, "not UTF-8"},
      {"short Position", "[Position \"" + short_position + " 2\"]\n", 1, "got 120 characters"},
      {"Position without a side", "[Position \"" + board_text(start_board(1)) + "\"]\n", 1, "lacks the side"},
      {"Position with side 7", "[Position \"" + board_text(start_board(1)) + " 7\"]\n", 1, "side '7'"},
      {"Position with nine pieces", "\n[Position \"" + nine_pieces + " 2\"]\n", 2, "player 1 has 9 pieces"},
      {"Position with side 3 in 1v1", "[Position \"" + board_text(start_board(1)) + " 3\"]\n", 1, "side 3"},
      {"Mode against the Position", "[Mode \"2v2\"]\n[Position \"" + two_chains_position() + "\"]\n", 1,
       "does not match the Position"},
      {"Result of the other mode", "[Result \"team1\"]\n", 1, "no result of a 1v1 game"},
      {"illegal move", head + "\n1. 116-103 8-17 2. 113-90\n", 4, "move 3 '113-90': not a legal destination"},
      {"move out of turn", head + "1. 8-17\n", 3, "move 1 '8-17': not a piece of the side to move"},
      {"empty starting hole", head + "1. 61-62\n", 3, "no piece"},
      {"hop that is not a jump", "[Position \"" + two_chains_position() + "\"]\n{ a comment\n}\n1. 59-71-61\n", 4,
       "move 1 '59-71-61': a hop of the path is not a jump"},
      {"step in a chain", "[Position \"" + two_chains_position() + "\"]\n1. 59-68-80\n", 2, "not a jump"},
      {"number too high", head + "1. 116-103 8-17 3. 120-105\n", 3, "broken number '3.', expected '2.'"},
      {"number in a group", head + "1. 116-103 2. 8-17\n", 3, "broken number '2.': a number stands only"},
      {"number given twice", head + "1. 1. 116-103\n", 3, "a second number"},
      {"number zero", head + "0. 116-103\n", 3, "broken number '0.'"},
      {"huge number", head + "99999999999999999999. 116-103\n", 3, "broken number"},
      {"no move", head + "1. 116_103\n", 3, "'116_103' is not a move"},
      {"dangling dash", head + "1. 116-\n", 3, "'116-' is not a move"},
      {"cell 0", head + "1. 0-5\n", 3, "'0-5' is not a move"},
      {"cell 122", head + "1. 116-122\n", 3, "'116-122' is not a move"},
      {"pass misspelt", head + "1. pas\n", 3, "'pas' is not a move"},
      {"free move without its end", head + "1. 116~\n", 3, "'116~' is not a move"},
      {"free move onto a piece", head + "1. 116~117\n", 3, "the destination is occupied"},
      {"control bytes in a move", head + "1. 116\x01-103\n", 3, "'116\\x01-103' is not a move"},
      {"comment not closed", head + "1. 116-103 { to the end\n", 3, "comment not closed"},
      {"closing brace alone", head + "1. 116-103 }\n", 3, "'}' without '{'"},
      {"move after the end", "[Position \"" + blue_wins_on_red_move_position() + "\"]\n1. 19-10 57-66\n", 2,
       "move 2 '57-66': the game is over"},
      {"Result against the moves", "[Result \"red\"]\n[Position \"" + blue_wins_on_red_move_position() +
       "\"]\n1. 19-10\n", 1, "Result red contradicts the moves, which reach blue"},
      {"Result * against the moves", "[Result \"*\"]\n[Position \"" + blue_wins_on_red_move_position() +
       "\"]\n1. 19-10\n", 1, "Result * contradicts"},
      {"too large", std::string(MAX_RECORD_BYTES + 1, ' '), 0, "larger than 4 MiB"},
      {"too many moves", "\n" + many_moves, 2, "more than 100000 moves"},
      // Text that is not UTF-8 is called so, not read as odd tags or moves.
      {"UTF-16 record", std::string("\xFF\xFE[\0E\0v\0", 8), 1,
       "not UTF-8 text (it starts with a UTF-16 little-endian byte-order mark)"},
      {"UTF-32 record", std::string("\0\0\xFE\xFF\0\0\0[", 8), 1, "UTF-32 big-endian byte-order mark"},
      {"NUL byte", head + std::string("1. 116-103\0", 12), 3, "line 3 holds the byte \\x00 (NUL)"},
      {"bytes not UTF-8 in a comment", head + "{caf\xE9}\n1. 116-103\n", 3, "line 3 holds the byte \\xe9"},
      {"binary", std::string("\x7F" "ELF\x02\x01\x01\0", 8), 1, "not UTF-8 text"},
  };
  // The game and tags that must stay as they were.
  Game before;
  ASSERT_EQ(before.play(116, 103), Refusal::None);
  ASSERT_EQ(before.play(8, 17), Refusal::None);
  before.undo();
  RecordTags before_tags;
  before_tags.event = "kept";
  for (const Case& c : cases) {
    Game g = before;
    RecordTags tags = before_tags;
    RecordError error;
    EXPECT_FALSE(read_record(c.text, g, tags, error, false)) << c.name;
    EXPECT_EQ(error.line, c.line) << c.name << ": " << error.text();
    EXPECT_NE(error.message.find(c.message_part), std::string::npos) << c.name << ": " << error.text();
    EXPECT_EQ(error.text().find('\n'), std::string::npos) << c.name << ": one line";
    EXPECT_TRUE(g == before) << c.name << ": the game changed";
    EXPECT_EQ(tags, before_tags) << c.name << ": the tags changed";
  }
}

// Each fault carries its kind, line, move number and the text at fault, so
// that the window can word it in its own language.
TEST(RecordErrors, FaultsCarryTheirCodeMoveAndPiece) {
  struct Case {
    std::string text;
    RecordFault code;
    int line;
    int ply;
    std::string piece;
  };
  const std::vector<Case> cases = {
      {"[Event \"x\"]\n\n1. 116-105 8-17 2. 120-102-86\n", RecordFault::IllegalMove, 3, 3, "120-102-86"},
      {"1. 116-105\n8-17 2. 116-61?!\n", RecordFault::IllegalMove, 2, 3, "116-61"},
      {"1. 116-105 8-x\n", RecordFault::BadMoveText, 1, 2, "8-x"},
      {"1. 116-105 3. 8-17\n", RecordFault::BadNumber, 1, 0, "3."},
      {"1. 116-105 ?? !!\n", RecordFault::BadGlyph, 1, 0, "!!"},
      {"1. 116-105 {open\n", RecordFault::Comment, 1, 0, ""},
      {"1. 116-105\n[Event \"x\"]\n", RecordFault::TagLine, 2, 0, ""},
      {"[Event \"x\n", RecordFault::TagLine, 1, 0, "Event"},
      {"\n[Rule \"sideways\"]\n", RecordFault::BadTag, 2, 0, "Rule"},
      {"[Colour \"red\"]\n", RecordFault::BadTag, 1, 0, "Colour"},
      {"[Position \"start 5\"]\n", RecordFault::BadPosition, 1, 0, "Position"},
      {"[Mode \"2v2\"]\n[Result \"red\"]\n", RecordFault::Mismatch, 2, 0, "Result"},
      {std::string("\xff\xfe", 2), RecordFault::NotText, 1, 0, ""},
  };
  for (const Case& c : cases) {
    Game g;
    RecordTags tags;
    RecordError error;
    ASSERT_FALSE(read_record(c.text, g, tags, error, false)) << c.text;
    EXPECT_EQ(error.code, c.code) << c.text << ": " << error.text();
    EXPECT_EQ(error.line, c.line) << c.text << ": " << error.text();
    EXPECT_EQ(error.ply, c.ply) << c.text << ": " << error.text();
    EXPECT_EQ(error.piece, c.piece) << c.text << ": " << error.text();
  }
  Game g;
  RecordTags tags;
  RecordError error;
  EXPECT_FALSE(load_record_file("/nonexistent/folder/game.qsg", g, tags, error, false));
  EXPECT_EQ(error.code, RecordFault::Unreadable);
  EXPECT_EQ(error.line, 0);
}

TEST(RecordErrors, ErrorTextNamesTheLine) {
  EXPECT_EQ((RecordError{7, "move 3 '116-90': not a legal destination"}.text()),
            "line 7: move 3 '116-90': not a legal destination");
  EXPECT_EQ((RecordError{0, "cannot open 'x'"}.text()), "cannot open 'x'");
}

// ---- Accepted records ---------------------------------------------------------------

TEST(RecordRead, AnotherValidChainIsKept) {
  Game g;
  RecordTags tags;
  RecordError error;
  ASSERT_TRUE(read_record("[Position \"" + two_chains_position() + "\"]\n1. 59-80-61\n", g, tags, error, false))
      << error.text();
  ASSERT_EQ(g.moves().size(), 1u);
  EXPECT_EQ(g.moves()[0].path, (std::vector<int8_t>{80, 61}));
  EXPECT_NE(write_record(g, tags).find("1. 59-80-61\n"), std::string::npos);
  // The same move from the model's own choice is the one jump.
  Game shortest;
  ASSERT_TRUE(read_record("[Position \"" + two_chains_position() + "\"]\n1. 59-61\n", shortest, tags, error, false))
      << error.text();
  EXPECT_EQ(shortest.board(), g.board());
}

TEST(RecordRead, CommentsBlankLinesAndLayout) {
  const std::string text =
      "\xEF\xBB\xBF"  // byte-order mark
      "{ a comment before the tags }\r\n"
      "[Event \"Layout\"]   { after a tag }\r\n"
      "\r\n"
      "  [Red   \"R\"  ]\n"
      "\n\n"
      "1.116-103 {a comment\nthat spans\nlines} 8-17\n"
      "2. { between the number and the move } 112-104\n"
      "9-18 113-105 10-19\t\n"  // numbers left out
      "{ the end }";
  Game g;
  RecordTags tags;
  RecordError error;
  ASSERT_TRUE(read_record(text, g, tags, error, false)) << error.text();
  EXPECT_EQ(g.moves().size(), 6u);
  EXPECT_EQ(move_text(g.moves()[2]), "112-104");
  EXPECT_EQ(tags.event, "Layout");
  EXPECT_EQ(tags.red, "R");
  EXPECT_EQ(tags.blue, "?") << "a tag not given keeps its default";
  EXPECT_FALSE(g.near_jump());
}

TEST(RecordRead, GlyphsCommentsAndHashLines) {
  const std::string text =
      "# analysed by a program\n"
      "[Event \"Notes\"]\n"
      "  # an indented line of remarks\n"
      "{ before the first move }\n"
      "1. 116-103?? {12 best 116-87} 8-17 ! {good} {and fast}\n"
      "2. 112-104!? 9-18?!\n"
      "3. 113-105!! {} 10-19?\n"
      "# blue: moves 3\n";
  Game g;
  RecordTags tags;
  RecordError error;
  ASSERT_TRUE(read_record(text, g, tags, error, false)) << error.text();
  ASSERT_EQ(g.moves().size(), 6u);
  EXPECT_EQ(tags.comment, " before the first move ");
  const std::vector<MoveNote> expected = {
      {"??", "12 best 116-87"}, {"!", "good and fast"}, {"!?", ""}, {"?!", ""}, {"!!", ""}, {"?", ""}};
  EXPECT_EQ(tags.notes, expected);

  // Written back with its notes, and read again to the same game and notes.
  const std::string written = write_record(g, tags);
  EXPECT_NE(written.find("116-103?? {12 best 116-87} 8-17! {good and fast}"), std::string::npos) << written;
  Game again;
  RecordTags tags_again;
  ASSERT_TRUE(read_record(written, again, tags_again, error, false)) << error.text() << "\n" << written;
  EXPECT_EQ(again, g);
  EXPECT_EQ(tags_again, tags);
  EXPECT_EQ(write_record(again, tags_again), written);

  // Notes without a glyph or comment at the end are dropped; '}' in a
  // comment is written as ')'.
  RecordTags plain;
  plain.notes = {{"", "a } b"}, {}, {}};
  const std::string one = write_record(g, plain);
  EXPECT_NE(one.find("116-103 {a ) b} 8-17"), std::string::npos) << one;
  ASSERT_TRUE(read_record(one, again, tags_again, error, false)) << error.text();
  EXPECT_EQ(tags_again.notes, (std::vector<MoveNote>{{"", "a ) b"}}));
}

TEST(RecordErrors, MisplacedGlyphs) {
  const struct {
    const char* text;
    int line;
    const char* message;
  } cases[] = {
      {"?? 116-103\n", 1, "glyph '??' not right after a move"},
      {"116-103 8-17\n2. ?\n", 2, "glyph '?' not right after a move"},
      {"116-103 {x} !\n", 1, "glyph '!' not right after a move"},
      {"116-103? !\n", 1, "a second glyph '!' for one move"},
      {"116-103 ?? ?\n", 1, "a second glyph '?' for one move"},
      {"116-103???\n", 1, "unknown glyph '???' after a move"},
      {"116-103 8-17?!?\n", 1, "unknown glyph"},
      {"116-103 #?\n", 1, ""},  // '#' only starts a line to ignore
  };
  for (const auto& c : cases) {
    Game g;
    const Game before = g;
    RecordTags tags;
    RecordError error;
    EXPECT_FALSE(read_record(c.text, g, tags, error, false)) << c.text;
    EXPECT_EQ(error.line, c.line) << c.text;
    EXPECT_NE(error.message.find(c.message), std::string::npos) << c.text << " -> " << error.message;
    EXPECT_EQ(g, before);
    EXPECT_TRUE(tags.notes.empty());
  }
}

TEST(RecordRead, RuleTagWinsOverTheDefault) {
  Game g;
  RecordTags tags;
  RecordError error;
  ASSERT_TRUE(read_record("1. 116-103\n", g, tags, error, true)) << error.text();
  EXPECT_TRUE(g.near_jump()) << "no Rule tag: the caller's default";
  ASSERT_TRUE(read_record("[Rule \"far\"]\n1. 116-103\n", g, tags, error, true)) << error.text();
  EXPECT_FALSE(g.near_jump());
  // 61-65 over 63 is a far jump only.
  const std::string far_only = "[Position \"" + board_text(start_with_moves(MODE_1V1, {{121, 61}, {1, 63}})) +
                               " 2\"]\n1. 61-65\n";
  EXPECT_FALSE(read_record(far_only, g, tags, error, true)) << "the default near rule";
  EXPECT_TRUE(read_record("[Rule \"far\"]\n" + far_only, g, tags, error, true)) << error.text();
  EXPECT_FALSE(read_record("[Rule \"near\"]\n" + far_only, g, tags, error, false));
  EXPECT_EQ(error.line, 3);
}

TEST(RecordRead, AdjudicatedResultAndReachedResult) {
  Game g;
  RecordTags tags;
  RecordError error;
  ASSERT_TRUE(read_record("[Result \"red\"]\n1. 116-103\n", g, tags, error, false)) << error.text();
  EXPECT_EQ(g.result(), Result::None);
  EXPECT_EQ(tags.result, Result::Red) << "a result where the moves reach none is kept";
  EXPECT_NE(write_record(g, tags).find("[Result \"red\"]"), std::string::npos);

  ASSERT_TRUE(read_record("[Result \"blue\"]\n[Position \"" + blue_wins_on_red_move_position() + "\"]\n1. 19-10\n",
                          g, tags, error, false))
      << error.text();
  EXPECT_EQ(g.result(), Result::Blue);
  EXPECT_EQ(tags.result, Result::None) << "the result is the game's";
  // Free moves after the end are edit mode, and the result is worked out anew.
  ASSERT_TRUE(read_record("[Position \"" + blue_wins_on_red_move_position() + "\"]\n1. 19-10 1~100\n", g, tags,
                          error, false))
      << error.text();
  EXPECT_EQ(g.result(), Result::None);
}

TEST(RecordRead, NumbersIn2v2CountFourPlies) {
  Game g;
  RecordTags tags;
  RecordError error;
  const std::string moves = "1. 116-103 85-74 8-17 47-48 2. 112-104\n";
  ASSERT_TRUE(read_record("[Mode \"2v2\"]\n" + moves, g, tags, error, false)) << error.text();
  EXPECT_EQ(g.moves().size(), 5u);
  EXPECT_EQ(g.mode(), MODE_2V2);
  EXPECT_EQ(write_record(g, tags).substr(write_record(g, tags).find("\n\n") + 2), moves);
  EXPECT_FALSE(read_record("[Mode \"2v2\"]\n1. 116-103 85-74 2. 8-17\n", g, tags, error, false));
  EXPECT_NE(error.message.find("broken number '2.'"), std::string::npos) << error.text();
}

// ---- Three, four and six players -------------------------------------------------

// Steps between two holes.
int steps_between(int a, int b) {
  const int dx = std::abs(cell_x[a] - cell_x[b]), dr = std::abs(cell_row[a] - cell_row[b]);
  return dx > dr ? dr + (dx - dr) / 2 : dr;
}

// The side to move's move that brings a piece nearest the far tip of its
// target (the first such in legal_moves order), or a pass.
void play_tip_move(Game& g) {
  const auto& target = start_cells[opposite_player(g.side_to_move())];
  int tip = target[0];
  for (int8_t c : target)
    if (steps_between(c, CENTRE_CELL) > steps_between(tip, CENTRE_CELL)) tip = c;
  const std::vector<GameMove> moves = g.legal_moves();
  if (moves.empty()) {
    ASSERT_EQ(g.pass(), Refusal::None);
    return;
  }
  const GameMove* best = &moves[0];
  for (const GameMove& m : moves)
    if (steps_between(m.to(), tip) - steps_between(m.from, tip) <
        steps_between(best->to(), tip) - steps_between(best->from, tip))
      best = &m;
  ASSERT_EQ(g.play_path(best->from, best->path), Refusal::None);
}

TEST(RecordModes, RoundTripsWithModePlayersAndNumbers) {
  const struct {
    int mode;
    int group;
  } modes[] = {{MODE_3P, 3}, {MODE_4P, 4}, {MODE_6P, 6}};
  for (const auto& m : modes)
    for (bool near_jump : {false, true}) {
      Game played;
      played.set_near_jump(near_jump);
      played.new_game(m.mode);
      for (int i = 0; i < 400 && !played.over(); ++i) play_tip_move(played);
      RecordTags tags;
      tags.blue = "Blue seat";
      tags.player3 = "Green seat";
      tags.player6 = "Yellow seat";
      const std::string text = write_record(played, tags);
      const std::string what = std::string(mode_name(m.mode)) + (near_jump ? " near" : " far");
      EXPECT_NE(text.find(std::string("[Mode \"") + mode_name(m.mode) + "\"]"), std::string::npos) << what;
      for (int p = 3; p <= 6; ++p) {
        const bool written = text.find("[Player" + std::to_string(p) + " ") != std::string::npos;
        EXPECT_EQ(written, plays_in(m.mode, p) || p == 3 || p == 6) << what << " Player" << p;
      }
      // "2." stands before ply group + 1.
      const std::string second = "2. " + move_text(played.moves()[static_cast<size_t>(m.group)]);
      EXPECT_NE(text.find(second), std::string::npos) << what << "\n" << text.substr(0, 400);
      Game read;
      RecordTags read_tags;
      RecordError error;
      ASSERT_TRUE(read_record(text, read, read_tags, error, !near_jump)) << what << ": " << error.text();
      expect_same_history(played, read, what);
      EXPECT_EQ(read_tags, tags) << what;
      EXPECT_EQ(write_record(read, read_tags), text) << what;
      if (played.over()) {
        EXPECT_NE(text.find(std::string("[Result \"") + result_text(played.result()) + "\"]"),
                  std::string::npos);
      }
    }
}

TEST(RecordModes, RefusedRecordsNameTheirLine) {
  // 3p: a piece of player 2 next to the lower right corner, where only
  // players 4 and 1 may stop.
  Board b = start_board(MODE_3P);
  int next_to = 0, corner = 0;
  for (int c = 1; c <= NUM_CELLS && corner == 0; ++c) {
    if (cell_zone[c] != ZONE_CENTRE) continue;
    for (int d = 0; d < 6; ++d) {
      const int n = cell_along(c, d, 1);
      if (n != 0 && cell_zone[n] == player_zone[4]) {
        next_to = c;
        corner = n;
        break;
      }
    }
  }
  ASSERT_NE(corner, 0);
  b[start_cells[2][0]] = 0;
  b[next_to] = 2;
  const std::string corner_position = "[Position \"" + board_text(b) + " 2\"]\n";
  const std::string into_corner = std::to_string(next_to) + "-" + std::to_string(corner);

  // Player 2 a step from finishing with its ninth piece home.
  Board near_win = start_board(MODE_3P);
  for (int8_t c : start_cells[2]) near_win[c] = 0;
  int from = 0, to = 0;
  for (int8_t c : start_cells[1])
    for (int d = 0; d < 6 && to == 0; ++d) {
      const int n = cell_along(c, d, 1);
      if (n != 0 && cell_zone[n] == ZONE_CENTRE) {
        to = c;
        from = n;
      }
    }
  for (int8_t c : start_cells[1]) near_win[c] = c == to ? 0 : 2;
  near_win[from] = 2;
  const std::string win_position = "[Position \"" + board_text(near_win) + " 2\"]\n";
  const std::string winning_move = std::to_string(from) + "-" + std::to_string(to);

  // Legal first moves of 3p from the start, in turn order.
  Game g;
  g.new_game(MODE_3P);
  std::vector<std::string> first;
  for (int i = 0; i < 4; ++i) {
    first.push_back(move_text(g.legal_moves()[0]));
    ASSERT_EQ(g.play_path(g.legal_moves()[0].from, g.legal_moves()[0].path), Refusal::None);
  }
  const struct {
    const char* name;
    std::string text;
    int line;
    std::string message_part;
  } cases[] = {
      {"stop in a corner", "[Mode \"3p\"]\n" + corner_position + "\n1. " + into_corner + "\n", 4,
       "move 1 '" + into_corner + "': not a legal destination"},
      {"number after two plies of 3p",
       "[Mode \"3p\"]\n\n1. " + first[0] + " " + first[1] + " 2. " + first[2] + "\n", 3,
       "broken number '2.': a number stands only before the first move of a 3-ply group"},
      {"number 3 for 2",
       "[Mode \"3p\"]\n1. " + first[0] + " " + first[1] + " " + first[2] + " 3. " + first[3], 2,
       "broken number '3.', expected '2.'"},
      {"Result against the moves",
       "[Mode \"3p\"]\n[Result \"green\"]\n" + win_position + "1. " + winning_move + "\n", 2,
       "Result green contradicts the moves, which reach blue"},
      {"Result of a player not in the game", "[Mode \"3p\"]\n[Result \"red\"]\n", 2,
       "no result of a 3p game"},
      {"team Result in 6p", "[Mode \"6p\"]\n[Result \"team2\"]\n", 2, "no result of a 6p game"},
      {"Mode against the Position", "[Mode \"6p\"]\n" + corner_position, 1,
       "Mode 6p does not match the Position, a 3p game"},
      {"Position of 3p as 4p", "[Mode \"4p\"]\n" + corner_position, 2, "player 1 has 0 pieces"},
  };
  for (const auto& c : cases) {
    Game game;
    RecordTags tags;
    RecordError error;
    EXPECT_FALSE(read_record(c.text, game, tags, error, false)) << c.name;
    EXPECT_EQ(error.line, c.line) << c.name << ": " << error.text();
    EXPECT_NE(error.message.find(c.message_part), std::string::npos) << c.name << ": " << error.text();
  }
  // The win itself reads, with the winner's name.
  Game game;
  RecordTags tags;
  RecordError error;
  ASSERT_TRUE(read_record("[Mode \"3p\"]\n[Result \"blue\"]\n" + win_position + "1. " + winning_move, game,
                          tags, error, false))
      << error.text();
  EXPECT_EQ(game.result(), Result::Blue);
}

// Mutated and random bytes: never a crash; a refused record leaves the game
// alone, and an accepted one reads back the same after writing.
TEST(RecordRead, MutatedRecordsAreSafe) {
  const Game played = greedy_game(false);
  const std::string valid = write_record(played, RecordTags{});
  std::mt19937 rng(13);
  const std::string alphabet = "0123456789-~.[]{}\"\\ \n\tpasRuleModefarnear*";
  int accepted = 0;
  for (int trial = 0; trial < 3000; ++trial) {
    std::string text = valid;
    const int edits = 1 + static_cast<int>(rng() % 4);
    for (int e = 0; e < edits; ++e) {
      const size_t at = rng() % (text.size() + 1);
      switch (rng() % 4) {
        case 0: text.insert(at, 1, alphabet[rng() % alphabet.size()]); break;
        case 1: if (at < text.size()) text.erase(at, 1 + rng() % 8); break;
        case 2: if (at < text.size()) text[at] = static_cast<char>(rng() % 256); break;
        case 3: text = text.substr(0, at); break;
      }
    }
    Game g;
    ASSERT_EQ(g.play(116, 103), Refusal::None);
    const Game before = g;
    RecordTags tags;
    RecordError error;
    if (!read_record(text, g, tags, error, trial % 2 == 0)) {
      ASSERT_TRUE(g == before) << "trial " << trial;
      ASSERT_EQ(error.text().find('\n'), std::string::npos) << error.text();
      continue;
    }
    ++accepted;
    Game again;
    RecordTags again_tags;
    ASSERT_TRUE(read_record(write_record(g, tags), again, again_tags, error, false)) << error.text();
    expect_same_history(g, again, "trial " + std::to_string(trial));
    ASSERT_EQ(again_tags, tags);
  }
  EXPECT_GT(accepted, 0) << "some mutations (cuts after a move) must stay valid";
}

// ---- Files ----------------------------------------------------------------------------

class RecordFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("qingshi_record_test_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  static std::string contents(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  size_t files_in_dir() const {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir_)) ++n;
    return n;
  }

  fs::path dir_;
};

TEST_F(RecordFiles, SaveAndLoad) {
  const Game played = greedy_game(true);
  RecordTags tags;
  tags.blue = "蓝方";
  const std::string path = (dir_ / "game.qsg").string();
  std::string why;
  ASSERT_TRUE(save_record_file(path, played, tags, why)) << why;
  EXPECT_EQ(contents(path), write_record(played, tags));
  Game read;
  RecordTags read_tags;
  RecordError error;
  ASSERT_TRUE(load_record_file(path, read, read_tags, error, false)) << error.text();
  expect_same_history(played, read, "file");
  EXPECT_EQ(read_tags, tags);
  EXPECT_EQ(files_in_dir(), 1u) << "no temporary file left";
}

TEST_F(RecordFiles, DirectoryInTheWayIsRefusedAndKept) {
  const fs::path in_the_way = dir_ / "game.qsg";
  fs::create_directory(in_the_way);
  std::ofstream(in_the_way / "inside.txt") << "old";
  std::string why;
  EXPECT_FALSE(save_record_file(in_the_way.string(), Game(), RecordTags{}, why));
  EXPECT_NE(why.find("not a regular file"), std::string::npos) << why;
  EXPECT_TRUE(fs::is_directory(in_the_way));
  EXPECT_EQ(contents(in_the_way / "inside.txt"), "old");
  EXPECT_EQ(files_in_dir(), 1u);

  Game g;
  RecordTags tags;
  RecordError error;
  EXPECT_FALSE(load_record_file(in_the_way.string(), g, tags, error, false));
  EXPECT_EQ(error.line, 0);
  EXPECT_NE(error.message.find("not a regular file"), std::string::npos) << error.text();
}

// A write cut short (the file-size limit stops it half way) leaves the old
// record whole and no temporary file.
TEST_F(RecordFiles, WriteCutShortKeepsTheOldFile) {
  const std::string path = (dir_ / "game.qsg").string();
  std::string why;
  ASSERT_TRUE(save_record_file(path, Game(), RecordTags{}, why)) << why;
  const std::string old = contents(path);
  const Game longer = greedy_game(false);
  ASSERT_GT(write_record(longer, RecordTags{}).size(), old.size() + 64);

  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  auto* previous = ::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = old.size() + 32;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool ok = save_record_file(path, longer, RecordTags{}, why);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::signal(SIGXFSZ, previous);

  EXPECT_FALSE(ok);
  EXPECT_NE(why.find("cannot write"), std::string::npos) << why;
  EXPECT_EQ(contents(path), old);
  EXPECT_EQ(files_in_dir(), 1u) << "no temporary file left";
}

// A FIFO is refused at once (opening it for reading would wait for a
// writer); a UTF-16 file is called so; a UTF-8 byte-order mark is fine.
TEST_F(RecordFiles, FifoAndEncodings) {
  Game g;
  RecordTags tags;
  RecordError error;
  const fs::path fifo = dir_ / "f.qsg";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(load_record_file(fifo.string(), g, tags, error, false));
  EXPECT_EQ(error.text(), "'" + fifo.string() + "' is not a regular file");

  const fs::path utf16 = dir_ / "utf16.qsg";
  std::ofstream(utf16, std::ios::binary) << std::string("\xFF\xFE[\0E\0", 6);
  EXPECT_FALSE(load_record_file(utf16.string(), g, tags, error, false));
  EXPECT_EQ(error.text(),
            "'" + utf16.string() + "' is not UTF-8 text (it starts with a UTF-16 little-endian byte-order mark)");

  const fs::path bom = dir_ / "bom.qsg";
  std::ofstream(bom, std::ios::binary) << "\xEF\xBB\xBF[Event \"红\"]\n\n1. 116-103\n";
  ASSERT_TRUE(load_record_file(bom.string(), g, tags, error, false)) << error.text();
  EXPECT_EQ(tags.event, "红");
  EXPECT_EQ(g.ply(), 1);
}

TEST_F(RecordFiles, LoadErrors) {
  Game g;
  RecordTags tags;
  RecordError error;
  const Game before = g;
  EXPECT_FALSE(load_record_file((dir_ / "missing\n.qsg").string(), g, tags, error, false));
  EXPECT_NE(error.message.find("missing\\n.qsg'"), std::string::npos) << "the path quoted: " << error.text();
  EXPECT_EQ(error.text().find('\n'), std::string::npos);

  const fs::path big = dir_ / "big.qsg";
  {
    std::ofstream out(big, std::ios::binary);
    out << std::string(MAX_RECORD_BYTES + 1, ' ');
  }
  EXPECT_FALSE(load_record_file(big.string(), g, tags, error, false));
  EXPECT_NE(error.message.find("larger than 4 MiB"), std::string::npos) << error.text();

  const fs::path bad = dir_ / "bad.qsg";
  std::ofstream(bad) << "[Rule \"far\"]\n\n1. 116-90\n";
  EXPECT_FALSE(load_record_file(bad.string(), g, tags, error, false));
  EXPECT_EQ(error.text(), "line 3: move 1 '116-90': not a legal destination");
  EXPECT_TRUE(g == before);
}

}  // namespace
}  // namespace qingshi
