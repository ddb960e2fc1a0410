/*
 * Turns one engine-protocol input line into a Command, and turns a parsed `position` into a Game.
 * parse_command strips a trailing '\r', splits the line with split_words and dispatches on the
 * first word to parse_option, parse_position_spec or parse_go. Each helper fills its part of the
 * Command and writes a one-line message into the ParsedCommand's error. When any error is set, the
 * whole command is reset to Empty. build_game runs separately: it replays a PositionSpec into a
 * local Game and replaces the caller's game only when every step succeeds.
 */
#include "cli/protocol.h"

#include <charconv>

#include "game/game.h"
#include "game/notation.h"
#include "util/text.h"

namespace qingshi::cli {

namespace {

// A whole word as an unsigned number in [lo, hi].
bool parse_number(std::string_view word, uint64_t lo, uint64_t hi, uint64_t& out) {
  if (word.empty()) return false;
  uint64_t v = 0;
  // from_chars reads no sign into an unsigned type, so "-1" and "+5" fail. A value beyond uint64_t
  // gives result_out_of_range.
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
  // Requiring `end` to reach the end of the word rejects text with a number prefix, such as
  // "12ms".
  if (ec != std::errc() || end != word.data() + word.size() || v < lo || v > hi) return false;
  out = v;
  return true;
}

// For example, range_text(1, 64) gives "1 to 64".
std::string range_text(uint64_t lo, uint64_t hi) { return std::to_string(lo) + " to " + std::to_string(hi); }

bool parse_option(const std::vector<std::string_view>& w, OptionSpec& option, std::string& error) {
  // setoption name NAME value VALUE
  if (w.size() < 3 || w[1] != "name") {
    error = "setoption needs 'name NAME value VALUE'";
    return false;
  }
  // "Skill Level" is the one name of two words.
  const bool two_words = w[2] == "Skill" && w.size() > 3 && w[3] == "Level";
  // "value" is expected at index 4 after the two-word name and at 3 otherwise. For example,
  // "setoption name Hash value 64" has 5 words, which is 3 + 2.
  const size_t at = two_words ? 4 : 3;
  const std::string name(two_words ? "Skill Level" : w[2]);
  // The exact word count rejects anything after VALUE, so a value can never be more than one word.
  if (w.size() != at + 2 || w[at] != "value") {
    error = "setoption name " + quoted_input(name) + " needs 'value VALUE' and nothing after it";
    return false;
  }
  std::string_view value = w[at + 1];
  uint64_t n = 0;
  if (name == "Rule") {
    option.id = OptionId::Rule;
    if (value != "far" && value != "near") {
      error = "Rule must be far or near, got " + quoted_input(value);
      return false;
    }
    option.value = value == "near";
  } else if (name == "Ponder") {
    option.id = OptionId::Ponder;
    if (value != "true" && value != "false") {
      error = "Ponder must be true or false, got " + quoted_input(value);
      return false;
    }
    option.value = value == "true";
  } else if (name == "Threads") {
    option.id = OptionId::Threads;
    if (!parse_number(value, 1, MAX_THREADS, n)) {
      error = "Threads must be a number from " + range_text(1, MAX_THREADS) + ", got " + quoted_input(value);
      return false;
    }
    option.value = static_cast<int>(n);
  } else if (name == "Hash") {
    option.id = OptionId::Hash;
    if (!parse_number(value, MIN_HASH_MB, MAX_HASH_MB, n)) {
      error = "Hash must be a number of MB from " + range_text(MIN_HASH_MB, MAX_HASH_MB) + ", got " +
              quoted_input(value);
      return false;
    }
    option.value = static_cast<int>(n);
  } else if (name == "Mode") {
    option.id = OptionId::Mode;
    // A result of 0 marks text that parse_mode does not accept.
    option.value = parse_mode(value);
    if (option.value == 0) {
      error = "Mode must be 1v1, 2v2, 3p, 4p or 6p, got " + quoted_input(value);
      return false;
    }
  } else if (name == "Search") {
    option.id = OptionId::Search;
    // -1 stays only if no entry of SEARCH_NAMES matches. Otherwise the matching index 0..2 is
    // stored.
    option.value = -1;
    for (int i = 0; i < 3; ++i)
      if (value == SEARCH_NAMES[i]) option.value = i;
    if (option.value < 0) {
      error = "Search must be brs, paranoid or maxn, got " + quoted_input(value);
      return false;
    }
  } else if (name == "Skill Level") {
    option.id = OptionId::SkillLevel;
    if (!parse_number(value, MIN_SKILL_LEVEL, MAX_SKILL_LEVEL, n)) {
      error = "Skill Level must be a number from " + range_text(MIN_SKILL_LEVEL, MAX_SKILL_LEVEL) + ", got " +
              quoted_input(value);
      return false;
    }
    option.value = static_cast<int>(n);
  } else {
    error = "unknown option " + quoted_input(name) + " (options: Rule, Threads, Hash, Ponder, Mode, Search, Skill Level)";
    return false;
  }
  return true;
}

// Words start at index 1, after "go". infinite and ponder take no value, and every other limit
// consumes the next word. A repeated limit is detected through GoSpec's defaults (-1, 0, 0). That
// is why depth and nodes start at 1, while movetime may be 0. For example, "go depth 8 nodes 1000"
// sets depth 8 and nodes 1000.
bool parse_go(const std::vector<std::string_view>& w, GoSpec& go, std::string& error) {
  for (size_t i = 1; i < w.size(); ++i) {
    std::string_view key = w[i];
    if (key == "infinite" || key == "ponder") {
      // A reference to whichever flag is named, so one duplicate check serves both.
      bool& flag = key == "infinite" ? go.infinite : go.ponder;
      if (flag) {
        error = "go: " + std::string(key) + " given twice";
        return false;
      }
      flag = true;
      continue;
    }
    if (key != "movetime" && key != "depth" && key != "nodes") {
      error = "go: unknown limit " + quoted_input(key) + " (limits: movetime MS, depth D, nodes N, infinite, ponder)";
      return false;
    }
    // The limit is the last word, so there is nothing to read as its value.
    if (i + 1 == w.size()) {
      error = "go: " + std::string(key) + " needs a value";
      return false;
    }
    std::string_view value = w[++i];
    uint64_t n = 0;
    if (key == "movetime") {
      if (go.movetime_ms >= 0) {
        error = "go: movetime given twice";
        return false;
      }
      // movetime is bounded to the 32-bit unsigned range, although it is stored as int64_t.
      if (!parse_number(value, 0, 0xFFFFFFFFu, n)) {
        error = "go: movetime must be a number of milliseconds, got " + quoted_input(value);
        return false;
      }
      go.movetime_ms = static_cast<int64_t>(n);
    } else if (key == "depth") {
      if (go.depth != 0) {
        error = "go: depth given twice";
        return false;
      }
      if (!parse_number(value, 1, 64, n)) {
        error = "go: depth must be a number from 1 to 64, got " + quoted_input(value);
        return false;
      }
      go.depth = static_cast<int>(n);
    } else {
      if (go.nodes != 0) {
        error = "go: nodes given twice";
        return false;
      }
      if (!parse_number(value, 1, UINT64_MAX, n)) {
        error = "go: nodes must be a number from 1, got " + quoted_input(value);
        return false;
      }
      go.nodes = n;
    }
  }
  // At least one limit or flag must be given; a bare "go" is refused.
  if (!go.infinite && !go.ponder && go.movetime_ms < 0 && go.depth == 0 && go.nodes == 0) {
    error = "go needs a limit: movetime MS, depth D, nodes N, infinite or ponder";
    return false;
  }
  return true;
}

}  // namespace

// Skips any run of spaces and tabs, then takes the next run of other characters, so repeated
// separators give no empty words. For example, " go  depth\t3" yields "go", "depth", "3".
std::vector<std::string_view> split_words(std::string_view text) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

// Reads the move through the game notation, then flattens it into the record form: the start hole
// followed by every landing hole. For example, "116-103-90" gives cells {116, 103, 90}.
bool parse_path(std::string_view text, PathMove& move, std::string& error) {
  GameMove read;
  NotationFault fault;
  if (!parse_move(text, read, fault, false)) {
    error = fault.message();
    return false;
  }
  // Reset first, so a reused PathMove keeps no cells from an earlier move.
  move = PathMove{};
  move.pass = read.kind == MoveKind::Pass;
  if (!move.pass) {
    move.cells.push_back(read.from);
    move.cells.insert(move.cells.end(), read.path.begin(), read.path.end());
  }
  return true;
}

// The inverse of parse_path: cells are joined with '-', for example {116, 103, 90} gives
// "116-103-90".
std::string path_text(const PathMove& move) {
  if (move.pass) return "pass";
  std::string out;
  for (size_t i = 0; i < move.cells.size(); ++i) {
    if (i) out += '-';
    out += std::to_string(move.cells[i]);
  }
  return out;
}

bool parse_position_spec(const std::vector<std::string_view>& w, PositionSpec& spec, std::string& error) {
  // The spec is cleared, so fields from an earlier parse never leak into this one. `i` then tracks
  // the first word after the base.
  spec = PositionSpec{};
  size_t i = 0;
  if (w.empty()) {
    error = "position needs startpos, start4 or cells <121 characters> side <1-6>";
    return false;
  }
  if (w[0] == "startpos") {
    spec.base = PositionSpec::Base::StartPos;
    i = 1;
  } else if (w[0] == "start4") {
    spec.base = PositionSpec::Base::Start4;
    i = 1;
  } else if (w[0] == "cells") {
    spec.base = PositionSpec::Base::Cells;
    if (w.size() < 2) {
      error = "position cells needs 121 characters 0-6";
      return false;
    }
    std::string_view cells = w[1];
    // The length is checked before parse_board, so the message can report how many characters were
    // given.
    if (cells.size() != NUM_CELLS) {
      error = "position cells needs 121 characters 0-6, got " + std::to_string(cells.size()) + " characters";
      return false;
    }
    NotationFault fault;
    if (!parse_board(cells, spec.board, fault)) {
      error = "position cells: " + fault.message();
      return false;
    }
    uint64_t side = 0;
    if (w.size() < 4 || w[2] != "side") {
      error = "position cells needs 'side <1-6>' after the 121 characters";
      return false;
    }
    // The side must be 1..6 here; whether that player plays in the game is left to build_game.
    if (!parse_number(w[3], 1, 6, side)) {
      error = "position side must be 1 to 6, got " + quoted_input(w[3]);
      return false;
    }
    spec.side = static_cast<int>(side);
    i = 4;
  } else {
    error = "position needs startpos, start4 or cells, got " + quoted_input(w[0]);
    return false;
  }
  // The base alone, with no `moves`, is a complete position.
  if (i == w.size()) return true;
  if (w[i] != "moves") {
    error = "position: expected 'moves' or the end of the line, got " + quoted_input(w[i]);
    return false;
  }
  // Every word after "moves" must be a path. A "moves" with nothing after it is accepted as no
  // moves.
  for (++i; i < w.size(); ++i) {
    PathMove move;
    if (!parse_path(w[i], move, error)) {
      error = "position: " + error;
      return false;
    }
    spec.moves.push_back(std::move(move));
  }
  return true;
}

// All work happens on the local `g`, so on any refusal `game` is left untouched.
bool build_game(const PositionSpec& spec, bool near_jump, Game& game, std::string& error, int mode) {
  Game g;
  g.set_near_jump(near_jump);
  switch (spec.base) {
    case PositionSpec::Base::StartPos:
      // A `mode` that is_mode does not accept falls back to the 1v1 start.
      g.new_game(is_mode(mode) ? mode : MODE_1V1);
      break;
    case PositionSpec::Base::Start4:
      g.new_game(MODE_2V2);
      break;
    case PositionSpec::Base::Cells:
      // In 4p mode the board is first tried as a 4p position. If that fails, or the mode is not
      // 4p, the overload that works out the mode from the board is tried. Its error replaces any
      // from the first attempt.
      if (!(mode == MODE_4P && g.set_position(spec.board, spec.side, MODE_4P, error)) &&
          !g.set_position(spec.board, spec.side, error)) {
        error = "position refused: " + error;
        return false;
      }
      break;
  }
  for (size_t k = 0; k < spec.moves.size(); ++k) {
    const PathMove& m = spec.moves[k];
    Refusal r;
    if (m.pass) {
      r = g.pass();
    } else {
      // play_path takes the start hole and the landing holes separately. A non-pass move from
      // parse_path always has its start in cells[0].
      std::vector<int8_t> path(m.cells.begin() + 1, m.cells.end());
      r = g.play_path(m.cells[0], path);
    }
    if (r != Refusal::None) {
      // Moves are numbered from 1 in the message and echoed in path form, for example "move 3
      // 116-103-90".
      error = "position refused: move " + std::to_string(k + 1) + " " + path_text(m) + ": " + refusal_text(r);
      return false;
    }
  }
  // The caller's game is replaced only after every move has been accepted.
  game = std::move(g);
  return true;
}

ParsedCommand parse_command(std::string_view line) {
  ParsedCommand out;
  // A trailing '\r' is stripped, so lines ending in CRLF parse like LF lines.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  std::vector<std::string_view> w = split_words(line);
  Command& cmd = out.command;
  // A blank line yields the Empty kind with no error.
  if (w.empty()) return out;
  std::string_view name = w[0];

  // The kind is set even when extra words cause an error; the reset at the end clears it again.
  auto no_arguments = [&](CommandKind kind) {
    cmd.kind = kind;
    if (w.size() > 1) out.error = std::string(name) + " takes no arguments, got " + quoted_input(w[1]);
  };
  if (name == "ccp") {
    no_arguments(CommandKind::Ccp);
  } else if (name == "isready") {
    no_arguments(CommandKind::IsReady);
  } else if (name == "newgame") {
    no_arguments(CommandKind::NewGame);
  } else if (name == "stop") {
    no_arguments(CommandKind::Stop);
  } else if (name == "ponderhit") {
    no_arguments(CommandKind::PonderHit);
  } else if (name == "quit") {
    no_arguments(CommandKind::Quit);
  } else if (name == "setoption") {
    cmd.kind = CommandKind::SetOption;
    parse_option(w, cmd.option, out.error);
  } else if (name == "position") {
    cmd.kind = CommandKind::Position;
    // Only the words after "position" are passed, because parse_position_spec also reads
    // openings-file lines. setoption and go instead take the whole list and skip index 0.
    parse_position_spec(std::vector<std::string_view>(w.begin() + 1, w.end()), cmd.position, out.error);
  } else if (name == "go") {
    cmd.kind = CommandKind::Go;
    parse_go(w, cmd.go, out.error);
  } else {
    out.error = "unknown command " + quoted_input(name);
  }
  // On any error the caller gets an Empty command, never a half-filled one.
  if (!out.ok()) out.command = Command{};
  return out;
}

}  // namespace qingshi::cli
