#include "ui/settings_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>

#include "util/atomic_file.h"
#include "util/text.h"

namespace qingshi {

namespace {

constexpr size_t LINE_BUFFER = 120;  // a longer line is read in pieces of 119 characters

bool is_space(char c) {
  return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// Scans optional white space, an optional sign and at least one digit from
// `text` at `pos`. The magnitude saturates like strtoul; a minus sign negates
// it in unsigned arithmetic. Returns false when there are no digits.
bool scan_decimal(std::string_view text, size_t& pos, bool& negative, uint64_t& magnitude) {
  while (pos < text.size() && is_space(text[pos])) ++pos;
  negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
  size_t first_digit = pos;
  magnitude = 0;
  constexpr uint64_t SATURATED = std::numeric_limits<uint64_t>::max();
  while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
    unsigned digit = static_cast<unsigned>(text[pos++] - '0');
    magnitude = magnitude > (SATURATED - digit) / 10 ? SATURATED : magnitude * 10 + digit;
  }
  return pos > first_digit;
}

// Matches "KEY: %u" at the start of `line`.
bool match_key(std::string_view line, std::string_view key, uint32_t& value) {
  if (line.substr(0, key.size()) != key) return false;
  size_t pos = key.size();
  bool negative;
  uint64_t magnitude;
  if (!scan_decimal(line, pos, negative, magnitude)) return false;
  // %u keeps the low 32 bits of the (possibly negated) unsigned long value.
  if (magnitude > std::numeric_limits<uint32_t>::max() && !negative)
    magnitude = std::numeric_limits<uint64_t>::max();
  uint64_t v = negative ? 0 - magnitude : magnitude;
  value = static_cast<uint32_t>(v);
  return true;
}

void apply_line(std::string_view line, Settings& s) {
  uint32_t v;
  if (match_key(line, "SearchTimeInMs:", v))
    s.think_time = v >= MIN_STORED_THINK_TIME && v <= MAX_STORED_THINK_TIME ? v : DEFAULT_THINK_TIME;
  if (match_key(line, "ShowBoardNumber:", v)) s.show_board_number = v != 0;
  if (match_key(line, "OppTimeThink:", v)) s.opp_time_think = v != 0;
  if (match_key(line, "EditMode:", v)) s.edit_mode = v != 0;
  if (match_key(line, "NearJump:", v)) s.near_jump = v != 0;
  if (match_key(line, "Skill:", v)) s.skill = v <= uint32_t{MAX_SKILL} ? v : uint32_t{MAX_SKILL};
}

constexpr const char* FILE_NAME = "MORV.INI";

bool folder_writable(const std::string& folder) {
  return !folder.empty() && access(folder.c_str(), W_OK) == 0;
}

bool is_regular_file(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Why `path` cannot be replaced: something other than a file is there, or a
// file that may not be written (read-only, immutable). Empty when nothing is
// in the way.
std::string obstacle(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0)
    return errno == ENOENT ? "" : "cannot examine " + path + ": " + std::strerror(errno);
  if (!S_ISREG(st.st_mode)) return path + " is not a regular file";
  if (access(path.c_str(), W_OK) != 0) return "cannot write " + path + ": " + std::strerror(errno);
  return "";
}

// Control characters and bytes that are not UTF-8 (from folder names, say)
// escaped, so that a status-bar message stays on one line of valid UTF-8.
std::string one_line(std::string_view text) {
  std::string out;
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F) {
      const std::string quoted = quoted_input(std::string_view(&ch, 1));
      out += quoted.substr(1, quoted.size() - 2);
    } else {
      out += ch;
    }
  }
  return valid_utf8(out);
}

}  // namespace

void apply_settings_text(std::string_view text, Settings& s) {
  // Pieces as a line reader with a 120-character buffer returns them: up to
  // and including a newline, at most 119 characters each.
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = pos;
    while (end < text.size() && end - pos < LINE_BUFFER - 1 && text[end] != '\n') ++end;
    if (end < text.size() && text[end] == '\n' && end - pos < LINE_BUFFER - 1) ++end;
    apply_line(text.substr(pos, end - pos), s);
    pos = end;
  }
}

std::string settings_text(const Settings& s) {
  char buf[200];
  std::snprintf(
      buf, sizeof buf,
      "SearchTimeInMs: %u\nShowBoardNumber: %u\nOppTimeThink: %u\nEditMode: %u\nNearJump: %u\nSkill: %u\n",
      s.think_time, s.show_board_number ? 1u : 0u, s.opp_time_think ? 1u : 0u, s.edit_mode ? 1u : 0u,
      s.near_jump ? 1u : 0u, s.skill);
  return buf;
}

bool load_settings_file(const std::string& path, Settings& s) {
  // Only a regular file is opened: a directory reads as nothing, and a pipe
  // or a device could block or never end.
  if (!is_regular_file(path)) return false;
  std::string text, error;
  bool truncated = false;
  if (!read_file_prefix(path, MAX_SETTINGS_FILE_BYTES, text, truncated, error)) return false;
  apply_settings_text(text, s);
  return true;
}

bool save_settings_file(const std::string& path, const Settings& s, std::string* error) {
  std::string why;
  const bool ok = write_file_atomically(path, settings_text(s), why);
  if (!ok && error) *error = why;
  return ok;
}

std::string settings_write_path(const std::string& program_folder, const std::string& config_folder) {
  const std::string beside_program = program_folder + FILE_NAME;
  if (folder_writable(program_folder) && obstacle(beside_program).empty()) return beside_program;
  return config_folder + FILE_NAME;
}

std::string settings_read_path(const std::string& program_folder, const std::string& config_folder) {
  const std::string write_path = settings_write_path(program_folder, config_folder);
  return is_regular_file(write_path) ? write_path : program_folder + FILE_NAME;
}

SaveOutcome save_settings(const std::string& program_folder, const std::string& config_folder,
                          const Settings& s) {
  const std::string text = settings_text(s);
  const std::string beside_program = program_folder + FILE_NAME;
  // Why the program folder's copy was not written, when that folder could
  // take it; an unwritable program folder (an installed copy) is no news.
  std::string problem;
  if (folder_writable(program_folder)) {
    problem = obstacle(beside_program);
    if (problem.empty() && write_file_atomically(beside_program, text, problem))
      return {true, beside_program, ""};
  }
  const std::string in_config = config_folder + FILE_NAME;
  std::string error;
  if (config_folder.empty()) {
    error = "no configuration folder";
  } else {
    std::string folder = config_folder;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    std::error_code ignored;  // a folder that cannot be made shows in the write's error
    std::filesystem::create_directories(folder, ignored);
    if (write_file_atomically(in_config, text, error))
      return {true, in_config,
              problem.empty() ? "" : one_line("设置已改存到 " + in_config + " (" + problem + ")")};
  }
  return {false, "", one_line("设置无法保存: " + (problem.empty() ? error : problem + "; " + error))};
}

ThinkTimeInput parse_think_time_input(std::string_view text) {
  size_t first = 0, last = text.size();
  while (first < last && is_space(text[first])) ++first;
  while (last > first && is_space(text[last - 1])) --last;
  if (first == last) return {ThinkTimeError::Empty, 0};
  const std::string_view number = text.substr(first, last - first);
  size_t pos = 0;
  bool negative;
  uint64_t magnitude;
  // Digits, after at most one sign, to the very end: no spaces inside, no
  // decimals, no units.
  if (!scan_decimal(number, pos, negative, magnitude) || pos != number.size())
    return {ThinkTimeError::NotWholeNumber, 0};
  if (negative || magnitude < MIN_STORED_THINK_TIME || magnitude > MAX_STORED_THINK_TIME)
    return {ThinkTimeError::OutOfRange, 0};
  return {ThinkTimeError::None, static_cast<uint32_t>(magnitude)};
}

}  // namespace qingshi
