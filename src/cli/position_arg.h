// Command-line arguments shared by the qingshi-cli commands.
#pragma once

#include <optional>
#include <string>

#include "board/cells.h"

namespace qingshi::cli {

// POSITION is "start" (1v1 start layout), "start4" (2v2 start layout) or 121
// characters '0'..'4', the contents of cells 1..121. On bad input returns
// nothing and sets `error` to a one-line description.
std::optional<Board> parse_position(const std::string& text, std::string& error);

// An integer in [lo, hi]; nothing when the text is not one.
std::optional<long long> parse_int(const std::string& text, long long lo, long long hi);

// 2 when the board holds pieces of players 3 or 4, else 1.
int game_mode_of(const Board& board);

}  // namespace qingshi::cli
