// The game-record reader (.qsg) on any bytes, under both default jump rules.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "util/text.h"
#include "game/game.h"
#include "game/record.h"

namespace {

using namespace qingshi;

// One line of valid UTF-8 without control characters, short whatever the
// input: quoted input is cut and escaped.
bool one_clean_line(const std::string& s) {
  if (s.size() > 1000 || !is_valid_utf8(s)) return false;
  for (const char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F) return false;
  }
  return true;
}

// A game in progress to read onto: moves played, one taken back (so one can
// be redone), under the near-jump rule. A refused record must leave all of
// it as it was.
const Game& game_in_progress() {
  static const Game game = [] {
    Game g;
    g.set_near_jump(true);
    FUZZ_CHECK(g.play(116, 103) == Refusal::None, "the fixture move 116-103 is legal");
    FUZZ_CHECK(g.play(4, 15) == Refusal::None, "the fixture move 4-15 is legal");
    FUZZ_CHECK(g.pass() == Refusal::None, "the fixture pass is played");
    FUZZ_CHECK(g.undo(), "the fixture pass is taken back");
    return g;
  }();
  return game;
}

RecordTags tags_in_progress() {
  RecordTags t;
  t.event = "fixture";
  t.site = "here";
  t.red = "R";
  t.blue = "B";
  t.result = Result::Draw;
  return t;
}

// Same positions at every ply, same moves, rule, mode and current ply.
void check_same_game(const Game& a, const Game& b) {
  FUZZ_CHECK(a == b, "the record read back is the same game");
  FUZZ_CHECK(a.moves().size() == b.moves().size(), "the same number of moves");
  for (int k = 0; k <= static_cast<int>(a.moves().size()); ++k) {
    FUZZ_CHECK(a.board_at(k) == b.board_at(k), "the same board at every ply");
    FUZZ_CHECK(a.side_at(k) == b.side_at(k), "the same side to move at every ply");
    FUZZ_CHECK(a.result_at(k) == b.result_at(k), "the same result at every ply");
  }
}

void check(std::string_view text, bool default_near_jump) {
  const Game& before = game_in_progress();
  const RecordTags tags_before = tags_in_progress();
  Game game = before;
  RecordTags tags = tags_before;
  RecordError error;

  if (!read_record(text, game, tags, error, default_near_jump)) {
    FUZZ_CHECK(game == before, "a refused record leaves the game as it was");
    FUZZ_CHECK(tags == tags_before, "a refused record leaves the tags as they were");
    FUZZ_CHECK(!error.message.empty(), "a refused record says why");
    FUZZ_CHECK(one_clean_line(error.text()), "the error is one short line of UTF-8 without control characters");
    // Every fault of a record small enough to read is on a line of it.
    int lines = 1;
    for (const char c : text) lines += c == '\n';
    FUZZ_CHECK(error.line >= 1 && error.line <= lines, "the error names a line of the record");
    FUZZ_CHECK(error.text().rfind("line " + std::to_string(error.line) + ": ", 0) == 0,
               "the message starts with its line number");
    return;
  }

  const int end = static_cast<int>(game.moves().size());
  FUZZ_CHECK(end <= MAX_RECORD_PLIES, "at most MAX_RECORD_PLIES moves");
  FUZZ_CHECK(game.ply() == end, "a record read stands at its last move");
  FUZZ_CHECK(tags.notes.size() <= static_cast<size_t>(end), "a note belongs to a move of the record");
  FUZZ_CHECK(tags.notes.empty() || !(tags.notes.back() == MoveNote{}), "no empty note at the end");
  for (const MoveNote& note : tags.notes)
    FUZZ_CHECK(note.glyph.empty() || is_move_glyph(note.glyph), "a glyph read is one the record knows");
  FUZZ_CHECK(tags.result == Result::None || game.result() == Result::None,
             "the Result tag is kept only where the moves reach none");

  // Written and read back, under the other default rule too: the record
  // names its rule, so the default no longer matters.
  const std::string written = write_record(game, tags);
  for (const bool default_again : {default_near_jump, !default_near_jump}) {
    Game again = before;
    RecordTags tags_again = tags_before;
    RecordError error_again;
    const bool read = read_record(written, again, tags_again, error_again, default_again);
    if (!read)
      std::fprintf(stderr, "written record refused: %s\n%s", error_again.text().c_str(), written.c_str());
    FUZZ_CHECK(read, "a written record reads back");
    check_same_game(game, again);
    FUZZ_CHECK(tags_again == tags, "the written record reads back to the same tags");
    FUZZ_CHECK(write_record(again, tags_again) == written, "writing the game read back gives the same text");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  check(text, false);
  check(text, true);
  return 0;
}
