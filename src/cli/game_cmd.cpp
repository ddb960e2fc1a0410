// qingshi-cli game [--near] [FILE]
#include <cstdio>

#include "cli/commands.h"
#include "game/notation.h"
#include "game/record.h"
#include "util/text.h"

namespace qingshi::cli {

namespace {

// Standard input, at most `limit` bytes; false when there is more.
bool read_stdin(size_t limit, std::string& text) {
  // Replays a game record and prints its result, ply count, side to move and final position on one
  // line. The record comes from the named file, or from standard input when no file or "-" is
  // given, with input capped at MAX_RECORD_BYTES. read_stdin reads in 64 KiB chunks. read_record
  // or load_record_file then fills the game and tags, receiving the `--near` choice.
  text.clear();
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, stdin)) > 0) {
    // The limit is tested before appending, so the text never grows past it, and input of exactly
    // `limit` bytes is accepted.
    if (text.size() + n > limit) return false;
    text.append(buf, n);
  }
  return true;
}

}  // namespace

int run_game(const Args& args) {
  bool near_jump = false;
  std::vector<std::string> files;
  for (const std::string& a : args) {
    if (a == "--near")
      near_jump = true;
    else if (a.size() > 1 && a[0] == '-' && a[1] == '-')
      return usage_error("unknown option " + quoted_input(a));
    else
      files.push_back(a);
  }
  if (files.size() > 1) return usage_error("game takes at most one FILE");

  Game game;
  RecordTags tags;
  RecordError error;
  bool ok;
  if (files.empty() || files[0] == "-") {
    std::string text;
    if (!read_stdin(MAX_RECORD_BYTES, text))
      return usage_error("the record on standard input is larger than " + std::to_string(MAX_RECORD_BYTES >> 20) +
                         " MiB");
    ok = read_record(text, game, tags, error, near_jump);
  } else {
    ok = load_record_file(files[0], game, tags, error, near_jump);
  }
  if (!ok) return usage_error(error.text());

  // The result the moves reach, else the one the record gives (adjudicated).
  const Result result = game.result() != Result::None ? game.result() : tags.result;
  std::printf("result %s plies %d side %d position %s\n", result_text(result), game.ply(), game.side_to_move(),
              board_text(game.board()).c_str());
  return 0;
}

}  // namespace qingshi::cli
