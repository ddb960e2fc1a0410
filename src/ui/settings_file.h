// MORV.INI: the four settings kept between runs, one "Key: number" line each.
//
// Reading follows scanf-like matching: the key must open the line exactly as
// written, the blank after the colon matches any run of white space (none
// included), and the number is unsigned decimal that also takes a sign, a
// negative value wrapping to its 32-bit two's complement.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qingshi {

constexpr uint32_t DEFAULT_THINK_TIME = 50;
constexpr uint32_t MAX_STORED_THINK_TIME = 3600000;  // one hour; larger values read back as the default

struct Settings {
  uint32_t think_time = DEFAULT_THINK_TIME;
  bool show_board_number = false;
  bool opp_time_think = false;
  bool edit_mode = false;
};

// Applies every matching line of `text` to `s`; other lines are ignored and a
// repeated key takes its last value.
void apply_settings_text(std::string_view text, Settings& s);

// The four lines as written to the file.
std::string settings_text(const Settings& s);

// Reads `path` into `s`; false (and `s` untouched) when it cannot be opened.
bool load_settings_file(const std::string& path, Settings& s);

// Writes `path`; false when it cannot be written.
bool save_settings_file(const std::string& path, const Settings& s);

// Where MORV.INI lives: in the program folder when that folder can be
// written, otherwise in the user's configuration folder. Both folders end
// with a path separator.
std::string settings_write_path(const std::string& program_folder, const std::string& config_folder);

// Where MORV.INI is read from: the write location when a file exists there,
// else the program folder's copy (an installed copy may ship one).
std::string settings_read_path(const std::string& program_folder, const std::string& config_folder);

// The think time typed into the input box: a signed 32-bit decimal at the
// start of the text (leading white space and a sign allowed, no digits give
// 0), kept as its unsigned 32-bit pattern.
uint32_t parse_think_time_input(std::string_view text);

}  // namespace qingshi
