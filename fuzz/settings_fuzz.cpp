// The MORV.INI reader on any bytes, as read from the first 64 KiB of the file.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "fuzz_check.h"
#include "ui/settings_file.h"

namespace {

using qingshi::Settings;

bool same(const Settings& a, const Settings& b) {
  return a.think_time == b.think_time && a.show_board_number == b.show_board_number &&
         a.opp_time_think == b.opp_time_think && a.edit_mode == b.edit_mode;
}

// A bool's byte is 0 or 1; anything else would be an uninitialised or
// overwritten flag.
bool is_boolean(const bool& flag) {
  unsigned char byte;
  std::memcpy(&byte, &flag, 1);
  return byte <= 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  Settings s;
  qingshi::apply_settings_text(text, s);
  FUZZ_CHECK(s.think_time >= qingshi::MIN_STORED_THINK_TIME && s.think_time <= qingshi::MAX_STORED_THINK_TIME,
             "the think time read is within its bounds");
  FUZZ_CHECK(is_boolean(s.show_board_number) && is_boolean(s.opp_time_think) && is_boolean(s.edit_mode),
             "the flags are booleans");

  // Every field set by the text is set whatever it held before; every other
  // field keeps its value. Reading onto the opposite of the defaults tells
  // the two apart.
  const Settings other_start{1, true, true, true};
  Settings other = other_start;
  qingshi::apply_settings_text(text, other);
  FUZZ_CHECK(other.think_time == s.think_time ||
                 (s.think_time == Settings{}.think_time && other.think_time == other_start.think_time),
             "the think time is read the same from any start");
  FUZZ_CHECK(other.show_board_number == s.show_board_number || (!s.show_board_number && other.show_board_number),
             "ShowBoardNumber is read the same from any start");
  FUZZ_CHECK(other.opp_time_think == s.opp_time_think || (!s.opp_time_think && other.opp_time_think),
             "OppTimeThink is read the same from any start");
  FUZZ_CHECK(other.edit_mode == s.edit_mode || (!s.edit_mode && other.edit_mode),
             "EditMode is read the same from any start");

  // The last value of each key wins: reading the text again changes nothing.
  Settings twice = s;
  qingshi::apply_settings_text(text, twice);
  FUZZ_CHECK(same(twice, s), "reading the same text twice changes nothing");

  // What is written reads back the same, onto any start.
  Settings back = other_start;
  qingshi::apply_settings_text(qingshi::settings_text(s), back);
  FUZZ_CHECK(same(back, s), "settings_text reads back to the same settings");
  return 0;
}
