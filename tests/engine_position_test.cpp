// Searcher position: keys, load_position, transposition table, progress tables
// and running sums.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "board/progress_tables.h"
#include "engine/searcher.h"
#include "engine/zobrist.h"
#include "engine_test_util.h"

namespace qingshi {
namespace {

using test::board_of;
using test::board_with;

// --- Keys ---------------------------------------------------------------------

TEST(Zobrist, KeysFollowTheSeed13DrawingOrder) {
  // An independent drawing: LCG seeded with 13, one output discarded, keys of
  // three outputs each, in the order side b/a, team b/a, cell a[0..4] b[0..4].
  uint32_t x = 13;
  // Each call steps a 32-bit linear congruential state, wrapping modulo 2^32, and returns bits 16
  // to 30 of it, so every output lies in 0..32767.
  auto out = [&x] {
    x = x * 22695477u + 1u;
    return (x >> 16) & 0x7FFFu;
  };
  // One output is thrown away before the first key. Without this, every key drawn below would be
  // one step out of line with zobrist_keys().
  out();
  // The three 15-bit outputs overlap rather than sit side by side: r1 << 18 covers bits 18 to 31
  // and loses its own top bit, r2 << 10 covers bits 10 to 24, and r3 covers bits 0 to 14. The
  // parts are combined with XOR.
  auto key = [&] {
    uint32_t r1 = out(), r2 = out(), r3 = out();
    return (r1 << 18) ^ (r2 << 10) ^ r3;
  };
  // The checks draw keys in the same sequence the table fills them, so a single misplaced draw
  // makes every later comparison fail.
  const ZobristKeys& k = zobrist_keys();
  EXPECT_EQ(k.side_key_b, key());
  EXPECT_EQ(k.side_key_a, key());
  // The team keys alternate b then a for each index 0..7; they are not all b first and then all a.
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(k.team_side_keys_b[i], key()) << i;
    EXPECT_EQ(k.team_side_keys_a[i], key()) << i;
  }
  // The table holds 128 cells by 5 values, with a cell's five a keys drawn before its five b keys.
  // ASSERT stops at the first mismatch, because every draw after it would be off as well.
  for (int c = 0; c < 128; ++c) {
    for (int v = 0; v < 5; ++v) ASSERT_EQ(k.cell_keys_a[c][v], key()) << c << " " << v;
    for (int v = 0; v < 5; ++v) ASSERT_EQ(k.cell_keys_b[c][v], key()) << c << " " << v;
  }
  // The top bit of r1 falls off: keys use all 32 bits but r1 contributes 14.
  EXPECT_NE(k.side_key_a, k.side_key_b);
}

TEST(Zobrist, MoveKeysCombineFourCellKeysAndTheSideKeys) {
  const ZobristKeys& k = zobrist_keys();
  // Each tuple is (from, to, player). The pair 0 and 127 checks both ends of the 128-entry index
  // range, not only board cells 1..121.
  for (auto [f, t, p] : {std::tuple{1, 2, 1}, {121, 61, 2}, {47, 48, 3}, {0, 127, 4}}) {
    // A move empties f and fills t with p, so its cell part is the XOR of four keys: p at f and at
    // t, and empty (value 0) at f and at t.
    uint32_t cells = k.cell_keys_a[f][p] ^ k.cell_keys_a[t][p] ^ k.cell_keys_a[f][0] ^ k.cell_keys_a[t][0];
    // Player keys are checked only for players 1 and 2, where the whole side change is the single
    // side_key_a. team_move_keys instead swap the mover's team side key for the key of
    // next_player[p].
    if (p <= 2) {
      EXPECT_EQ(k.move_keys[p][f][t].a, cells ^ k.side_key_a);
    }
    EXPECT_EQ(k.team_move_keys[p][f][t].a,
              cells ^ k.team_side_keys_a[p] ^ k.team_side_keys_a[next_player[p]]);
  }
}

// The parameter is the game mode: 1 uses move_keys, and 2 uses team_move_keys.
class KeyTest : public ::testing::TestWithParam<int> {};

// Every legal move of random positions: the incremental key equals the key
// computed afresh for the next player, and unmaking restores it bit for bit.
TEST_P(KeyTest, IncrementalKeyMatchesComputedKey) {
  const int mode = GetParam();
  Searcher e;
  e.set_game_mode(mode);
  e.set_rule(false);
  const ZobristKeys& k = zobrist_keys();
  // Seeding from the mode keeps each mode's random game the same on every run.
  std::mt19937 rng(mode * 7 + 1);
  Board b = start_board(mode);
  int side = 2;
  int checked = 0;
  for (int ply = 0; ply < 60; ++ply) {
    ASSERT_TRUE(e.load_position(b.data()));
    std::vector<Move> moves = test::legal_moves(e, side);
    if (moves.empty()) break;
    // a0 and b0 are the key of the loaded position, computed from scratch, with side to move.
    e.compute_position_key(side);
    const uint32_t a0 = e.key_index, b0 = e.key_check;
    const int next = player_after(mode, side);
    for (Move m : moves) {
      const KeyPair& mk = mode == 2 ? k.team_move_keys[side][m.from][m.to] : k.move_keys[side][m.from][m.to];
      // x is the same searcher as e. The move is applied by writing to its fields directly, so
      // only the key tables and compute_position_key are under test.
      Searcher& x = e;
      x.key_index = a0 ^ mk.a;
      x.key_check = b0 ^ mk.b;
      x.board[m.from] = 0;
      x.board[m.to] = static_cast<int8_t>(side);
      uint32_t inc_a = x.key_index, inc_b = x.key_check;
      x.compute_position_key(next);
      ASSERT_EQ(inc_a, x.key_index);
      ASSERT_EQ(inc_b, x.key_check);
      // Undoing reverses the board change and XORs the same move key again; since XOR is its own
      // inverse, both words must come back to a0 and b0.
      x.board[m.to] = 0;
      x.board[m.from] = static_cast<int8_t>(side);
      x.key_index = inc_a ^ mk.a;
      x.key_check = inc_b ^ mk.b;
      ASSERT_EQ(x.key_index, a0);
      ASSERT_EQ(x.key_check, b0);
      // A fresh recomputation also fails if the board was not restored exactly, something the XOR
      // check alone cannot catch.
      x.compute_position_key(side);
      ASSERT_EQ(x.key_index, a0);
      ++checked;
    }
    Move m = moves[rng() % moves.size()];
    b[m.from] = 0;
    b[m.to] = static_cast<int8_t>(side);
    side = next;
  }
  // If the random game ran out of moves early, only a few moves would have been checked; more than
  // 500 proves the loop ran properly.
  EXPECT_GT(checked, 500);
}

INSTANTIATE_TEST_SUITE_P(GameModes, KeyTest, ::testing::Values(1, 2));

// In mode 1, the keys with player 1 and with player 2 to move differ by exactly side_key_a and
// side_key_b. Mode 2 is switched on without reloading the board, so only the side term changes
// between players 3 and 4.
TEST(Zobrist, SideKeysSeparateThePlayersToMove) {
  Searcher e;
  Board b = start_board(1);
  ASSERT_TRUE(e.load_position(b.data()));
  e.compute_position_key(1);
  uint32_t a1 = e.key_index, b1 = e.key_check;
  e.compute_position_key(2);
  EXPECT_EQ(a1 ^ e.key_index, zobrist_keys().side_key_a);
  EXPECT_EQ(b1 ^ e.key_check, zobrist_keys().side_key_b);

  e.set_game_mode(2);
  e.compute_position_key(3);
  uint32_t a3 = e.key_index;
  e.compute_position_key(4);
  EXPECT_EQ(a3 ^ e.key_index, zobrist_keys().team_side_keys_a[3] ^ zobrist_keys().team_side_keys_a[4]);
}

// The sum runs over cells 1..NUM_CELLS and includes value-0 keys for empty cells. It matches the
// key with player 2 to move with no side term, so player 2's key carries none; player 1's key
// carries side_key_a.
TEST(Zobrist, CellsOutsideTheBoardTakeNoPart) {
  Searcher e;
  Board b = start_board(1);
  ASSERT_TRUE(e.load_position(b.data()));
  e.compute_position_key(2);
  uint32_t expected = 0;
  for (int c = 1; c <= NUM_CELLS; ++c) expected ^= zobrist_keys().cell_keys_a[c][b[c]];
  EXPECT_EQ(e.key_index, expected);
}

// --- load_position ------------------------------------------------------------

TEST(LoadPosition, AcceptsTenAgainstNoneOrTen) {
  // Players 1 and 2 must each have exactly ten pieces, or player 2 none at all. Nine, eleven or
  // five pieces are refused, and the 2v2 start is accepted.
  std::vector<int> ten1 = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  std::vector<int> ten2 = {112, 113, 114, 115, 116, 117, 118, 119, 120, 121};
  struct Case {
    const char* name;
    Board board;
    bool accepted;
  } cases[] = {
      {"10 and 10", board_of(ten1, ten2), true},
      {"10 and none", board_of(ten1, {}), true},
      {"9 and 10", board_of({1, 2, 3, 4, 5, 6, 7, 8, 9}, ten2), false},
      {"11 and 10", board_of({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 61}, ten2), false},
      {"10 and 5", board_of(ten1, {112, 113, 114, 115, 116}), false},
      {"2v2 start", start_board(2), true},
  };
  for (const Case& c : cases) {
    // A new searcher for each case keeps one load from affecting the next.
    Searcher e;
    EXPECT_EQ(e.load_position(c.board.data()), c.accepted) << c.name;
  }
}

// Piece lists are sorted by cell number, and unused slots stay 0. A board refused only for its
// piece counts is still copied in and listed.
TEST(LoadPosition, ListsAscendingAndZeroFilled) {
  Searcher e;
  Board b = board_with({{61, 1}, {5, 1}, {100, 2}, {12, 3}});
  e.load_position(b.data());  // refused (counts), but the lists are filled
  EXPECT_EQ(e.piece_list[1][0], 5);
  EXPECT_EQ(e.piece_list[1][1], 61);
  EXPECT_EQ(e.piece_list[1][2], 0);
  EXPECT_EQ(e.piece_list[2][0], 100);
  EXPECT_EQ(e.piece_list[3][0], 12);
  EXPECT_EQ(e.piece_list[4][0], 0);
  EXPECT_EQ(e.board, b);
}

// Seventeen pieces of one player, a value of 5, or a piece on cell 0 or cell 122 makes the
// searcher refuse the board and leave its own unchanged. This differs from a refusal for counts,
// seen above.
TEST(LoadPosition, RefusesBoardsItCannotHold) {
  Board seventeen = start_board(1);
  for (int c = 11; c <= 27; ++c) seventeen[c] = 3;  // 17 pieces of player 3
  Board bad_value = start_board(1);
  bad_value[61] = 5;
  Board off_board = start_board(1);
  off_board[0] = 2;
  Board past_end = start_board(1);
  past_end[122] = 1;
  Board sixteen = start_board(1);
  for (int c = 11; c <= 26; ++c) sixteen[c] = 3;
  for (const Board* b : {&seventeen, &bad_value, &off_board, &past_end}) {
    Searcher e;
    Board before = e.board;
    EXPECT_FALSE(e.load_position(b->data()));
    EXPECT_EQ(e.board, before) << "a refused board is not loaded";
  }
  Searcher e;
  // Sixteen pieces fit: player 3's list holds them at indexes 0 to 15, and the last one is cell
  // 26.
  EXPECT_TRUE(e.load_position(sixteen.data()));  // players 3 and 4 are not counted
  EXPECT_EQ(e.piece_list[3][15], 26);
}

// Loading from the searcher's own board array works. The piece moved from 10 to 18 is listed again
// in order, last at index 9, after cells 1 to 9.
TEST(LoadPosition, ReloadsItsOwnBoard) {
  Searcher e;
  Board b = start_board(1);
  ASSERT_TRUE(e.load_position(b.data()));
  e.board[10] = 0;
  e.board[18] = 1;
  EXPECT_TRUE(e.load_position(e.board.data()));
  EXPECT_EQ(e.piece_list[1][9], 18);
  EXPECT_EQ(e.board[18], 1);
}

// --- Transposition table -------------------------------------------------------

TEST(TranspositionTable, ClearLeavesEmptyEntries) {
  // After clear, the slot that held the store, slot 0, and the last slot all read as empty: check
  // word 0, bounds from -10000 to 10000, no move, depth 0, tag 0.
  TranspositionTable tt;
  tt.store(0x12345678u, 99u, 5, 28, 40, 10, 10);
  tt.clear();
  for (size_t i : {size_t{0}, size_t{0x12345678u >> 10}, TranspositionTable::SIZE - 1}) {
    const TTEntry x = tt.entry_at(i);
    EXPECT_EQ(x.key_check, 0u);
    EXPECT_EQ(x.lower, -10000);
    EXPECT_EQ(x.upper, 10000);
    EXPECT_EQ(x.from, 0);
    EXPECT_EQ(x.to, 0);
    EXPECT_EQ(x.depth, 0);
    EXPECT_EQ(x.key_tag, 0);
  }
  // 2^22 slots index with the top 22 bits of key_index, which is why the stored slot was
  // 0x12345678 >> 10.
  EXPECT_EQ(TranspositionTable::SIZE, size_t{1} << 22);
}

// For key 0xFFFFFFFF, the index a >> 10 gives the last slot and the tag is the low byte 0xFF. Bits
// 8 and 9 feed neither, so keys that differ only there share an entry.
TEST(TranspositionTable, IndexIsKeyAShiftedByTenAndTagTheLowByte) {
  TranspositionTable tt;
  const uint32_t a = 0xFFFFFFFFu, b = 0xCAFEu;
  tt.store(a, b, 3, 1, 2, 5, 5);
  const TTEntry x = tt.entry_at(TranspositionTable::SIZE - 1);
  EXPECT_EQ(x.key_check, b);
  EXPECT_EQ(x.key_tag, 0xFF);
  EXPECT_TRUE(tt.probe(a, b));
  const std::optional<TTEntry> y = tt.probe(a ^ 0x100u, b);
  ASSERT_TRUE(y) << "bits 8 and 9 take no part";
  EXPECT_EQ(y->depth, 3);
  EXPECT_EQ(y->from, 1);
  EXPECT_FALSE(tt.probe(a ^ 0x1u, b)) << "tag differs";
  EXPECT_FALSE(tt.probe(a, b ^ 1u)) << "check word differs";
}

// Each case stores twice and then reads the one slot. Move 1-2 marks the first store and move 3-4
// the second.
struct StoreCase {
  const char* name;
  // First store (depth, lower, upper), then the second store.
  int d1, l1, u1;
  int d2, l2, u2;
  bool same_key;
  // Expected entry afterwards.
  int depth, lower, upper;
  bool second_key;  // the entry holds the second store's key
  int from;         // 3: the second store's move, 1: the first one's
};

TEST(TranspositionTable, StoreRules) {
  // At equal depth with the same key, bounds merge to the larger lower and the smaller upper: 120
  // with 10000 and -10000 with 80 give 120 and 80. A shallower exact store replaces a non-exact
  // entry only within two plies: 5 to 3 replaces, 5 to 2 does not.
  const StoreCase cases[] = {
      {"equal depth merges bounds", 5, 120, 10000, 5, -10000, 80, true, 5, 120, 80, true, 3},
      {"equal depth merge into an exact entry", 5, 10, 10, 5, 20, 10000, true, 5, 20, 10, true, 3},
      {"greater depth replaces", 3, 10, 10, 5, -10000, 40, true, 5, -10000, 40, true, 3},
      {"smaller depth, new exact, old not, 2 less: replaces", 5, 10, 10000, 3, 7, 7, true, 3, 7, 7, true, 3},
      {"smaller depth, new exact, old not, 3 less: kept", 5, 10, 10000, 2, 7, 7, true, 5, 10, 10000, true, 1},
      {"exact not replaced by smaller non-exact", 5, 10, 10, 4, 0, 10000, true, 5, 10, 10, true, 1},
      {"other key, deeper: replaces", 2, 10, 10000, 3, 0, 10000, false, 3, 0, 10000, true, 3},
      {"other key, equal depth non-exact: replaces", 4, 10, 10000, 4, 0, 10000, false, 4, 0, 10000, true, 3},
      {"other key, shallower: kept", 4, 10, 10000, 3, 0, 10000, false, 4, 10, 10000, false, 1},
      {"other key, exact 2 shallower than non-exact: replaces", 4, 10, 10000, 2, 0, 0, false, 2, 0, 0, true, 3},
      {"other key, exact stored, equal depth non-exact: kept", 4, 10, 10, 4, 0, 10000, false, 4, 10, 10, false, 1},
  };
  for (const StoreCase& c : cases) {
    TranspositionTable tt;
    const uint32_t a1 = 0x00ABCD12u, b1 = 777u;
    // The other key flips bit 0 of a. The index (a >> 10) is unchanged, so both stores land in one
    // slot, while the tag and check word differ.
    const uint32_t a2 = c.same_key ? a1 : a1 ^ 0x01u, b2 = c.same_key ? b1 : 778u;
    tt.store(a1, b1, c.d1, 1, 2, c.l1, c.u1);
    tt.store(a2, b2, c.d2, 3, 4, c.l2, c.u2);
    // slot_of reads the slot whatever key it now holds, so it shows which store survived.
    const TTEntry x = tt.slot_of(a1);
    EXPECT_EQ(x.depth, c.depth) << c.name;
    EXPECT_EQ(x.lower, c.lower) << c.name;
    EXPECT_EQ(x.upper, c.upper) << c.name;
    EXPECT_EQ(x.key_check, c.second_key ? b2 : b1) << c.name;
    EXPECT_EQ(x.from, c.from) << c.name;
  }
}

// Other sizes index by more or fewer top bits of key_index.
TEST(TranspositionTable, SizesFromMegabytes) {
  // The bit count grows by one at each doubling boundary: 47 MB gives 21, 48 to 95 MB give 22, and
  // 96 MB gives 23. Zero is held at a floor of 10, and a huge request is capped at 28.
  struct Case {
    int mb, bits;
  } cases[] = {{0, 10}, {1, 16}, {47, 21}, {48, 22}, {95, 22}, {96, 23}, {1 << 20, 28}};
  for (const Case& c : cases) EXPECT_EQ(TranspositionTable::index_bits_for_mb(c.mb), c.bits) << c.mb;
  for (int bits : {16, 22, 23}) {
    // With n index bits, the slot is a >> (32 - n). Flipping the lowest of those bits moves the
    // key to another slot, so the probe misses.
    TranspositionTable tt(bits);
    EXPECT_EQ(tt.size(), size_t{1} << bits);
    const uint32_t a = 0xDEADBEEFu, b = 1234u;
    tt.store(a, b, 4, 5, 6, 7, 7);
    EXPECT_EQ(tt.entry_at(a >> (32 - bits)).key_check, b) << bits;
    EXPECT_TRUE(tt.probe(a, b)) << bits;
    EXPECT_FALSE(tt.probe(a ^ (1u << (32 - bits)), b)) << bits << ": the lowest index bit counts";
  }
}

// An empty slot takes any store, whether it holds an upper bound only, a lower bound only, or an
// exact score.
TEST(TranspositionTable, StoreIntoEmptyEntryAlwaysSucceeds) {
  for (auto [l, u] : {std::pair{-10000, 50}, {50, 10000}, {0, 0}}) {
    TranspositionTable tt;
    tt.store(0x4000u, 5u, 1, 28, 40, l, u);
    const std::optional<TTEntry> x = tt.probe(0x4000u, 5u);
    ASSERT_TRUE(x);
    EXPECT_EQ(x->lower, l);
    EXPECT_EQ(x->upper, u);
    EXPECT_EQ(x->from, 28);
    EXPECT_EQ(x->to, 40);
  }
}

// --- Progress tables and set_rule -----------------------------------------

TEST(ProgressTables, SumsOrderAndZeroPattern) {
  // For each table, the ten target cells 112..121 sum to 1060, and the smallest of them is larger
  // than any cell outside. A cell is zero exactly when its zone is not 0, 3 or the centre. Cells
  // outside 1..121 are zero.
  struct Table {
    const CellTable* t;
    int top_sum;
    int largest_outside;
  } tables[] = {{&progress_1v1_near, -293, 92},
                {&progress_1v1_far, -291, 80},
                {&progress_2v2_near, -218, 41},
                {&progress_2v2_far, -217, 48}};
  for (const Table& x : tables) {
    const CellTable& t = *x.t;
    int bottom = 0, top = 0, outside_max = -128, bottom_min = 127;
    for (int c = 1; c <= NUM_CELLS; ++c) {
      if (c >= 112) {
        bottom += t[c];
        bottom_min = std::min<int>(bottom_min, t[c]);
      } else {
        outside_max = std::max<int>(outside_max, t[c]);
      }
      if (c <= 10) top += t[c];
      bool side_zone = cell_zone[c] != 0 && cell_zone[c] != 3 && cell_zone[c] != ZONE_CENTRE;
      EXPECT_EQ(t[c] == 0, side_zone) << "cell " << c;
    }
    EXPECT_EQ(bottom, 1060);
    EXPECT_EQ(top, x.top_sum);
    EXPECT_EQ(outside_max, x.largest_outside);
    EXPECT_GT(bottom_min, outside_max);
    for (int c : {0, 122, 123, 127}) EXPECT_EQ(t[c], 0);
  }
  EXPECT_EQ(progress_1v1_near[61], 50);
  EXPECT_EQ(progress_1v1_far[61], 47);
  EXPECT_EQ(progress_2v2_far[15], 6) << "2v2 far is not left-right symmetric";
  EXPECT_EQ(progress_2v2_far[19], 1);
}

// Player 2's table is player 1's turned about the middle: cell c takes player 1's value at 122 -
// c. Player 3 stays all zero until 2v2 is set up.
TEST(SetUpEvaluation, OneVersusOneTables) {
  for (bool near : {false, true}) {
    Searcher e;
    e.set_rule(near);
    const CellTable& base = near ? progress_1v1_near : progress_1v1_far;
    for (int c = 1; c <= NUM_CELLS; ++c) {
      EXPECT_EQ(e.progress[1][c], base[c]);
      EXPECT_EQ(e.progress[2][c], e.progress[1][122 - c]);
      EXPECT_EQ(e.progress[3][c], 0) << "untouched before the first 2v2 set-up";
    }
    EXPECT_EQ(e.legal_dests_12, near ? legal_dests_near_12 : legal_dests_far_12);
    EXPECT_EQ(e.legal_dests_34, near ? legal_dests_near_34 : legal_dests_far_34);
  }
}

// In 2v2, player 3 is player 1 reflected through mirror_cell, and player 4 is player 3 turned by
// 122 - c. may_stop_34 is nonzero exactly where player 3's table is nonzero. Going back to mode 1
// leaves player 3's table as it was.
TEST(SetUpEvaluation, TwoVersusTwoTablesAndMayStop) {
  for (bool near : {false, true}) {
    Searcher e;
    e.set_game_mode(2);
    e.set_rule(near);
    const CellTable& base = near ? progress_2v2_near : progress_2v2_far;
    EXPECT_EQ(e.progress[3][1], 0);
    EXPECT_EQ(e.progress[1][11], 0);
    EXPECT_EQ(e.progress[3][111], e.progress[1][121]);
    for (int c = 1; c <= NUM_CELLS; ++c) {
      EXPECT_EQ(e.progress[1][c], base[c]);
      EXPECT_EQ(e.progress[3][c], e.progress[1][mirror_cell[c]]);
      EXPECT_EQ(e.progress[2][c], e.progress[1][122 - c]);
      EXPECT_EQ(e.progress[4][c], e.progress[3][122 - c]);
      EXPECT_EQ(e.progress[3][c] != 0, may_stop_34[c] != 0) << "cell " << c;
      EXPECT_EQ(progress_1v1_near[c] != 0, may_stop_12[c] != 0) << "cell " << c;
    }
    // Back to 1v1: players 3 and 4 keep their tables.
    e.set_game_mode(1);
    e.set_rule(near);
    EXPECT_EQ(e.progress[3][111], base[121]);
  }
}

// An entry stored before set_rule can no longer be found afterwards, so a rule change clears the
// table.
TEST(SetUpEvaluation, ClearsTheTable) {
  Searcher e;
  Board b = start_board(1);
  ASSERT_TRUE(e.load_position(b.data()));
  e.compute_position_key(2);
  e.tt_store(5, 113, 105, 10, 10);
  ASSERT_TRUE(e.tt_probe());
  e.set_rule(true);
  EXPECT_FALSE(e.tt_probe());
}

TEST(Evaluation, StartPositionSums) {
  struct Case {
    bool near;
    int sum, rear;
  } cases[] = {{true, -293, -50}, {false, -291, -55}};
  for (const Case& c : cases) {
    Searcher e;
    e.set_rule(c.near);
    Board b = start_board(1);
    ASSERT_TRUE(e.load_position(b.data()));
    e.compute_sums();
    EXPECT_EQ(e.piece_sum[1], c.sum);
    EXPECT_EQ(e.piece_sum[2], c.sum);
    EXPECT_EQ(e.rear_value[1], c.rear);
    EXPECT_EQ(e.rear_value[2], c.rear);
    EXPECT_EQ(e.static_score(1), 0);
    EXPECT_EQ(e.static_score(2), 0);
  }
}

TEST(Evaluation, TargetTriangleSums) {
  std::vector<int> target = {112, 113, 114, 115, 116, 117, 118, 119, 120, 121};
  for (bool near : {false, true}) {
    Searcher e;
    e.set_rule(near);
    Board full = board_of(target, {});
    ASSERT_TRUE(e.load_position(full.data()));
    e.compute_sums();
    // A full target scores the bottom total, 1060. Moving any one piece out to cell 104, 105 or
    // 106 must cost at least 8 (1060 - 8 = 1052), so a finished target always outscores a nearly
    // finished one.
    EXPECT_EQ(e.piece_sum[1], 1060);
    // Nine in the target and one on the best cell outside it.
    for (int out_cell : {104, 105, 106}) {
      for (int hole : target) {
        Board b = full;
        b[hole] = 0;
        b[out_cell] = 1;
        ASSERT_TRUE(e.load_position(b.data()));
        e.compute_sums();
        EXPECT_LE(e.piece_sum[1], 1052);
      }
    }
    // static_score is antisymmetric.
    Board mid = board_of({61, 70, 71, 80, 81, 82, 91, 92, 93, 113}, {121, 120, 119, 118, 117, 116, 50, 30, 20, 10});
    ASSERT_TRUE(e.load_position(mid.data()));
    e.compute_sums();
    EXPECT_EQ(e.static_score(1), -e.static_score(2));
    EXPECT_NE(e.static_score(1), 0);
  }
}

}  // namespace
}  // namespace qingshi
