/*
 * Builds the positions a match starts from. read_openings parses a text file one line at a time,
 * and the game model checks each line before it is kept. start_opening gives the bare start
 * layout. random_opening plays random legal moves from that layout and draws again when those
 * moves end the game.
 */
#include "cli/match/openings.h"

#include <string_view>

#include "cli/match/player.h"
#include "cli/protocol.h"
#include "util/atomic_file.h"
#include "util/text.h"

namespace qingshi::cli {

bool read_openings(const std::string& path, int mode, bool near_jump, std::vector<Opening>& out,
                   std::string& error) {
  std::string text, why;
  if (!read_text_file(path, MAX_OPENINGS_BYTES, text, why)) {
    error = "cannot read openings file: " + why;
    return false;
  }
  std::vector<Opening> openings;
  std::string_view rest = text;
  int number = 0;
  while (!rest.empty()) {
    const size_t nl = rest.find('\n');
    std::string_view line = rest.substr(0, nl);
    // When there is no newline left, the rest of the text is the last line. The line number also
    // counts blank and '#' lines, so an error names the line as it appears in the file.
    rest.remove_prefix(nl == std::string_view::npos ? rest.size() : nl + 1);
    ++number;
    // Dropping a trailing '\r' lets files with CRLF line ends parse the same as files with LF
    // ends.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::vector<std::string_view> words = split_words(line);
    if (words.empty() || words[0][0] == '#') continue;
    const std::string where = quoted_path(path) + " line " + std::to_string(number) + ": ";
    PositionSpec spec;
    Opening opening;
    if (!parse_position_spec(words, spec, error) || !build_game(spec, near_jump, opening.game, error, mode)) {
      error = where + error;
      return false;
    }
    // build_game is given `mode`, but the position's own mode is compared again, and a mismatch
    // fails the whole file.
    if (opening.game.mode() != mode) {
      error = where + "a " + mode_name(opening.game.mode()) + " position in a " + mode_name(mode) + " match";
      return false;
    }
    if (opening.game.over()) {
      error = where + "the game is already over (" + result_text(opening.game.result()) + ")";
      return false;
    }
    opening.label = valid_utf8(path) + ":" + std::to_string(number);
    openings.push_back(std::move(opening));
  }
  // The positions are gathered in a local vector and moved into `out` only on success, so `out` is
  // left unchanged on every failure.
  if (openings.empty()) {
    error = "openings file " + quoted_path(path) + " holds no position";
    return false;
  }
  out = std::move(openings);
  return true;
}

Opening start_opening(int mode, bool near_jump) {
  Opening o;
  o.game.set_near_jump(near_jump);
  o.game.new_game(mode);
  o.label = "start";
  return o;
}

Opening random_opening(int mode, bool near_jump, int plies, uint64_t seed, int index) {
  for (uint64_t attempt = 0;; ++attempt) {
    // Each attempt mixes the seed, index + 1 and the attempt number shifted into the high bits.
    // Openings of different indexes, and retries of one opening, therefore start from different
    // states.
    uint64_t rng = seed ^ (0xD1B54A32D192ED03ull * (static_cast<uint64_t>(index) + 1)) ^ (attempt << 48);
    next_random(rng);
    Opening o = start_opening(mode, near_jump);
    o.label = "random " + std::to_string(index + 1);
    bool ended = false;
    for (int k = 0; k < plies && !ended; ++k) {
      FromTo m = random_move(o.game, rng);
      // A `from` of 0 means the side has no legal move, so it passes.
      if (m.from == 0) o.game.pass();
      else o.game.play(m.from, m.to);
      ended = o.game.over();
    }
    // After attempt 1000 the opening is returned even if it ended the game, so the loop always
    // stops.
    if (!ended || attempt >= 1000) return o;
  }
}

}  // namespace qingshi::cli
