/*
 * Helpers for reading command arguments. They read a position as "start" or as board text, an
 * integer within bounds and a mode name. They also find the mode a board's pieces fit and give the
 * text of the player numbers a mode allows.
 */
#include "cli/position_arg.h"

#include <cerrno>
#include <cstdlib>

#include "game/game.h"
#include "game/notation.h"
#include "util/text.h"

namespace qingshi::cli {

std::optional<Board> parse_position(const std::string& text, std::string& error, int mode) {
  // "start" needs a valid mode; otherwise the text is parsed as board text like any other.
  if (text == "start" && is_mode(mode)) return start_board(mode);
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
  unsigned present = 0;
  // Bit p is set for each player p from 1 to 6 that has a piece on the board.
  for (int c = 1; c <= NUM_CELLS; ++c)
    if (board[c] >= 1 && board[c] <= 6) present |= 1u << board[c];
  // The first mode whose players cover every piece present wins, so an empty board gives MODE_1V1
  // and 4p is never returned.
  for (int mode : {MODE_1V1, MODE_2V2, MODE_3P, MODE_6P})
    if ((present & ~mode_players(mode)) == 0) return mode;
  return MODE_6P;
}

int parse_mode_option(const std::string& value, std::string& error) {
  const int mode = parse_mode(value);
  if (mode == 0) error = "mode must be 1v1, 2v2, 3p, 4p or 6p, got " + quoted_input(value);
  return mode;
}

std::string players_text(int mode) {
  switch (mode) {
    case MODE_1V1:
      return "1 or 2";
    case MODE_2V2:
    case MODE_4P:
      return "1 to 4";
    case MODE_3P:
      return "2, 3 or 6";
    default:
      return "1 to 6";
  }
}

}  // namespace qingshi::cli
