#include "ui/settings_file.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>

namespace qingshi {

namespace {

constexpr size_t LINE_BUFFER = 120;  // a longer line is read in pieces of 119 characters

bool is_space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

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
  if (magnitude > std::numeric_limits<uint32_t>::max() && !negative) magnitude = std::numeric_limits<uint64_t>::max();
  uint64_t v = negative ? 0 - magnitude : magnitude;
  value = static_cast<uint32_t>(v);
  return true;
}

void apply_line(std::string_view line, Settings& s) {
  uint32_t v;
  if (match_key(line, "SearchTimeInMs:", v)) s.think_time = v <= MAX_STORED_THINK_TIME ? v : DEFAULT_THINK_TIME;
  if (match_key(line, "ShowBoardNumber:", v)) s.show_board_number = v != 0;
  if (match_key(line, "OppTimeThink:", v)) s.opp_time_think = v != 0;
  if (match_key(line, "EditMode:", v)) s.edit_mode = v != 0;
}

bool folder_writable(const std::string& folder) { return !folder.empty() && access(folder.c_str(), W_OK) == 0; }

bool file_exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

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
  char buf[160];
  std::snprintf(buf, sizeof buf, "SearchTimeInMs: %u\nShowBoardNumber: %u\nOppTimeThink: %u\nEditMode: %u\n",
                s.think_time, s.show_board_number ? 1u : 0u, s.opp_time_think ? 1u : 0u, s.edit_mode ? 1u : 0u);
  return buf;
}

bool load_settings_file(const std::string& path, Settings& s) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  apply_settings_text(text.str(), s);
  return true;
}

bool save_settings_file(const std::string& path, const Settings& s) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out << settings_text(s);
  out.close();
  return !out.fail();
}

std::string settings_write_path(const std::string& program_folder, const std::string& config_folder) {
  const std::string beside_program = program_folder + "MORV.INI";
  if (folder_writable(program_folder) && (!file_exists(beside_program) || access(beside_program.c_str(), W_OK) == 0))
    return beside_program;
  return config_folder + "MORV.INI";
}

std::string settings_read_path(const std::string& program_folder, const std::string& config_folder) {
  const std::string write_path = settings_write_path(program_folder, config_folder);
  return file_exists(write_path) ? write_path : program_folder + "MORV.INI";
}

uint32_t parse_think_time_input(std::string_view text) {
  size_t pos = 0;
  bool negative;
  uint64_t magnitude;
  if (!scan_decimal(text, pos, negative, magnitude)) return 0;
  constexpr uint64_t LIMIT = uint64_t{1} << 31;  // clamp to the signed 32-bit range
  int64_t v = negative ? -static_cast<int64_t>(std::min(magnitude, LIMIT))
                       : static_cast<int64_t>(std::min(magnitude, LIMIT - 1));
  return static_cast<uint32_t>(static_cast<int32_t>(v));
}

}  // namespace qingshi
