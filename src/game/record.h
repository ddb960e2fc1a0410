// Game records (.qsg files): PGN-like UTF-8 text. No Qt.
//
//   [Event "Club evening"]
//   [Date "2025.03.14"]
//   [Red "Computer"]
//   [Blue "Li Wei"]     players 1 and 2; Player3 .. Player6 for the others
//   [Rule "far"]
//   [Mode "1v1"]        1v1, 2v2, 3p, 4p or 6p
//   [Result "*"]        red, blue, green, orange, purple, yellow (players 1..6),
//                       team1, team2, draw or *
//
//   1. 116-103 8-17 2. 120-102-86 {a comment} pass 3. 61~80
//
// Tag lines `[Name "value"]` come first (`\"` and `\\` escape inside a
// value); Position ("<121 characters> <side>") is there when the game did
// not start from the start layout. Then the moves, each as its path of holes
// (`from-hole-...-to`), `pass` for a pass and `from~to` for a free move of
// edit mode. A number `N.` starts each group of plies, one turn of every
// player of the mode (2 in 1v1, 3 in 3p, 4 in 2v2 and 4p, 6 in 6p), counted
// from the record's first move; numbers may be left out, but one that
// is there must be the right number in the right place. A move may carry a
// glyph right after it (`!`, `?`, `!!`, `??`, `!?`, `?!`, as `61-80??` or
// `61-80 ??`). Comments in braces, which may span lines, belong to the move
// before them (those before the first move to the game). Lines whose first
// character other than blanks is `#` are ignored.
//
// Reading checks every move with the game model and takes nothing from a
// record with a fault: the caller's game and tags stay as they were.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/game.h"

namespace qingshi {

// Records longer than this are refused unread.
constexpr size_t MAX_RECORD_BYTES = size_t{4} << 20;
// Records with more plies than this are refused.
constexpr int MAX_RECORD_PLIES = 100000;

// The glyph and comment that follow one move of a record.
struct MoveNote {
  std::string glyph;    // "", "!", "?", "!!", "??", "!?" or "?!"
  std::string comment;  // the text of its comments, without braces; several are joined by a space
  bool operator==(const MoveNote&) const = default;
};

// The tags that describe a game. Rule, Mode and Position are the game's own.
struct RecordTags {
  std::string event = "?";
  std::string site;  // written when not empty
  std::string date = "????.??.??";
  std::string round;  // written when not empty
  std::string red = "?";
  std::string blue = "?";
  // Players 3 to 6; each written when it plays in the mode or is not empty.
  std::string player3;
  std::string player4;
  std::string player5;
  std::string player6;
  // A result that the record gives where its moves reach none (an
  // adjudicated game). Written when the moves reach no result; a result the
  // moves reach is always written as it is.
  Result result = Result::None;
  // Not tags but kept with them: the comment before the first move, and the
  // note of each move by ply (notes[k] follows move k + 1; missing ones are
  // empty). Reading leaves no empty notes at the end.
  std::string comment;
  std::vector<MoveNote> notes;

  bool operator==(const RecordTags&) const = default;
};

// What kind of fault refused a record, so that a front end can word it.
enum class RecordFault : uint8_t {
  Other,         // only the message says
  Unreadable,    // the file cannot be read (the message gives the system's reason)
  TooLarge,      // more than MAX_RECORD_BYTES
  NotText,       // not UTF-8 text
  Comment,       // a '{' without '}' or a '}' without '{'
  TagLine,       // a tag line not written [Name "value"], or one after the moves; piece: the name if any
  BadTag,        // an unknown tag, one given twice or a value it cannot have; piece: the tag's name
  BadPosition,   // the Position tag is no position that can be played
  Mismatch,      // the Mode or Result tag does not fit the game; piece: the tag's name
  BadNumber,     // a move number out of place; piece: the number
  BadGlyph,      // a glyph that is unknown or not right after a move; piece: the glyph
  TooManyMoves,  // more than MAX_RECORD_PLIES moves
  BadMoveText,   // a move not written as a move; ply and piece
  IllegalMove,   // a move the game does not allow there; ply and piece
};

// Why a record was refused.
struct RecordError {
  int line = 0;         // line of the fault, from 1; 0 when it concerns the whole record or file
  std::string message;  // one line, outside input quoted
  RecordFault code = RecordFault::Other;
  int ply = 0;        // BadMoveText, IllegalMove: the move's number in the record, from 1
  std::string piece;  // the text at fault, as written (see the codes)
  // "line N: message", or the message alone for line 0.
  std::string text() const;
};

// The record of `game`: its tags, its start position when that is not the
// start layout, and its whole move list, also the moves that could be redone.
// Tag values are written on one line: control characters become spaces and
// bytes that are not UTF-8 become '?'. Each move is followed by its glyph (an
// unknown one is left out) and its comment, in which '}' becomes ')' and bytes
// that are not UTF-8 become '?'.
std::string write_record(const Game& game, const RecordTags& tags);

// Reads a record. A missing Rule tag means `default_near_jump`; a missing
// Mode tag the mode of the Position, or 1v1. On success `out` holds the game
// at its last ply and `tags` its tags (the defaults for those not given). On
// a fault returns false, sets `error` and leaves `out` and `tags` untouched.
// Any bytes are safe to give.
bool read_record(std::string_view text, Game& out, RecordTags& tags, RecordError& error,
                 bool default_near_jump);

// Writes the record to `path` through a temporary file renamed over it, so
// the file holds the old record or the whole new one. False with `error`
// set (the old file kept) when it cannot be written.
bool save_record_file(const std::string& path, const Game& game, const RecordTags& tags, std::string& error);

// Reads a record file of at most MAX_RECORD_BYTES; as read_record otherwise.
bool load_record_file(const std::string& path, Game& out, RecordTags& tags, RecordError& error,
                      bool default_near_jump);

// The glyphs a record knows: "!", "?", "!!", "??", "!?", "?!".
bool is_move_glyph(std::string_view text);

// Names of results in the Result tag: result_text(), and back.
bool parse_result_text(std::string_view text, Result& result);

}  // namespace qingshi
