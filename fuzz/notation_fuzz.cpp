// The notation of moves and positions, and the text checks under every
// reader of outside input (quoting, UTF-8), on any bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "game/notation.h"
#include "util/text.h"

namespace {

using namespace qingshi;

// What a refusal says: one short line of valid UTF-8.
void check_message(const std::string& m) {
  FUZZ_CHECK(!m.empty(), "a refusal says why");
  FUZZ_CHECK(m.size() <= 400, "a refusal's message is short whatever the input");
  FUZZ_CHECK(is_valid_utf8(m), "a refusal's message is valid UTF-8");
  // Bytes are taken as unsigned so that UTF-8 bytes from 0x80 up pass the test; as plain char they
  // could be negative.
  for (const char ch : m) {
    const auto c = static_cast<unsigned char>(ch);
    FUZZ_CHECK(c >= 0x20 && c != 0x7F, "a refusal's message is one line without control characters");
  }
}

void check_move(std::string_view text, bool free_moves) {
  GameMove move;
  // 99 is no cell, so a refused parse that wrote into the move shows up as a changed from.
  move.from = 99;
  NotationFault fault;
  if (!parse_move(text, move, fault, free_moves)) {
    FUZZ_CHECK(fault.code != NotationError::None, "a refused move has a code");
    FUZZ_CHECK(move.from == 99, "a refused move leaves the move as it was");
    check_message(fault.message());
    return;
  }
  // free_moves decides whether MoveKind::Free may come back, and the entry point runs both
  // settings.
  FUZZ_CHECK(free_moves || move.kind != MoveKind::Free, "free moves only where they are taken");
  // A pass carries no start or path, so only other kinds are checked for cells.
  if (move.kind != MoveKind::Pass) {
    FUZZ_CHECK(move.from >= 1 && move.from <= NUM_CELLS, "the start is a cell");
    FUZZ_CHECK(!move.path.empty() && move.path.size() <= static_cast<size_t>(NUM_CELLS),
               "a path of 1 to 121 holes");
    for (int8_t c : move.path) FUZZ_CHECK(c >= 1 && c <= NUM_CELLS, "holes are cells");
  }
  GameMove again;
  NotationFault again_fault;
  // The writer and the reader must agree: the text of any accepted move parses, under the same
  // flag, to an equal move.
  FUZZ_CHECK(parse_move(move_text(move), again, again_fault, free_moves) && again == move,
             "a move's text reads back as the move");
}

void check_position(std::string_view text, int default_side) {
  // The 2v2 layout and side 9 (no player) are starting values that a refusal must leave untouched.
  Board board = start_board(MODE_2V2);
  int side = 9;
  NotationFault fault;
  if (!parse_position_text(text, board, side, fault, default_side)) {
    FUZZ_CHECK(fault.code != NotationError::None, "a refused position has a code");
    FUZZ_CHECK(board == start_board(MODE_2V2) && side == 9, "a refused position leaves board and side");
    check_message(fault.message());
    return;
  }
  FUZZ_CHECK(side >= 1 && side <= 6, "the side is a player");
  // All 128 entries are checked, so a parse that writes into 0 or 122..127 fails here.
  for (int c = 0; c < TABLE_SIZE; ++c)
    FUZZ_CHECK(c >= 1 && c <= NUM_CELLS ? board[c] >= 0 && board[c] <= 6 : board[c] == 0,
               "cells hold players 0 to 6, the rest nothing");
  Board again{};
  int again_side = 0;
  NotationFault again_fault;
  // The written text is read back with default_side left to its default, onto a zeroed board.
  FUZZ_CHECK(parse_position_text(position_text(board, side), again, again_side, again_fault) &&
                 again == board && again_side == side,
             "a position's text reads back as the position");
}

void check_text_helpers(std::string_view text) {
  const std::string quoted = quoted_input(text);
  FUZZ_CHECK(is_valid_utf8(quoted), "a quote is valid UTF-8");
  FUZZ_CHECK(quoted.size() <= QUOTE_LIMIT + 5, "a quote is cut to its limit (quotes and the ellipsis aside)");
  FUZZ_CHECK(quoted.find('\n') == std::string::npos, "a quote is one line");
  const std::string valid = valid_utf8(text);
  FUZZ_CHECK(is_valid_utf8(valid), "escaped text is valid UTF-8");
  // valid_utf8 must return the input unchanged exactly when the input is already valid.
  FUZZ_CHECK(is_valid_utf8(text) == (valid == text), "valid text is left as it is");
  std::string problem;
  int line = 0;
  const bool ok = check_utf8_text(text, problem, line);
  FUZZ_CHECK(!ok || (is_valid_utf8(text) && text.find('\0') == std::string_view::npos),
             "accepted text is UTF-8 without NUL bytes");
  FUZZ_CHECK(ok || (!problem.empty() && is_valid_utf8(problem) && line >= 1), "a refusal names the problem");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // The same bytes go through both free-move settings and both default sides, so every path of the
  // parsers sees each input.
  check_move(text, true);
  check_move(text, false);
  check_position(text, 0);
  check_position(text, 2);
  check_text_helpers(text);
  return 0;
}
