/*
 * Writes each finished match game as its own record file in one folder. open() makes sure the
 * folder exists and fixes the date once, so every record of the match carries it. write() fills
 * the tags for two-sided games and write_players() fills them per seat. Both hand off to save(),
 * which adds the result and an ending comment and writes the file atomically. Only the first
 * failed write is kept, and close() reports it.
 */
#include "cli/match/record_out.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "cli/match/match.h"
#include "game/record.h"
#include "util/atomic_file.h"
#include "util/text.h"

namespace qingshi::cli {

bool RecordOut::open(const std::string& dir, std::string& error) {
  // An existing path is not an error here; the stat below then checks that it really is a folder.
  if (mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) {
    error = "cannot create records folder " + quoted_input(dir) + ": " + std::strerror(errno);
    return false;
  }
  struct stat st{};
  if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    error = "records folder " + quoted_input(dir) + " is not a folder";
    return false;
  }
  dir_ = dir;
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char date[16];
  std::strftime(date, sizeof date, "%Y.%m.%d", &local);
  date_ = date;
  return true;
}

std::string RecordOut::file_of(const std::string& dir, int index) {
  char name[32];
  // Files are numbered from 1, so index 0 gives game-00001.qsg.
  std::snprintf(name, sizeof name, "game-%05d.qsg", index + 1);
  return dir + "/" + name;
}

void RecordOut::write(const GameOutcome& o, const MatchConfig& config, const std::string& first,
                      const std::string& second) {
  // dir_ is set only by a successful open(), so nothing is written before that.
  if (dir_.empty()) return;
  RecordTags tags;
  tags.event = "qingshi-cli match " + config.players[0].name + " vs " + config.players[1].name;
  tags.date = date_;
  tags.round = std::to_string(o.index + 1);
  if (o.game.mode() == MODE_2V2) {
    tags.red = tags.blue = first;  // team 1: players 1 and 2
    tags.player3 = tags.player4 = second;
  } else {
    tags.blue = first;
    tags.red = second;
  }
  save(o, tags);
}

void RecordOut::write_players(const GameOutcome& o, const std::string& event, const std::string (&names)[7]) {
  if (dir_.empty()) return;
  RecordTags tags;
  tags.event = event;
  tags.date = date_;
  tags.round = std::to_string(o.index + 1);
  // Slot 0 is unused, so names[p] and tag_of[p] both line up with player p for p from 1 to 6.
  std::string* tag_of[7] = {nullptr, &tags.red, &tags.blue, &tags.player3, &tags.player4, &tags.player5, &tags.player6};
  for (int p = 1; p <= 6; ++p)
    if (!names[p].empty()) *tag_of[p] = names[p];
  save(o, tags);
}

void RecordOut::save(const GameOutcome& o, RecordTags& tags) {
  // The outcome's own result text is used only when the moves reached no result, as in an
  // adjudication or a forfeit.
  if (o.game.result() == Result::None) tags.result = o.result;
  std::string text = write_record(o.game, tags);
  // How it ended, as a comment; braces in it would end the comment early.
  // Quoted input in it is short and escaped already; the rest (names) is
  // made valid UTF-8 so the record reads back.
  std::string reason = valid_utf8("ending: " + std::string(ending_name(o.ending)) + ", " + o.reason);
  // Braces are swapped for parentheses because a brace would close the comment before its end.
  for (char& ch : reason)
    if (ch == '{' || ch == '}') ch = ch == '{' ? '(' : ')';
  text += "{" + reason + "}\n";
  std::string error;
  // Only the first error is kept; later games are still written.
  if (!write_file_atomically(file_of(dir_, o.index), text, error) && failure_.empty()) failure_ = error;
}

bool RecordOut::close(std::string& error) {
  if (failure_.empty()) return true;
  error = "writing a game record failed: " + failure_;
  return false;
}

}  // namespace qingshi::cli
