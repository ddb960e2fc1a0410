// What the window's record commands read from outside, apart from the
// window: positions pasted as text, the program's command line, and the tags
// a saved record gets. The commands themselves are the window's
// (record_commands.cpp: save, open, copy, paste, hint, move list).
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <string>
#include <string_view>

#include "board/cells.h"
#include "game/game.h"
#include "game/record.h"

namespace qingshi::ui {

// The position of `game` as qingshi-cli reads it: the 121 characters of its
// board, a space and the side to move ("1111...222 2").
std::string position_text(const Game& game);

// Reads a pasted position: "<121 characters> <side>", the 121 characters
// alone or "start" / "start4" (both with side 2). Whitespace around it is
// ignored. On bad input returns false, leaves `board` and `side` as they were
// and sets `error` to one line. Only the text is checked here;
// Game::set_position checks the pieces.
bool parse_position_text(std::string_view text, Board& board, int& side, std::string& error);

// What the program was started with: one game record to open at most.
struct StartArguments {
  QString file;  // empty for none
  bool help = false;
  QString error;  // one line, outside input quoted; empty when the arguments are good
};
// Reads the arguments Qt leaves (QCoreApplication::arguments(): its own
// options are gone; the first is the program). "--" ends the options.
StartArguments parse_start_arguments(const QStringList& args);
// The usage text of the program, several lines.
QString start_usage();

// The names a record gives the sides: the computer, or a person. Records
// are data: these stay the same whatever the window's language.
inline const char* COMPUTER_NAME = "电脑";
inline const char* PERSON_NAME = "玩家";
// The Event of a game the window started.
inline const char* WINDOW_EVENT = "青石跳棋";

// The tags of a game saved on `date`. `computer_plays[p]` says whether the
// computer plays player p (1..4). A game opened from a record keeps that
// record's Event, Site, Round and the names it gave (those not "?"); its
// Result tag is kept while `unchanged` (the moves are still the record's).
RecordTags tags_for_save(const Game& game, const bool (&computer_plays)[5], QDate date,
                         const RecordTags* opened, bool unchanged);

}  // namespace qingshi::ui
