// The POSITION argument of qingshi-cli on any bytes.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "board/cells.h"
#include "cli/position_arg.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qingshi;
  const std::string text(reinterpret_cast<const char*>(data), size);
  // A sentinel that a refusal must replace and an acceptance must leave as it is.
  const std::string untouched = "(no error)";
  std::string error = untouched;
  const std::optional<Board> board = cli::parse_position(text, error);

  if (!board) {
    FUZZ_CHECK(!error.empty() && error != untouched, "a refused position says why");
    for (const char ch : error) {
      const auto c = static_cast<unsigned char>(ch);
      FUZZ_CHECK(c >= 0x20 && c != 0x7F, "the error is one line without control characters");
    }
    return 0;
  }

  FUZZ_CHECK(error == untouched, "an accepted position leaves the error as it was");
  std::string written;
  // Cells 1..121 are written as one digit each ('0' plus the player), giving the 121-character
  // form; the other entries must be 0.
  for (int c = 0; c < TABLE_SIZE; ++c) {
    if (c >= 1 && c <= NUM_CELLS) {
      FUZZ_CHECK((*board)[c] >= 0 && (*board)[c] <= 6, "a cell holds player 0 to 6");
      written += static_cast<char>('0' + (*board)[c]);
    } else {
      FUZZ_CHECK((*board)[c] == 0, "only cells 1 to 121 hold pieces");
    }
  }
  FUZZ_CHECK(written.size() == static_cast<size_t>(NUM_CELLS), "121 characters are written");
  // start and start4 stand for start_board(1) and start_board(2). Any other accepted text must
  // already be the digit string, so it matches written byte for byte.
  if (text == "start" || text == "start4") {
    FUZZ_CHECK(*board == start_board(text == "start" ? 1 : 2), "a named layout is the start layout");
  } else {
    FUZZ_CHECK(written == text, "an accepted position writes back as the text read");
  }
  std::string again_error = untouched;
  // Parsing the written digits again must give the same board and still leave the error untouched.
  const std::optional<Board> again = cli::parse_position(written, again_error);
  FUZZ_CHECK(again && *again == *board && again_error == untouched, "the written text reads back the same");
  return 0;
}
