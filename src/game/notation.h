// Text forms of moves and positions, read and written in one place for
// records, the engine protocol, the command line and the match runner. No Qt.
//
//   116-103-90   a move by its path: the starting hole, then every hole landed on
//   pass         the side to move passes
//   61~80        a free move of edit mode: the piece on 61 to the empty hole 80
//   <121 characters> <side>
//                a position: cells 1..121 as '0'..'6', then the side to move;
//                "start" and "start4" name the start layouts
//
// A refusal is data (a code, the text, the offending piece and where it is),
// so a front end can word it in its own language; message() gives the
// English line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "board/cells.h"
#include "game/game.h"

namespace qingshi {

enum class NotationError : uint8_t {
  None,
  EmptyHole,          // a path with an empty hole number: "116-", "116--103"
  BadHole,            // a hole that is not a number 1 to 121
  OneHole,            // a path of a single hole
  LongPath,           // more holes than the board has
  BadFreeMove,        // FROM~TO with a side missing or not a hole
  FreeMoveRefused,    // a free move where only moves by the rules are read
  PositionLength,     // neither start, start4 nor 121 characters
  PositionCharacter,  // a character other than '0'..'6'
  NoSide,             // the side to move is missing
  BadSide,            // the side to move is not 1 to 6
};

struct NotationFault {
  NotationError code = NotationError::None;
  std::string text;   // the move or position read (as given; message() quotes it short)
  std::string piece;  // the offending part: a hole, a character, the side
  int position = 0;   // BadHole/EmptyHole: the hole's place in the path (1: the start);
                      // PositionCharacter: the character's (1..121); PositionLength: the length
  // One English line; outside input quoted, cut short and escaped.
  std::string message() const;
};

// ---- Moves ---------------------------------------------------------------------

// "116-103-90", "pass" or "116~80".
std::string move_text(const GameMove& move);

// Reads a move: kind, from and path are set (player is left 0). With
// `free_moves` false a free move is refused. On a fault returns false, sets
// `fault` and leaves `move` as it was.
bool parse_move(std::string_view text, GameMove& move, NotationFault& fault, bool free_moves = true);

// Plays a move read by parse_move on `game` (play_path, pass or free_move).
Refusal play_move(Game& game, const GameMove& move);

// ---- Positions -------------------------------------------------------------------

// The 121-character text of a board: cells 1..121 as '0'..'6'.
std::string board_text(const Board& board);

// Reads "start" (1v1 start layout), "start4" (2v2 start layout) or 121
// characters '0'..'6'. Only the characters are checked, not the pieces (the
// game model's set_position does). On a fault returns false, sets `fault`
// and leaves `board` as it was.
bool parse_board(std::string_view text, Board& board, NotationFault& fault);
// The same with the message as a string.
bool parse_board_text(std::string_view text, Board& board, std::string& error);

// "<121 characters> <side>".
std::string position_text(const Board& board, int side);

// Reads a board and the side to move after blanks: "<board> <side>", blanks
// around the whole allowed. When `default_side` is 1..6 the side may be left
// out and is then `default_side`; with 0 it must be given.
bool parse_position_text(std::string_view text, Board& board, int& side, NotationFault& fault,
                         int default_side = 0);

}  // namespace qingshi
