// The game in progress, kept in the configuration folder when the program
// quits and resumed at the next start. No Qt.
//
// The resume file is a game record (game/record.h) with two tags of its own
// in front of the record's tags:
//
//   [Seats "2:human,1:computer:100"]
//   [Ply "14"]
//   [Event "?"]
//   ...
//
// Seats lists who plays each player, comma-separated, one entry per player:
// `P:human` for a person, `P:computer:MS` for the computer thinking MS
// milliseconds a move, `P:computer:MS:SKILL` when its skill is below full
// strength (SKILL 0..19; 20, full strength, is left out). P is the player
// number, 1..6, each at most once. Ply is the ply shown when the game was
// kept, so a game left in review comes back at the same move. The loader
// takes both tags out before the record reader sees the rest.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game/game.h"
#include "game/record.h"

namespace qingshi::ui {

// The resume file's name in the configuration folder.
inline constexpr const char* RESUME_FILE = "resume.qsg";

inline constexpr int FULL_SKILL = 20;
inline constexpr int MAX_SEAT_PLAYER = 6;

// Who plays one player of the game.
struct StoredSeat {
  int player = 0;          // 1..MAX_SEAT_PLAYER
  bool computer = false;   // false: a person
  int think_ms = 0;        // the computer's time a move; 0 for a person
  int skill = FULL_SKILL;  // the computer's skill, 0..FULL_SKILL
  bool operator==(const StoredSeat&) const = default;
};

// The Seats tag's value for `seats`, in their order.
std::string seats_text(const std::vector<StoredSeat>& seats);
// Reads a Seats value; false with `error` set (and `seats` untouched) when
// an entry is malformed, a number is out of range or a player appears twice.
bool parse_seats(std::string_view text, std::vector<StoredSeat>& seats, std::string& error);

// A game read back from a resume file.
struct ResumedGame {
  Game game;  // at the ply that was shown
  RecordTags tags;
  std::vector<StoredSeat> seats;
};

enum class ResumeLoad {
  Missing,  // no resume file: nothing to resume
  Loaded,   // `out` holds the game
  Failed,   // the file is there but unreadable or corrupt; `error` says why
};

// Writes `game` (its whole move list, also the moves that could be redone,
// and its current ply) with `tags` and `seats` to `path` through a temporary
// file renamed over it. False with `error` set, the old file kept, when it
// cannot be written.
bool save_resume_file(const std::string& path, const Game& game, const RecordTags& tags,
                      const std::vector<StoredSeat>& seats, std::string& error);

// Reads a resume file. A missing Rule tag means `default_near_jump`. On
// Failed, `out` is untouched and `error` holds a one-line reason.
ResumeLoad load_resume_file(const std::string& path, ResumedGame& out, std::string& error,
                            bool default_near_jump);

}  // namespace qingshi::ui
