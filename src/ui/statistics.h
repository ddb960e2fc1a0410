// Games won, lost and drawn, per mode and level, kept in the configuration
// folder. No Qt.
//
// The file is INI-like text, one section per mode and level:
//
//   [1v1 junior]
//   won=3
//   lost=5
//   drawn=1
//
// Modes and levels are short keys given by the window ("1v1", "2v2", "3p";
// "beginner", "novice", "junior", "intermediate", "advanced", "master",
// "custom"...): letters, digits and '_', '-', '.', '+'.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace qingshi::ui {

// The statistics file's name in the configuration folder.
inline constexpr const char* STATISTICS_FILE = "statistics.ini";

enum class Outcome { Won, Lost, Drawn };

// The level key of a computer seat: "beginner" below full skill (`skill` <
// 20), else the level whose think time is `think_ms` ("novice" 20 ms,
// "junior" 100, "intermediate" 500, "advanced" 2000, "master" 10000), else
// "custom".
std::string level_key(int think_ms, int skill);

struct Tally {
  int won = 0;
  int lost = 0;
  int drawn = 0;
  int played() const { return won + lost + drawn; }
  bool operator==(const Tally&) const = default;
};

// A mode and a level key.
using TallyKey = std::pair<std::string, std::string>;

class Statistics {
 public:
  // Counts one finished game. False, nothing counted, when a key is empty or
  // holds a character keys may not have.
  bool record(const std::string& mode, const std::string& level, Outcome outcome);
  // The tallies by mode, then level; only those with games.
  const std::map<TallyKey, Tally>& rows() const { return rows_; }
  Tally tally(const std::string& mode, const std::string& level) const;
  Tally total() const;
  void reset() { rows_.clear(); }
  bool empty() const { return rows_.empty(); }

  std::string to_text() const;
  // Reads the file's text. False, with `error` set and the statistics empty,
  // when the text is not a statistics file: a fault anywhere drops it all.
  bool from_text(std::string_view text, std::string& error);

  // Writes the file atomically (the old file is kept when that fails).
  bool save(const std::string& path, std::string& error) const;
  // Reads the file. A missing file gives empty statistics and true; a corrupt
  // or unreadable one gives empty statistics, false and `error`.
  bool load(const std::string& path, std::string& error);

  static bool valid_key(std::string_view key);

 private:
  std::map<TallyKey, Tally> rows_;
};

}  // namespace qingshi::ui
