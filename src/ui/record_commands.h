// What the window's record commands read and write, apart from the window:
// positions pasted as text, the program's command line, and the player tags
// of a record (who sat at each seat).
#pragma once

#include <QCoreApplication>
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <string_view>

#include "board/cells.h"
#include "game/game.h"
#include "game/notation.h"
#include "game/record.h"
#include "ui/game_controller.h"

namespace qingshi::ui {

// Copy and paste use the position text of game/notation.h (position_text,
// parse_position_text), as qingshi-cli does.

// Starts `game` (its jump rule `near_jump`) from a pasted position:
// "<121 characters> <side>", the 121 characters alone or "start" / "start4"
// (both with side 2), blanks around it allowed. On bad text or pieces that
// make no game returns false, leaves `game` as it was and sets `message` to
// a sentence in the window's language that says what to do.
bool read_pasted_position(const QString& text, bool near_jump, Game& game, QString& message);

// A pasted text that is no position but reads as meant for a record: it
// has a tag, a comment, a move, a move number or a `#` line ('[', '{', '-',
// '~', '.' or '#'), none of which a position has.
bool looks_like_record(const QString& text);

// Why a record was refused, as a sentence in the window's language with its
// line, move and the text at fault, saying what to do.
QString record_error_text(const RecordError& error);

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

// The player tags (Red, Blue, Player3 .. Player6) say who sat at each seat:
// "玩家" for a person, "电脑 (初级)" for the computer at a 难度 level, and
// "电脑 (1500 ms)" at a custom think time. Records are data: these stay the
// same whatever the window's language. Reading, "电脑" or "电脑 (...)", and
// the English "Computer" or "Computer (...)", seat the computer (at the
// level or time it names, when it names one it knows); any other name seats
// a person, and "?" says nothing.
inline const char* COMPUTER_NAME = "电脑";
inline const char* COMPUTER_NAME_EN = "Computer";
inline const char* PERSON_NAME = "玩家";
// The Event of a game the window started.
inline const char* WINDOW_EVENT = "青石跳棋";

// The tag of player 1..6 in `tags`: Red, Blue, Player3 .. Player6; an
// empty text for a number that is no player.
const std::string& player_tag(const RecordTags& tags, int player);

std::string seat_tag(const Seat& seat);
// The seat a computer's tag names (its think time when the tag gives a
// level or a time, else the default seat's); nothing for a person's name.
std::optional<Seat> seat_of_tag(const std::string& tag);
// The seats of a record's game: `base` (of the game's mode) with the seat of
// each player of the mode as its tag names; a tag "?" or none keeps the
// seat, a computer tag that says no level keeps the seat's think time.
Seating seating_from_tags(const RecordTags& tags, const Seating& base);

// The tags of a game saved on `date` with `seating`. A game opened from a
// record keeps that record's Event, Site, Round and the names of people it
// gave (those not "?", at seats a person still holds); its Result tag is
// kept while `unchanged` (the moves are still the record's).
RecordTags tags_for_save(const Game& game, const Seating& seating, QDate date, const RecordTags* opened,
                         bool unchanged);

}  // namespace qingshi::ui
