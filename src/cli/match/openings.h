// Where the games of a match start: positions from a file, random openings
// played from the start layout, or the start layout itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/game.h"

namespace qingshi::cli {

struct Opening {
  Game game;          // the opening's position, with the moves that led to it
  std::string label;  // "file.txt:12", "random 7", "start"
};

// Openings files longer than this are refused unread.
constexpr size_t MAX_OPENINGS_BYTES = size_t{4} << 20;

// Reads an openings file (a regular file of UTF-8 text, see read_text_file): one position a line, written as after the
// protocol's `position` word: `startpos [moves ...]`, `start4 [moves ...]`
// or `cells <121 characters> side S [moves ...]`. Blank lines and lines
// starting with '#' are skipped. Every position is checked by the game
// model under the rule; one that is refused, finished, or of another mode
// than `mode` fails the whole file with its line named in `error`.
bool read_openings(const std::string& path, int mode, bool near_jump, std::vector<Opening>& out,
                   std::string& error);

// The `index`-th random opening: `plies` uniformly random legal moves from
// the start layout of `mode`, from a generator seeded by (seed, index).
// An opening that ends the game is drawn again from the next seed.
Opening random_opening(int mode, bool near_jump, int plies, uint64_t seed, int index);

// The start layout of `mode`.
Opening start_opening(int mode, bool near_jump);

}  // namespace qingshi::cli
