#include "cli/position_arg.h"

#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "util/text.h"

namespace qingshi::cli {

std::optional<Board> parse_position(const std::string& text, std::string& error) {
  if (text == "start") return start_board(1);
  if (text == "start4") return start_board(2);
  if (text.size() != NUM_CELLS) {
    error = "position must be 'start', 'start4' or 121 characters 0-4, got " +
            std::to_string(text.size()) + " characters";
    return std::nullopt;
  }
  Board b{};
  for (int i = 0; i < NUM_CELLS; ++i) {
    char ch = text[i];
    if (ch < '0' || ch > '4') {
      error = "position character " + std::to_string(i + 1) + " is " + quoted_input(std::string_view(&ch, 1)) +
              ", expected 0-4";
      return std::nullopt;
    }
    b[i + 1] = static_cast<int8_t>(ch - '0');
  }
  return b;
}

std::optional<long long> parse_int(const std::string& text, long long lo, long long hi) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  long long v = std::strtoll(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || v < lo || v > hi) return std::nullopt;
  return v;
}

int game_mode_of(const Board& board) {
  for (int c = 1; c <= NUM_CELLS; ++c)
    if (board[c] >= 3) return 2;
  return 1;
}

}  // namespace qingshi::cli
