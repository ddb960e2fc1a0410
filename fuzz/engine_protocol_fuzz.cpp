// The engine protocol's command parser, and the game a `position` command
// sets up, on any bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/notation.h"
#include "cli/protocol.h"
#include "fuzz_check.h"
#include "util/text.h"
#include "game/game.h"

namespace {

using namespace qingshi;
using namespace qingshi::cli;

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

// The `position` line of a game: its start and every move played.
// The line that sets up `g` with `mode` in force (the Mode option):
// startpos names the start of that mode only.
std::string position_line(const Game& g, int mode) {
  std::string out = "position ";
  if (g.from_start_layout() && (g.mode() == MODE_2V2 || g.mode() == mode)) {
    out += g.mode() == MODE_2V2 ? "start4" : "startpos";
  } else {
    out += "cells " + board_text(g.board_at(0)) + " side " + std::to_string(g.side_at(0));
  }
  if (g.ply() > 0) out += " moves";
  for (int k = 0; k < g.ply(); ++k) out += ' ' + move_text(g.moves()[static_cast<size_t>(k)]);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string line(reinterpret_cast<const char*>(data), size);
  const ParsedCommand parsed = parse_command(line);
  if (!parsed.ok()) {
    FUZZ_CHECK(one_clean_line(parsed.error), "an error is one short line of UTF-8 without control characters");
    FUZZ_CHECK(parsed.command.kind == CommandKind::Empty, "a refused line carries no command");
    return 0;
  }
  const Command& c = parsed.command;
  switch (c.kind) {
    case CommandKind::Go:
      FUZZ_CHECK(c.go.depth >= 0 && c.go.depth <= 64, "depth 1..64 or none");
      FUZZ_CHECK(c.go.movetime_ms >= -1 && c.go.movetime_ms <= 0xFFFFFFFFLL, "movetime fits the engine's clock");
      FUZZ_CHECK(c.go.infinite || c.go.ponder || c.go.movetime_ms >= 0 || c.go.depth > 0 || c.go.nodes > 0,
                 "go has a limit");
      break;
    case CommandKind::SetOption:
      switch (c.option.id) {
        case OptionId::Rule:
        case OptionId::Ponder: FUZZ_CHECK(c.option.value == 0 || c.option.value == 1, "a flag is 0 or 1"); break;
        case OptionId::Threads: FUZZ_CHECK(c.option.value >= 1 && c.option.value <= MAX_THREADS, "threads"); break;
        case OptionId::Hash:
          FUZZ_CHECK(c.option.value >= MIN_HASH_MB && c.option.value <= MAX_HASH_MB, "hash size");
          break;
        case OptionId::Mode: FUZZ_CHECK(is_mode(c.option.value), "a mode"); break;
        case OptionId::Search: FUZZ_CHECK(c.option.value >= 0 && c.option.value <= 2, "a search"); break;
      }
      break;
    case CommandKind::Position: {
      for (const PathMove& m : c.position.moves) {
        FUZZ_CHECK(m.pass ? m.cells.empty() : m.cells.size() >= 2, "a move is a pass or two holes or more");
        for (int8_t cell : m.cells) FUZZ_CHECK(cell >= 1 && cell <= NUM_CELLS, "holes are cells");
      }
      // Applied to a game in progress, under each rule, with 1v1, 3p and 4p in force.
      for (const bool near_jump : {false, true})
        for (const int mode : {MODE_1V1, MODE_3P, MODE_4P}) {
          Game before;
          before.set_near_jump(near_jump);
          FUZZ_CHECK(before.play(116, 103) == Refusal::None, "the fixture move is legal");
          Game game = before;
          std::string error;
          if (!build_game(c.position, near_jump, game, error, mode)) {
            FUZZ_CHECK(game == before, "a refused position leaves the old game");
            FUZZ_CHECK(!error.empty() && one_clean_line(error), "a refusal says why, on one line");
            continue;
          }
          FUZZ_CHECK(game.ply() == static_cast<int>(c.position.moves.size()), "every move is played");
          FUZZ_CHECK(game.near_jump() == near_jump, "the rule is the one asked");
          // What the game model accepted writes back as a line that sets up the
          // same game.
          FUZZ_CHECK(c.position.base != PositionSpec::Base::StartPos || game.mode() == mode,
                     "startpos is the start of the mode in force");
          const ParsedCommand again = parse_command(position_line(game, mode));
          FUZZ_CHECK(again.ok() && again.command.kind == CommandKind::Position, "the written position parses");
          Game replayed;
          FUZZ_CHECK(build_game(again.command.position, near_jump, replayed, error, mode),
                     "the written position plays");
          FUZZ_CHECK(replayed.board() == game.board() && replayed.side_to_move() == game.side_to_move() &&
                         replayed.result() == game.result() && replayed.ply() == game.ply(),
                     "the written position is the same game");
        }
      break;
    }
    default: break;
  }
  return 0;
}
