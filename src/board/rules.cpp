/*
 * Wraps the generated per-cell generators into destination functions for each player group and
 * jump rule. run seeds a visited set with the starting cell, fills a DestWalk, calls the cell's
 * jump function and then, when asked, its step function. The three may-stop tables decide where a
 * group's pieces may end a move. legal_dests, is_legal_move and has_legal_move check their cell
 * and player arguments, then pick a function through JumpRule.
 */
#include "board/rules.h"

#include "board/movegen.h"

namespace qingshi {

namespace {

// A cell is allowed when its zone is either given zone or the centre; entry 0 and entries past
// NUM_CELLS stay 0.
constexpr CellTable may_stop_in_zones(int za, int zb) {
  CellTable t{};
  for (int c = 1; c <= NUM_CELLS; ++c)
    t[c] = (cell_zone[c] == za || cell_zone[c] == zb || cell_zone[c] == ZONE_CENTRE) ? 1 : 0;
  return t;
}

// One run of the generators for the piece on `from`: the jump function of the
// rule, then (unless jumps_only) the steps.
template <bool near_jump, bool with_steps>
inline int32_t run(const int8_t* board, int8_t from, int8_t* dests, const CellTable& may_stop) {
  uint32_t visited[4] = {0, 0, 0, 0};
  // The piece still stands on from, so marking it stops any jump chain from landing back there.
  // For from = 37 this sets bit 5 of word 1.
  visited[from >> 5] = 1u << (from & 31);
  // Field order follows DestWalk: count starts at 0.
  DestWalk g{0, from, visited, board, dests, may_stop.data()};
  if constexpr (near_jump)
    gen_near_jumps[from](&g);
  else
    gen_far_jumps[from](&g);
  // Steps come after jumps, so jumps are listed first. GEN_MOVE skips visited cells, so a
  // neighbour already reached as a jump landing is not listed twice.
  if constexpr (with_steps) gen_moves[from](&g);
  return g.count;
}

}  // namespace

const CellTable may_stop_12 = may_stop_in_zones(0, 3);
const CellTable may_stop_34 = may_stop_in_zones(1, 4);
const CellTable may_stop_56 = may_stop_in_zones(2, 5);

// Player numbers below 3, including 0 and negatives, get may_stop_12; numbers above 4 get
// may_stop_56.
const CellTable& may_stop_of(int player) {
  return player < 3 ? may_stop_12 : player < 5 ? may_stop_34 : may_stop_56;
}

int32_t legal_dests_far_12(const int8_t* board, int8_t from, int8_t* dests) {
  return run<false, true>(board, from, dests, may_stop_12);
}
int32_t legal_dests_near_12(const int8_t* board, int8_t from, int8_t* dests) {
  return run<true, true>(board, from, dests, may_stop_12);
}
int32_t legal_dests_far_34(const int8_t* board, int8_t from, int8_t* dests) {
  return run<false, true>(board, from, dests, may_stop_34);
}
int32_t legal_dests_near_34(const int8_t* board, int8_t from, int8_t* dests) {
  return run<true, true>(board, from, dests, may_stop_34);
}
int32_t legal_dests_far_56(const int8_t* board, int8_t from, int8_t* dests) {
  return run<false, true>(board, from, dests, may_stop_56);
}
int32_t legal_dests_near_56(const int8_t* board, int8_t from, int8_t* dests) {
  return run<true, true>(board, from, dests, may_stop_56);
}
// Same as legal_dests_far_12 without the single steps.
int32_t far_jump_dests_12(const int8_t* board, int8_t from, int8_t* dests) {
  return run<false, false>(board, from, dests, may_stop_12);
}

DestList legal_dests(const JumpRule& rule, const Board& board, int from) {
  // Returns count 0 for a cell off the board, an empty cell, or a byte that is not a player 1..6.
  if (from < 1 || from > NUM_CELLS || board[from] < 1 || board[from] > 6) return {};
  return list_dests(rule.for_player(board[from]), board.data(), from);
}

bool is_legal_move(const JumpRule& rule, const Board& board, int from, int to) {
  // The target must be on the board and empty; this rejects an occupied target before any
  // generation.
  if (to < 1 || to > NUM_CELLS || board[to] != 0) return false;
  return legal_dests(rule, board, from).contains(to);
}

// Stops at the first piece with at least one destination; the list written into dests is thrown
// away.
bool has_legal_move(const JumpRule& rule, const Board& board, int player) {
  if (player < 1 || player > 6) return false;
  const LegalDestsFn fn = rule.for_player(player);
  int8_t dests[MAX_DESTS];
  for (int c = 1; c <= NUM_CELLS; ++c)
    if (board[c] == player && fn(board.data(), static_cast<int8_t>(c), dests) > 0) return true;
  return false;
}

}  // namespace qingshi
