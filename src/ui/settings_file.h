// MORV.INI: the settings kept between runs, one "Key: number" line each.
//
// Reading follows scanf-like matching: the key must open the line exactly as
// written, the blank after the colon matches any run of white space (none
// included), and the number is unsigned decimal that also takes a sign, a
// negative value wrapping to its 32-bit two's complement.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/skill.h"  // MAX_SKILL: full strength

namespace qingshi {

constexpr uint32_t DEFAULT_THINK_TIME = 100;  // the level 初级
// Think times in ms: the box takes these and a stored value outside them
// reads back as the default.
constexpr uint32_t MIN_STORED_THINK_TIME = 1;
constexpr uint32_t MAX_STORED_THINK_TIME = 3600000;  // one hour

struct Settings {
  uint32_t think_time = DEFAULT_THINK_TIME;
  bool show_board_number = false;
  bool opp_time_think = false;
  bool edit_mode = false;
  bool near_jump = false;      // the jump rule of new games
  uint32_t skill = MAX_SKILL;  // the computer's skill, 0..MAX_SKILL; above reads as MAX_SKILL
};

// Applies every matching line of `text` to `s`; other lines are ignored and a
// repeated key takes its last value.
void apply_settings_text(std::string_view text, Settings& s);

// The lines as written to the file.
std::string settings_text(const Settings& s);

// Reading stops after this many bytes: the four lines need a few dozen.
constexpr size_t MAX_SETTINGS_FILE_BYTES = 64 * 1024;

// Reads the first MAX_SETTINGS_FILE_BYTES of `path` into `s`; false (and `s`
// untouched) when it is missing, unreadable or not a regular file (a
// directory, a pipe, a device).
bool load_settings_file(const std::string& path, Settings& s);

// Writes `path` through a temporary file renamed over it, so that it holds
// either its old contents or all its lines. False when it cannot be
// written; `error`, when given, then says why.
bool save_settings_file(const std::string& path, const Settings& s, std::string* error = nullptr);

// Where MORV.INI lives: in the program folder when that folder can be
// written and nothing unwritable (a read-only file, a directory, a pipe) is
// in the way there, otherwise in the user's configuration folder. Both
// folders end with a path separator.
std::string settings_write_path(const std::string& program_folder, const std::string& config_folder);

// Where MORV.INI is read from: the write location when a regular file exists
// there, else the program folder's copy (an installed copy may ship one).
std::string settings_read_path(const std::string& program_folder, const std::string& config_folder);

// What a save did, for the window's status bar.
struct SaveOutcome {
  bool ok = false;      // the settings are on disk
  std::string path;     // the file written; empty when nothing was
  std::string message;  // one line for the status bar; empty when the save went as usual
};

// Saves the settings where settings_write_path says. When that fails the
// old file stays as it was and the configuration folder (created when
// missing) takes them instead, as it does for an unwritable program folder;
// the message then says what happened. When nothing can be written the
// message starts "设置无法保存: ".
SaveOutcome save_settings(const std::string& program_folder, const std::string& config_folder,
                          const Settings& s);

// The think time typed into the input box: a whole number of milliseconds
// from MIN_STORED_THINK_TIME to MAX_STORED_THINK_TIME, with blanks allowed
// around it and a sign before it. `ms` holds the value when `error` is None.
enum class ThinkTimeError { None, Empty, NotWholeNumber, OutOfRange };
struct ThinkTimeInput {
  ThinkTimeError error = ThinkTimeError::Empty;
  uint32_t ms = 0;
};
ThinkTimeInput parse_think_time_input(std::string_view text);

}  // namespace qingshi
