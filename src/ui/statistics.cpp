/*
 * Counts won, lost and drawn games per pair of mode and level in an ordered map. record adds to it
 * and tally and total read it. to_text writes the map as "[mode level]" sections of name=count
 * lines, and from_text reads that text back with strict checks. load and save move the text to and
 * from a file. Counts stay within 0..MAX_COUNT both when added and when parsed.
 */
#include "ui/statistics.h"

#include <charconv>
#include <filesystem>
#include <system_error>

#include "util/atomic_file.h"

namespace qingshi::ui {

namespace {

// A file longer than this is refused, not read in part.
constexpr size_t MAX_STATISTICS_BYTES = 1 << 20;
constexpr int MAX_COUNT = 1000000000;
constexpr size_t MAX_KEY_LENGTH = 32;

// Strips only space, tab and CR, so files with CRLF line ends parse. An all-blank line gives an
// empty view.
std::string_view trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// The length check bounds the text before parsing. from_chars takes a minus but no plus, and v < 0
// rejects the minus. "1000000001" fits in 10 characters but exceeds MAX_COUNT, so it is refused.
// On failure `value` is left unchanged.
bool parse_count(std::string_view text, int& value) {
  if (text.empty() || text.size() > 10) return false;
  int v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || v < 0 || v > MAX_COUNT) return false;
  value = v;
  return true;
}

// Saturates at MAX_COUNT, so any count written by to_text parses back.
void add_one(int& count) {
  if (count < MAX_COUNT) ++count;
}

}  // namespace

// Any skill below 20 gives "beginner" whatever the time. At skill 20 only the exact listed times
// have names: (500, 20) gives "intermediate" and (300, 20) gives "custom".
std::string level_key(int think_ms, int skill) {
  if (skill < 20) return "beginner";
  switch (think_ms) {
    case 20:
      return "novice";
    case 100:
      return "junior";
    case 500:
      return "intermediate";
    case 2000:
      return "advanced";
    case 10000:
      return "master";
    default:
      return "custom";
  }
}

// Space, brackets, '=' and '#' are excluded, so a key survives the section header "[mode level]",
// which is split at its first space.
bool Statistics::valid_key(std::string_view key) {
  if (key.empty() || key.size() > MAX_KEY_LENGTH) return false;
  for (const char c : key) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                    c == '-' || c == '.' || c == '+';
    if (!ok) return false;
  }
  return true;
}

bool Statistics::record(const std::string& mode, const std::string& level, Outcome outcome) {
  if (!valid_key(mode) || !valid_key(level)) return false;
  // operator[] creates a zero row for a new pair before the count is added.
  Tally& t = rows_[{mode, level}];
  switch (outcome) {
    case Outcome::Won:
      add_one(t.won);
      break;
    case Outcome::Lost:
      add_one(t.lost);
      break;
    case Outcome::Drawn:
      add_one(t.drawn);
      break;
  }
  return true;
}

Tally Statistics::tally(const std::string& mode, const std::string& level) const {
  const auto it = rows_.find({mode, level});
  // A missing pair reads as all zeros and adds no row.
  return it == rows_.end() ? Tally{} : it->second;
}

Tally Statistics::total() const {
  Tally sum;
  for (const auto& [key, t] : rows_) {
    sum.won += t.won;
    sum.lost += t.lost;
    sum.drawn += t.drawn;
  }
  return sum;
}

std::string Statistics::to_text() const {
  std::string text = "# Qingshi Checkers: games won, lost and drawn by mode and level\n";
  for (const auto& [key, t] : rows_) {
    text += "\n[" + key.first + ' ' + key.second + "]\n";
    text += "won=" + std::to_string(t.won) + '\n';
    text += "lost=" + std::to_string(t.lost) + '\n';
    text += "drawn=" + std::to_string(t.drawn) + '\n';
  }
  return text;
}

// rows_ is emptied first and filled only at the end, so after any failure the object holds no
// rows. The error reads "line N: message".
bool Statistics::from_text(std::string_view text, std::string& error) {
  rows_.clear();
  std::map<TallyKey, Tally> rows;
  Tally* current = nullptr;
  int line_number = 0;
  const auto fail = [&](const std::string& message) {
    error = "line " + std::to_string(line_number) + ": " + message;
    return false;
  };
  size_t start = 0;
  // Using <= processes a last line with no newline. Text ending in '\n' gives one final empty
  // line, after which start passes the size.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    ++line_number;
    const std::string_view line = trimmed(text.substr(start, end - start));
    start = end + 1;
    if (line.empty() || line[0] == '#') continue;
    if (line.front() == '[') {
      if (line.back() != ']') return fail("a section not closed by ']'");
      const std::string_view inside = line.substr(1, line.size() - 2);
      // The mode ends at the first space; any further spaces stay in the level, and valid_key then
      // rejects them.
      const size_t space = inside.find(' ');
      if (space == std::string_view::npos) return fail("a section without a mode and a level");
      const std::string mode(inside.substr(0, space));
      const std::string level(inside.substr(space + 1));
      if (!valid_key(mode) || !valid_key(level)) return fail("a mode or level that is not a key");
      const auto [it, added] = rows.try_emplace({mode, level});
      if (!added) return fail("the section [" + mode + ' ' + level + "] given twice");
      current = &it->second;
      continue;
    }
    // A line without '=' is reported as such even before any section.
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) return fail("expected name=count");
    if (current == nullptr) return fail("a count before any section");
    const std::string_view name = trimmed(line.substr(0, equals));
    int value = 0;
    if (!parse_count(trimmed(line.substr(equals + 1)), value))
      return fail("a count that is not a whole number");
    // A name repeated within a section keeps its last value, and names not given stay 0.
    if (name == "won")
      current->won = value;
    else if (name == "lost")
      current->lost = value;
    else if (name == "drawn")
      current->drawn = value;
    else
      return fail("unknown count \"" + std::string(name) + "\"");
  }
  // Sections whose played() is zero are not kept, so a section of zero counts does not survive a
  // load.
  std::erase_if(rows, [](const auto& row) { return row.second.played() == 0; });
  rows_ = std::move(rows);
  return true;
}

bool Statistics::save(const std::string& path, std::string& error) const {
  return write_file_atomically(path, to_text(), error);
}

bool Statistics::load(const std::string& path, std::string& error) {
  rows_.clear();
  std::error_code ec;
  // A missing file is no error: the statistics are just empty. When existence cannot be checked,
  // ec is set and the read reports the problem.
  if (!std::filesystem::exists(path, ec) && !ec) return true;
  std::string text;
  bool truncated = false;
  if (!read_file_prefix(path, MAX_STATISTICS_BYTES, text, truncated, error)) return false;
  // A capped read succeeds but is still refused, so a partial text never becomes the statistics.
  if (truncated) {
    error = "the file is too large for statistics";
    return false;
  }
  return from_text(text, error);
}

}  // namespace qingshi::ui
