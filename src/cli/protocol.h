// The engine protocol's commands: a pure parser from one input line to a
// command, and the game a `position` command describes.
//
// The parser only reads the line; it checks syntax and ranges (cells 1..121,
// option values, limits). Whether the moves of a `position` are legal is
// the game model's to say (build_game).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "board/cells.h"

namespace qingshi {
class Game;
}

namespace qingshi::cli {

// The longest input line the engine reads, in bytes; a longer one is skipped
// to its end unkept and answered `info string error: line too long`.
constexpr size_t MAX_LINE_BYTES = size_t{1} << 20;

// Option ranges, as announced by `ccp`.
constexpr int MAX_THREADS = 64;  // Engine::MAX_THREADS
constexpr int MIN_HASH_MB = 1;
constexpr int MAX_HASH_MB = 4096;
constexpr int DEFAULT_HASH_MB = 48;
constexpr int MIN_SKILL_LEVEL = 0;   // MIN_SKILL
constexpr int MAX_SKILL_LEVEL = 20;  // MAX_SKILL: full strength, the default

// A move as records write it: the holes of its path joined by '-', the
// starting hole first ("116-103-90"), or "pass".
struct PathMove {
  bool pass = false;
  std::vector<int8_t> cells;  // from, then every hole landed on; empty for a pass
  friend bool operator==(const PathMove&, const PathMove&) = default;
};
// Parses one move; on bad text returns false and sets `error` (one line).
bool parse_path(std::string_view text, PathMove& move, std::string& error);
std::string path_text(const PathMove& move);

// `position (startpos | start4 | cells <121 chars> side <1-6>) [moves ...]`.
struct PositionSpec {
  enum class Base : uint8_t { StartPos, Start4, Cells };
  Base base = Base::StartPos;
  Board board{};  // Base::Cells only
  int side = 2;   // Base::Cells only
  std::vector<PathMove> moves;
};

// Parses the words after `position` (also the lines of an openings file).
bool parse_position_spec(const std::vector<std::string_view>& words, PositionSpec& spec, std::string& error);

// Sets up `game` as `spec` describes under the jump rule `near_jump` in
// game `mode`: the base position (startpos: the start of `mode`; cells: the
// mode of the pieces, four players being 4p when `mode` is 4p, else 2v2),
// then every move through the game model. On a refusal (bad cells, a move
// that is not legal, a move after the end) returns false with `error`
// naming the fault, and leaves `game` as it was.
bool build_game(const PositionSpec& spec, bool near_jump, Game& game, std::string& error,
                int mode = MODE_1V1);

// `go [ponder] (movetime MS | depth D | nodes N | infinite)...`: limits may
// be combined; the search ends at the first one reached.
struct GoSpec {
  int64_t movetime_ms = -1;  // -1: none
  int depth = 0;             // 0: none
  uint64_t nodes = 0;        // 0: none
  bool infinite = false;
  bool ponder = false;
};

enum class OptionId : uint8_t { Rule, Threads, Hash, Ponder, Mode, Search, SkillLevel };
struct OptionSpec {
  OptionId id = OptionId::Rule;
  // Rule: 1 near, 0 far; Ponder: 1 true, 0 false; Threads, Hash, Skill Level:
  // the number; Mode: MODE_1V1 .. MODE_6P; Search: SEARCH_NAMES' index.
  int value = 0;
};

// The values of the Search option: the multi-player search methods.
inline constexpr const char* SEARCH_NAMES[] = {"brs", "paranoid", "maxn"};

enum class CommandKind : uint8_t {
  Empty,  // a blank line: ignored
  Ccp,
  IsReady,
  SetOption,
  NewGame,
  Position,
  Go,
  Stop,
  PonderHit,
  Quit,
};

struct Command {
  CommandKind kind = CommandKind::Empty;
  OptionSpec option;      // SetOption
  PositionSpec position;  // Position
  GoSpec go;              // Go
};

struct ParsedCommand {
  Command command;
  std::string error;  // empty when the line parsed; else one line naming the fault
  bool ok() const { return error.empty(); }
};

// Parses one input line (without its newline; a trailing '\r' is ignored).
// Words are separated by spaces or tabs. Never throws on any input.
ParsedCommand parse_command(std::string_view line);

// Splits on spaces and tabs.
std::vector<std::string_view> split_words(std::string_view text);

}  // namespace qingshi::cli
