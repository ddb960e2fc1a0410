// Player specs, the built-in players and the move choices they use.
#include <algorithm>
#include <charconv>
#include <utility>

#include "board/progress_tables.h"
#include "board/rules.h"
#include "cli/match/player.h"
#include "cli/match/process.h"
#include "game/game.h"
#include "game/notation.h"
#include "util/text.h"

namespace qingshi::cli {

namespace {

// Reads all of value as an unsigned decimal in [lo, hi]. An empty value, a sign or other
// non-digit, trailing characters, or a number too big for uint64_t each fails with a message
// naming key, and out is left unchanged. Example: "12x" fails although 12 was read.
bool parse_limit(const std::string& key, const std::string& value, uint64_t lo, uint64_t hi, uint64_t& out,
                 std::string& error) {
  uint64_t v = 0;
  auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
  if (value.empty() || ec != std::errc() || end != value.data() + value.size() || v < lo || v > hi) {
    error = key + " must be a number from " + std::to_string(lo) + " to " + std::to_string(hi) + ", got " +
            quoted_input(value);
    return false;
  }
  out = v;
  return true;
}

// Calls visit(from, to) for each legal move of the side to move: pieces in cell order, and each
// piece's destinations in legal_dests order. A visitor that returns false ends the walk.
// random_move relies on two walks of an unchanged game giving the same order.
template <typename Visit>
void for_each_move(const Game& game, Visit&& visit) {
  const Board& board = game.board();
  const int side = game.side_to_move();
  const JumpRule rule = game.rule();
  for (int from = 1; from <= NUM_CELLS; ++from) {
    if (board[from] != side) continue;
    for (int8_t to : legal_dests(rule, board, from))
      if (!visit(from, static_cast<int>(to))) return;
  }
}

// Plays without an outside process. rng_ is the state that next_random advances; set_seed sets it
// before each game, so random choices repeat for a given seed.
class BuiltinPlayer : public Player {
 public:
  explicit BuiltinPlayer(const PlayerSpec& spec) : kind_(spec.builtin) { name_ = spec.name; }
  bool new_game(bool, std::string&) override { return true; }
  void set_seed(uint64_t seed) override { rng_ = seed; }

  MoveReply choose(const Game& game, const MoveLimits&) override {
    FromTo m = kind_ == "greedy" ? greedy_move(game) : kind_ == "first" ? first_move(game) : random_move(game, rng_);
    MoveReply reply;
    // A FromTo left at its default (from 0) means no legal move was found, so the player passes.
    if (m.from == 0) {
      reply.move.pass = true;
    } else {
      reply.move.cells.push_back(static_cast<int8_t>(m.from));
      for (int8_t c : game.path_of(m.from, m.to)) reply.move.cells.push_back(c);
    }
    reply.detail = path_text(reply.move);
    return reply;
  }

 private:
  std::string kind_;
  uint64_t rng_ = 0;
};

}  // namespace

std::unique_ptr<Player> make_engine_player(const PlayerSpec& spec);  // engine_player.cpp

std::unique_ptr<Player> make_player(const PlayerSpec& spec) {
  if (!spec.builtin.empty()) return std::make_unique<BuiltinPlayer>(spec);
  return make_engine_player(spec);
}

// Resets spec and reads each key=value word in order. A repeated builtin, name, movetime, depth or
// nodes keeps its last value, while each option.NAME is appended. Exactly one of cmd and builtin
// must be given, a builtin takes no options, and a missing name is filled in. Example: cmd=./eng
// depth=8 gives depth 8 and the name eng.
bool parse_player_spec(const std::vector<std::string>& words, PlayerSpec& spec, std::string& error) {
  spec = PlayerSpec{};
  bool have_cmd = false;
  for (const std::string& w : words) {
    size_t eq = w.find('=');
    if (eq == std::string::npos || eq == 0) {
      error = "--engine takes key=value words (cmd=, builtin=, name=, option.NAME=, movetime=, depth=, nodes=), got " +
              quoted_input(w);
      return false;
    }
    // Only the first '=' splits the word, so option.X=a=b has the value "a=b".
    std::string key = w.substr(0, eq), value = w.substr(eq + 1);
    uint64_t n = 0;
    if (key == "cmd") {
      if (!split_command(value, spec.argv, error)) return false;
      have_cmd = true;
    } else if (key == "builtin") {
      if (value != "greedy" && value != "random" && value != "first") {
        error = "builtin must be greedy, random or first, got " + quoted_input(value);
        return false;
      }
      spec.builtin = value;
    } else if (key == "name") {
      if (value.empty() || value.find_first_of("\"\n\r\t") != std::string::npos) {
        error = "name must be non-empty without quotes or control characters, got " + quoted_input(value);
        return false;
      }
      spec.name = value;
    } else if (key.rfind("option.", 0) == 0 && key.size() > 7) {
      std::string option = key.substr(7);
      // The engine player sends the Rule from the match's near_jump at each new game after a
      // start, which would override a user value.
      if (option == "Rule") {
        error = "the match sets the Rule of its engines (--near), not option.Rule";
        return false;
      }
      // A name of several words ("Skill Level") has single spaces between them.
      if (option.find('\t') != std::string::npos || option.front() == ' ' || option.back() == ' ' ||
          option.find("  ") != std::string::npos || value.empty() ||
          value.find_first_of("\n\r") != std::string::npos) {
        error = "bad option " + quoted_input(w);
        return false;
      }
      spec.options.emplace_back(option, value);
    } else if (key == "movetime") {
      if (!parse_limit(key, value, 0, 0xFFFFFFFFu, n, error)) return false;
      spec.movetime_ms = static_cast<int64_t>(n);
    } else if (key == "depth") {
      if (!parse_limit(key, value, 1, 64, n, error)) return false;
      spec.depth = static_cast<int>(n);
    } else if (key == "nodes") {
      if (!parse_limit(key, value, 1, UINT64_MAX / 2, n, error)) return false;
      spec.nodes = n;
    } else {
      error = "unknown --engine key " + quoted_input(key) +
              " (keys: cmd, builtin, name, option.NAME, movetime, depth, nodes)";
      return false;
    }
  }
  // This is true both when neither cmd nor builtin was given and when both were, so it rejects
  // both cases.
  if (have_cmd == !spec.builtin.empty()) {
    error = "--engine needs either cmd=COMMAND or builtin=greedy|random|first";
    return false;
  }
  if (!spec.builtin.empty() && !spec.options.empty()) {
    error = "a builtin player takes no options";
    return false;
  }
  if (spec.name.empty()) {
    if (!spec.builtin.empty()) {
      spec.name = spec.builtin;
    } else {
      std::string base = spec.argv[0];
      size_t slash = base.rfind('/');
      spec.name = slash == std::string::npos ? base : base.substr(slash + 1);
    }
  }
  return true;
}

// Adds a fixed increment to state and returns a bit-mixed copy of it, so one starting state always
// gives the same sequence.
uint64_t next_random(uint64_t& state) {
  uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Modes other than 1v1 and 2v2 turn the cell by player_zone[player] sixty-degree steps and read
// the 1v1 table. In 1v1 and 2v2, player 1 reads the table directly and player 2 reads it with the
// numbering reversed (cell 1 reads entry 121). Player 3 reads through mirror_cell, and any other
// player through the mirror of the reversed cell.
int progress_of(int mode, bool near_jump, int player, int cell) {
  if (mode != MODE_1V1 && mode != MODE_2V2) {
    // Turned by the player's zone: rotate60 turns clockwise.
    for (int t = 0; t < player_zone[player]; ++t) cell = rotate60[cell];
    return base_progress(MODE_1V1, near_jump)[cell];
  }
  const CellTable& base = base_progress(mode, near_jump);
  switch (player) {
    case 1: return base[cell];
    case 2: return base[122 - cell];
    case 3: return base[mirror_cell[cell]];
    default: return base[mirror_cell[122 - cell]];
  }
}

// Keeps the move with the largest progress gain, which is progress at to minus progress at from.
// The first move is always taken, even at a loss, and only a strictly larger gain replaces it, so
// ties go to the earliest move. No moves leaves the default FromTo, which is a pass.
FromTo greedy_move(const Game& game) {
  FromTo best;
  int best_gain = 0;
  const int side = game.side_to_move();
  for_each_move(game, [&](int from, int to) {
    int gain = progress_of(game.mode(), game.near_jump(), side, to) -
               progress_of(game.mode(), game.near_jump(), side, from);
    if (best.from == 0 || gain > best_gain) {
      best = {from, to};
      best_gain = gain;
    }
    return true;
  });
  return best;
}

int count_moves(const Game& game) {
  int n = 0;
  for_each_move(game, [&](int, int) { return ++n, true; });
  return n;
}

// Counts the moves, reduces a random draw modulo the count to get k, then walks the moves again to
// the k-th one. Example: 5 moves and a draw of 17 give k = 2, the third move. With no moves it
// passes without advancing rng.
FromTo random_move(const Game& game, uint64_t& rng) {
  int n = count_moves(game);
  if (n == 0) return {};
  int k = static_cast<int>(next_random(rng) % static_cast<uint64_t>(n));
  FromTo chosen;
  for_each_move(game, [&](int from, int to) {
    if (k-- == 0) {
      chosen = {from, to};
      return false;
    }
    return true;
  });
  return chosen;
}

// The engine's root order: pieces from the rearmost forward (the exchange
// pass over the piece list in cell order), each piece's destinations from the
// most advanced back; the first legal move of that order.
FromTo first_move(const Game& game) {
  const Board& board = game.board();
  const int side = game.side_to_move();
  const int mode = game.mode();
  const bool near = game.near_jump();
  int cells[16], keys[16], count = 0;  // at most 10 pieces in 3p, 4p and 6p
  for (int c = 1; c <= NUM_CELLS && count < 16; ++c)
    if (board[c] == side) {
      cells[count] = c;
      keys[count] = progress_of(mode, near, side, c);
      ++count;
    }
  int order[16], taken = 0;
  // Each pass moves the smallest key among slots 0..k into slot k and takes that cell, so order
  // runs from least to most progress. Example: keys 3, 1, 2 for cells a, b, c give the order b, c,
  // a.
  for (int k = count - 1; k >= 0; --k) {
    for (int j = k - 1; j >= 0; --j)
      if (keys[k] > keys[j]) {
        std::swap(keys[j], keys[k]);
        std::swap(cells[j], cells[k]);
      }
    order[taken++] = cells[k];
  }
  for (int i = 0; i < taken; ++i) {
    DestList dests = legal_dests(game.rule(), board, order[i]);
    if (dests.count == 0) continue;
    // Sorts the destinations by falling progress so that cells[0] is a most advanced one. The
    // first piece in order that has any destination gives the move.
    for (int a = 0; a < dests.count; ++a)
      for (int b = a + 1; b < dests.count; ++b)
        if (progress_of(mode, near, side, dests.cells[b]) > progress_of(mode, near, side, dests.cells[a]))
          std::swap(dests.cells[a], dests.cells[b]);
    return {order[i], dests.cells[0]};
  }
  return {};
}

// Writes startpos or start4 for a game begun from the start layout, and otherwise the ply-0 board
// and side. It then lists every move since ply 0, opening moves included, in the order played.
std::string position_command(const Game& game) {
  std::string out = "position ";
  if (game.from_start_layout()) {
    // startpos: the start of the mode the engine was given (setoption Mode).
    out += game.mode() == MODE_2V2 ? "start4" : "startpos";
  } else {
    out += "cells " + board_text(game.board_at(0)) + " side " + std::to_string(game.side_at(0));
  }
  if (game.ply() > 0) {
    out += " moves";
    for (int k = 0; k < game.ply(); ++k) {
      out += ' ';
      out += move_text(game.moves()[static_cast<size_t>(k)]);
    }
  }
  return out;
}

}  // namespace qingshi::cli
