// The principal variation, walked through the transposition table.
#include "engine/searcher.h"

namespace qingshi {

// Replays the moves on a copy, stopping at a move that is not legal for the side, at a missing
// table move, at max_length or at a position already seen, so that a cycle through the table
// cannot loop.
std::vector<Move> Searcher::principal_variation(const Board& start, int side, Move first, int max_length) const {
  std::vector<Move> line;
  const JumpRule rule = jump_rule(!far_rule_);
  Board b = start;
  std::vector<KeyPair> seen;
  Move m = first;
  while (static_cast<int>(line.size()) < max_length) {
    if (m.from < 1 || m.from > NUM_CELLS || b[m.from] != side || !is_legal_move(rule, b, m.from, m.to)) break;
    line.push_back(m);
    b[m.to] = b[m.from];
    b[m.from] = 0;
    side = player_after(game_mode_, side);
    const KeyPair key = position_key(b, side, game_mode_);
    for (const KeyPair& k : seen)
      if (k.a == key.a && k.b == key.b) return line;
    seen.push_back(key);
    const std::optional<TTEntry> e = tt_->probe(key.a, key.b);
    if (!e || e->from == 0) break;
    m = Move{e->from, e->to};
  }
  return line;
}

}  // namespace qingshi
