// The text forms of moves and positions: round trips, refusals as data and
// their messages, and the legal moves a game offers.
#include "game/notation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/rules.h"
#include "game/game.h"
#include "util/text.h"

namespace qingshi {
namespace {

TEST(MoveNotation, RoundTrips) {
  const struct {
    const char* text;
    MoveKind kind;
    int from;
    std::vector<int8_t> path;
  } cases[] = {
      {"116-103", MoveKind::Normal, 116, {103}}, {"120-102-86", MoveKind::Normal, 120, {102, 86}},
      {"1-121", MoveKind::Normal, 1, {121}},     {"pass", MoveKind::Pass, 0, {}},
      {"61~80", MoveKind::Free, 61, {80}},
  };
  // Each text must parse and then be written back unchanged by move_text. This includes pass, with
  // from 0 and an empty path, and the '~' form of a free move.
  for (const auto& c : cases) {
    GameMove m;
    NotationFault fault;
    ASSERT_TRUE(parse_move(c.text, m, fault)) << c.text << ": " << fault.message();
    EXPECT_EQ(m.kind, c.kind) << c.text;
    EXPECT_EQ(m.from, c.from) << c.text;
    EXPECT_EQ(m.path, c.path) << c.text;
    EXPECT_EQ(move_text(m), c.text);
  }
}

TEST(MoveNotation, RefusalsNameTheFaultAndThePiece) {
  std::string longest = "1";
  // "1" followed by NUM_CELLS + 1 hops of "-2" gives NUM_CELLS + 2 holes, and the case expects the
  // refusal at that last hole.
  for (int k = 0; k < NUM_CELLS + 1; ++k) longest += "-2";
  const struct {
    std::string text;
    NotationError code;
    std::string piece;
    int position;
    const char* message;
  } cases[] = {
      {"", NotationError::EmptyHole, "", 1, "'' is not a move: empty hole number"},
      {"116-", NotationError::EmptyHole, "", 2, "'116-' is not a move: empty hole number"},
      {"116--103", NotationError::EmptyHole, "", 2, "empty hole number"},
      {"0-12", NotationError::BadHole, "0", 1, "'0-12' is not a move: hole '0' is not 1 to 121"},
      {"116-122", NotationError::BadHole, "122", 2, "hole '122' is not 1 to 121"},
      {"0116-103", NotationError::BadHole, "0116", 1, "hole '0116'"},
      {"pas", NotationError::BadHole, "pas", 1, "'pas' is not a move"},
      {"116\x01-103", NotationError::BadHole, "116\x01", 1, "hole '116\\x01'"},
      {"116", NotationError::OneHole, "116", 1, "at least two holes"},
      {"116~", NotationError::BadFreeMove, "116~", 0, "a free move is FROM~TO"},
      {"~80", NotationError::BadFreeMove, "~80", 0, "FROM~TO"},
      {"61~80~90", NotationError::BadFreeMove, "61~80~90", 0, "FROM~TO"},
      {longest, NotationError::LongPath, "2", NUM_CELLS + 2, "more holes than the board has"},
  };
  for (const auto& c : cases) {
    GameMove m;
    // A non-default from lets the last check see that a refused text leaves the move as it was,
    // rather than resetting it.
    m.from = 7;
    const GameMove before = m;
    NotationFault fault;
    EXPECT_FALSE(parse_move(c.text, m, fault)) << c.text;
    EXPECT_EQ(fault.code, c.code) << c.text;
    EXPECT_EQ(fault.piece, c.piece) << c.text;
    EXPECT_EQ(fault.position, c.position) << c.text;
    EXPECT_NE(fault.message().find(c.message), std::string::npos) << fault.message();
    EXPECT_TRUE(m == before) << "a refused move leaves the old one: " << c.text;
  }
  GameMove m;
  NotationFault fault;
  // With the flag false, the same free move that RoundTrips accepts is refused with a code of its
  // own.
  EXPECT_FALSE(parse_move("61~80", m, fault, false));
  EXPECT_EQ(fault.code, NotationError::FreeMoveRefused);
}

// A hostile move text gives a short message of valid UTF-8 on one line.
TEST(MoveNotation, HugeJunkGivesAShortMessage) {
  std::string junk = "1-";
  // These 300000 bytes cycle through 0xff, 0x01 and a newline, giving invalid UTF-8, a control
  // byte and a line break at once.
  for (int k = 0; k < 300000; ++k) junk += k % 3 == 0 ? '\xff' : k % 3 == 1 ? '\x01' : '\n';
  GameMove m;
  NotationFault fault;
  ASSERT_FALSE(parse_move(junk, m, fault));
  const std::string message = fault.message();
  EXPECT_LT(message.size(), 300u) << message;
  // The fault's own copies of the text and the piece are bounded too, not only the message built
  // from them.
  EXPECT_LT(fault.text.size() + fault.piece.size(), 2000u);
  EXPECT_TRUE(is_valid_utf8(message)) << message;
  EXPECT_EQ(message.find('\n'), std::string::npos);
  EXPECT_NE(message.find("\\xff"), std::string::npos) << message;
  // "\xE2\x80\xA6" is the UTF-8 encoding of the ellipsis character.
  EXPECT_NE(message.find("\xE2\x80\xA6"), std::string::npos) << "marked as cut: " << message;
}

TEST(PositionNotation, RoundTripsAndStartNames) {
  Game g;
  for (int k = 0; k < 12; ++k) {
    const std::vector<GameMove> moves = g.legal_moves();
    ASSERT_FALSE(moves.empty());
    // Taking index k * 7 modulo the move count spreads the choices, so the twelve plies leave a
    // position unlike the start.
    ASSERT_EQ(play_move(g, moves[static_cast<size_t>(k * 7) % moves.size()]), Refusal::None);
  }
  const std::string text = position_text(g.board(), g.side_to_move());
  // The board text is one character per cell, and the side is written after it, which accounts for
  // the two extra characters.
  EXPECT_EQ(text.size(), static_cast<size_t>(NUM_CELLS) + 2);
  Board board{};
  int side = 0;
  NotationFault fault;
  ASSERT_TRUE(parse_position_text(text, board, side, fault)) << fault.message();
  EXPECT_EQ(board, g.board());
  EXPECT_EQ(side, g.side_to_move());

  const struct {
    std::string text;
    int default_side;
    Board board;
    int side;
  } cases[] = {
      {"start 2", 0, start_board(MODE_1V1), 2},
      {"  start4\t3\r\n", 0, start_board(MODE_2V2), 3},
      {"start4", 4, start_board(MODE_2V2), 4},
      {"\n" + board_text(g.board()) + "\n", 2, g.board(), 2},
  };
  // A start name or a board text without its own side takes default_side. The refusals below show
  // that with no default, a text lacking the side is refused.
  for (const auto& c : cases) {
    ASSERT_TRUE(parse_position_text(c.text, board, side, fault, c.default_side)) << c.text << fault.message();
    EXPECT_EQ(board, c.board) << c.text;
    EXPECT_EQ(side, c.side) << c.text;
  }
}

TEST(PositionNotation, Refusals) {
  const std::string start = board_text(start_board(MODE_1V1));
  std::string five = start;
  // Index 9 is character 10 of the text, because messages count characters from 1; '7' lies
  // outside 0-6.
  five[9] = '7';
  // "start5" is not a start name, so it is read as a board text of 6 characters and refused for
  // its length.
  const struct {
    std::string text;
    NotationError code;
    std::string piece;
    int position;
    const char* message;
  } cases[] = {
      {start, NotationError::NoSide, "", 0, "lacks the side to move"},
      {"", NotationError::NoSide, "", 0, "lacks the side to move"},
      {start + " 7", NotationError::BadSide, "7", 0, "position side '7' is not a player 1 to 6"},
      {start + " 12", NotationError::BadSide, "12", 0, "side '12'"},
      {start.substr(1) + " 2", NotationError::PositionLength, "", 120, "got 120 characters"},
      {"start5 2", NotationError::PositionLength, "", 6, "got 6 characters"},
      {five + " 1", NotationError::PositionCharacter, "7", 10, "position character 10 is '7', expected 0-6"},
      {start.substr(0, 60) + "\xff" + start.substr(61) + " 1", NotationError::PositionCharacter, "\xff", 61,
       "character 61 is '\\xff'"},
  };
  for (const auto& c : cases) {
    // The board and side are preloaded with other values, so the last two checks prove that a
    // refusal writes neither of them.
    Board board = start_board(MODE_2V2);
    int side = 3;
    NotationFault fault;
    EXPECT_FALSE(parse_position_text(c.text, board, side, fault)) << c.text;
    EXPECT_EQ(fault.code, c.code) << c.text;
    EXPECT_EQ(fault.piece, c.piece) << c.text;
    EXPECT_EQ(fault.position, c.position) << c.text;
    EXPECT_NE(fault.message().find(c.message), std::string::npos) << fault.message();
    EXPECT_TRUE(is_valid_utf8(fault.message())) << fault.message();
    EXPECT_EQ(board, start_board(MODE_2V2)) << "left as it was";
    EXPECT_EQ(side, 3);
  }
}

// The game's legal moves are the rules' destinations of each piece of the
// side to move, each playable as its text reads back.
TEST(LegalMoves, MatchTheRulesAndReplayThroughTheirText) {
  for (int mode : {MODE_1V1, MODE_2V2})
    for (bool near_jump : {false, true}) {
      Game g;
      g.set_near_jump(near_jump);
      g.new_game(mode);
      for (int ply = 0; ply < 30 && !g.over(); ++ply) {
        const std::vector<GameMove> moves = g.legal_moves();
        size_t expected = 0;
        // Summing destinations per piece shows that legal_moves gives one move per destination,
        // not one per path to it.
        for (int c = 1; c <= NUM_CELLS; ++c)
          if (g.board()[c] == g.side_to_move()) expected += legal_dests(g.rule(), g.board(), c).count;
        ASSERT_EQ(moves.size(), expected);
        for (const GameMove& m : moves) {
          EXPECT_EQ(m.player, g.side_to_move());
          EXPECT_EQ(g.check(m.from, m.to()), Refusal::None) << move_text(m);
          GameMove read;
          NotationFault fault;
          // Reparsing the text, playing it on a copy and comparing paths shows that the text keeps
          // the path the move was listed with.
          ASSERT_TRUE(parse_move(move_text(m), read, fault)) << fault.message();
          Game copy = g;
          ASSERT_EQ(play_move(copy, read), Refusal::None) << move_text(m);
          EXPECT_EQ(copy.moves().back().path, m.path);
        }
        // ply * 13 modulo the count picks a varied move to continue with, for up to 30 plies or
        // until the game ends.
        ASSERT_EQ(play_move(g, moves[static_cast<size_t>(ply * 13) % moves.size()]), Refusal::None);
      }
    }
  // None once the game is over.
  Game won;
  std::string error;
  Board b{};
  for (int8_t c : start_cells[1]) b[c] = 2;  // player 2 fills its target
  for (int8_t c : start_cells[2]) b[c] = 1;
  ASSERT_TRUE(won.set_position(b, 1, error)) << error;
  ASSERT_TRUE(won.over());
  // An ended game offers no moves at all, not even for the side that was set to move.
  EXPECT_TRUE(won.legal_moves().empty());
  // A free move that lands where the rules allow none is played as a free move.
  Game edit;
  GameMove free_move;
  NotationFault fault;
  ASSERT_TRUE(parse_move("116~61", free_move, fault));
  EXPECT_EQ(play_move(edit, free_move), Refusal::None);
  EXPECT_EQ(edit.moves().back().kind, MoveKind::Free);
  GameMove illegal;
  ASSERT_TRUE(parse_move("61-50", illegal, fault));
  // The free move used up the turn of the side whose piece now stands on 61, so moving that piece
  // again is refused.
  EXPECT_EQ(play_move(edit, illegal), Refusal::NotYourTurn);
}

}  // namespace
}  // namespace qingshi
