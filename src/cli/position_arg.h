// Command-line arguments shared by the qingshi-cli commands.
#pragma once

#include <optional>
#include <string>

#include "board/cells.h"

namespace qingshi::cli {

// POSITION is "start" (the start layout of `mode`, 1v1 by default),
// "start4" (2v2 start layout) or 121 characters '0'..'6', the contents of
// cells 1..121. On bad input returns nothing and sets `error` to a one-line
// description.
std::optional<Board> parse_position(const std::string& text, std::string& error, int mode = 0);

// An integer in [lo, hi]; nothing when the text is not one.
std::optional<long long> parse_int(const std::string& text, long long lo, long long hi);

// The mode of the players on the board: 1v1 (players 1 and 2, or fewer),
// 2v2 (1 to 4), 3p (2, 3 and 6) or 6p; else the smallest mode holding them.
int game_mode_of(const Board& board);

// `--mode M`: the mode, or 0 with `error` set.
int parse_mode_option(const std::string& value, std::string& error);

// The players of `mode` for messages: "1 or 2", "1 to 4", "2, 3 or 6", "1 to 6".
std::string players_text(int mode);

}  // namespace qingshi::cli
