/*
 * Writes and reads the resume file: seats_text and parse_seats convert seat lists to and from the
 * Seats value, and save_resume_file puts Seats and Ply lines in front of write_record's text and
 * writes the result atomically. load_resume_file reverses this: it reads a bounded prefix of the
 * file, blanks out the two extra tag lines so that read_record sees an ordinary record with
 * unchanged line numbers, then parses the seats, rebuilds the game, moves to the stored ply, and
 * checks that the players on the board and the seated players match. `out` is only written once
 * every step has succeeded.
 */
#include "ui/resume_store.h"

#include <array>
#include <charconv>
#include <filesystem>
#include <system_error>
#include <tuple>

#include "board/cells.h"
#include "util/atomic_file.h"

namespace qingshi::ui {

namespace {

// A resume file holds one record and two short tags.
constexpr size_t MAX_RESUME_BYTES = MAX_RECORD_BYTES + 4096;

// A whole decimal number in [low, high].
bool parse_int(std::string_view text, int low, int high, int& value) {
  // Nine digits at most always fit an int, so from_chars cannot report overflow for an accepted
  // length.
  if (text.empty() || text.size() > 9) return false;
  int v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The whole text must be used, so "14x" or "1 4" are refused; a leading '-' parses and is then
  // checked against `low`.
  if (ec != std::errc() || end != text.data() + text.size() || v < low || v > high) return false;
  value = v;
  return true;
}

// Always returns at least one part: an empty text gives one empty part, and "a,,b" gives an empty
// middle part.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(separator, start);
    parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

bool parse_seat(std::string_view entry, StoredSeat& seat, std::string& error) {
  const std::vector<std::string_view> fields = split(entry, ':');
  std::string quoted = "\"";
  quoted.append(entry).append("\"");
  // fields[0] always exists because split never returns an empty list; an empty entry fails here
  // as a non-number.
  if (!parse_int(fields[0], 1, MAX_SEAT_PLAYER, seat.player)) {
    error = "seat " + quoted + ": the player is not a number from 1 to " + std::to_string(MAX_SEAT_PLAYER);
    return false;
  }
  // A person's seat keeps think_ms 0 and skill FULL_SKILL from the StoredSeat defaults.
  if (fields.size() == 2 && fields[1] == "human") return true;
  if (fields.size() < 3 || fields.size() > 4 || fields[1] != "computer") {
    error = "seat " + quoted + ": expected P:human, P:computer:MS or P:computer:MS:SKILL";
    return false;
  }
  seat.computer = true;
  if (!parse_int(fields[2], 1, 3600000, seat.think_ms)) {
    error = "seat " + quoted + ": the think time is not a number of milliseconds from 1 to 3600000";
    return false;
  }
  // A three-field entry leaves skill at FULL_SKILL, matching seats_text, which leaves the skill
  // out at full strength.
  if (fields.size() == 4 && !parse_int(fields[3], 0, FULL_SKILL, seat.skill)) {
    error = "seat " + quoted + ": the skill is not a number from 0 to " + std::to_string(FULL_SKILL);
    return false;
  }
  return true;
}

// One of the resume file's own tag lines: `[Name "value"]`, with a value
// that needs no escapes.
bool own_tag(std::string_view line, std::string_view name, std::string_view& value) {
  std::string head = "[";
  head.append(name).append(" \"");
  // The prefix is matched before trimming, so a line with leading blanks is not taken as one of
  // these tags and stays in the record.
  if (line.substr(0, head.size()) != head) return false;
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
    line.remove_suffix(1);
  // Needs at least two characters after the head so that the closing "\"]" can be cut off; an
  // empty value such as `[Ply ""]` still passes here.
  if (line.size() < head.size() + 2 || line.substr(line.size() - 2) != "\"]") return false;
  value = line.substr(head.size(), line.size() - head.size() - 2);
  // Values with quotes or backslashes are refused, since this reader does not unescape them.
  return value.find('"') == std::string_view::npos && value.find('\\') == std::string_view::npos;
}

}  // namespace

std::string seats_text(const std::vector<StoredSeat>& seats) {
  std::string text;
  for (const StoredSeat& seat : seats) {
    if (!text.empty()) text += ',';
    text += std::to_string(seat.player);
    if (!seat.computer) {
      text += ":human";
      continue;
    }
    text += ":computer:" + std::to_string(seat.think_ms);
    // Full skill is left out, e.g. player 1 at 100 ms and full skill gives "1:computer:100", while
    // skill 5 gives "1:computer:100:5".
    if (seat.skill != FULL_SKILL) text += ':' + std::to_string(seat.skill);
  }
  return text;
}

bool parse_seats(std::string_view text, std::vector<StoredSeat>& seats, std::string& error) {
  if (text.empty()) {
    error = "no seats";
    return false;
  }
  std::vector<StoredSeat> result;
  std::array<bool, MAX_SEAT_PLAYER + 1> seen{};
  for (std::string_view entry : split(text, ',')) {
    StoredSeat seat;
    if (!parse_seat(entry, seat, error)) return false;
    // seat.player is already within 1..MAX_SEAT_PLAYER, so it can index `seen` directly.
    if (seen[static_cast<size_t>(seat.player)]) {
      error = "player " + std::to_string(seat.player) + " has two seats";
      return false;
    }
    seen[static_cast<size_t>(seat.player)] = true;
    result.push_back(seat);
  }
  // Assigned only after every entry has parsed, so a failure leaves `seats` as it was.
  seats = std::move(result);
  return true;
}

bool save_resume_file(const std::string& path, const Game& game, const RecordTags& tags,
                      const std::vector<StoredSeat>& seats, std::string& error) {
  // Ply is the game's current ply, which may be earlier than the end of its move list when the
  // game is in review.
  const std::string text = "[Seats \"" + seats_text(seats) + "\"]\n[Ply \"" + std::to_string(game.ply()) +
                           "\"]\n" + write_record(game, tags);
  return write_file_atomically(path, text, error);
}

ResumeLoad load_resume_file(const std::string& path, ResumedGame& out, std::string& error,
                            bool default_near_jump) {
  std::error_code ec;
  // Missing only when existence was actually checked; if the check itself failed, reading below
  // reports the error.
  if (!std::filesystem::exists(path, ec) && !ec) return ResumeLoad::Missing;
  std::string text;
  bool truncated = false;
  if (!read_file_prefix(path, MAX_RESUME_BYTES, text, truncated, error)) return ResumeLoad::Failed;
  // A prefix cut at the limit would be a damaged record, so it is refused rather than parsed.
  if (truncated) {
    error = "the file is too large for a game in progress";
    return ResumeLoad::Failed;
  }

  // Takes the Seats and Ply lines out of the tag section, leaving their line
  // breaks so that the record reader's line numbers stay those of the file.
  std::string_view seats_value;
  std::string_view ply_value;
  bool has_seats = false;
  bool has_ply = false;
  std::string record = text;
  for (size_t start = 0; start < record.size();) {
    size_t end = record.find('\n', start);
    if (end == std::string::npos) end = record.size();
    // Views `text`, not `record`, so the values kept below still hold the tag text after
    // `record`'s line is blanked.
    const std::string_view line = std::string_view(text).substr(start, end - start);
    const size_t first = line.find_first_not_of(" \t\r");
    // Blank lines inside the tag section are skipped; the scan stops at the first line whose first
    // non-blank character is not '['.
    if (first != std::string_view::npos && line[first] != '[') break;  // the moves begin
    std::string_view value;
    for (auto [name, found, slot] :
         {std::tuple{"Seats", &has_seats, &seats_value}, std::tuple{"Ply", &has_ply, &ply_value}}) {
      if (!own_tag(line, name, value)) continue;
      if (*found) {
        error = std::string("tag ") + name + " given twice";
        return ResumeLoad::Failed;
      }
      *found = true;
      *slot = value;
      // Overwrites the line with as many spaces as it had characters, keeping its newline, so
      // offsets in `record` stay equal to those in `text`.
      record.replace(start, end - start, end - start, ' ');
    }
    start = end + 1;
  }
  if (!has_seats) {
    error = "no Seats tag: not a game in progress";
    return ResumeLoad::Failed;
  }
  std::vector<StoredSeat> seats;
  if (!parse_seats(seats_value, seats, error)) return ResumeLoad::Failed;

  Game game;
  RecordTags tags;
  RecordError record_error;
  // `record` still holds the resume tag lines, blanked to spaces, before the record's own tags.
  if (!read_record(record, game, tags, record_error, default_near_jump)) {
    error = record_error.text();
    return ResumeLoad::Failed;
  }
  // Without a Ply tag the game is shown at its last move; a Ply value may go from 0 up to this
  // count.
  int ply = static_cast<int>(game.moves().size());
  if (has_ply && !parse_int(ply_value, 0, ply, ply)) {
    error = "the Ply tag is not a ply of the game (0 to " + std::to_string(game.moves().size()) + ")";
    return ResumeLoad::Failed;
  }
  game.go_to_ply(ply);

  // Every player with pieces on the board needs a seat, and every seat a
  // player on the board.
  std::array<bool, MAX_SEAT_PLAYER + 1> on_board{};
  // Reads the board at the resumed ply, after go_to_ply.
  for (int cell = 1; cell <= NUM_CELLS; ++cell) {
    const int owner = game.board()[static_cast<size_t>(cell)];
    if (owner >= 1 && owner <= MAX_SEAT_PLAYER) on_board[static_cast<size_t>(owner)] = true;
  }
  std::array<bool, MAX_SEAT_PLAYER + 1> seated{};
  for (const StoredSeat& seat : seats) seated[static_cast<size_t>(seat.player)] = true;
  for (int player = 1; player <= MAX_SEAT_PLAYER; ++player) {
    // Checked in both directions, e.g. seats for players 1 and 2 with pieces of players 1 and 4
    // fails at player 2.
    if (on_board[static_cast<size_t>(player)] != seated[static_cast<size_t>(player)]) {
      error = "the seats do not match the players of the game (player " + std::to_string(player) + ")";
      return ResumeLoad::Failed;
    }
  }

  // `out` is written only here, after all checks have passed.
  out.game = std::move(game);
  out.tags = std::move(tags);
  out.seats = std::move(seats);
  return ResumeLoad::Loaded;
}

}  // namespace qingshi::ui
