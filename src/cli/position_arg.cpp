#include "cli/position_arg.h"

#include <cerrno>
#include <cstdlib>

#include "game/notation.h"

namespace qingshi::cli {

std::optional<Board> parse_position(const std::string& text, std::string& error) {
  Board b{};
  if (!parse_board_text(text, b, error)) return std::nullopt;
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
