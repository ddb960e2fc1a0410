// Searcher start-up, the position copy and its key.
#include <chrono>
#include <new>

#include "engine/searcher.h"
#include "engine/zobrist.h"

namespace qingshi {

uint32_t steady_tick_ms() {
  using namespace std::chrono;
  // Milliseconds cut to 32 bits wrap around; the search compares elapsed differences, which stay
  // correct across the wrap.
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Starts under the far-jump rule, whose progress tables set_rule builds for the default game mode.
Searcher::Searcher()
    : keys_(&zobrist_keys()), table_(std::make_shared<TranspositionTable>()), tt_(table_.get()) {
  // The table clears itself when it is allocated; set_rule clears
  // it again, as every rule change does.
  set_rule(false);
}

// A helper shares the key tables and the table itself with the main searcher; everything else is
// set by prepare_helper before each search.
Searcher::Searcher(const Searcher& main, HelperTag) : keys_(main.keys_), table_(main.table_), tt_(table_.get()) {}

// Helper threads point into this object and its helpers, so they are joined before any member is
// destroyed.
Searcher::~Searcher() { join_helpers(); }

void Searcher::tt_clear() {
  // No helper may still be writing while the table is cleared.
  join_helpers();
  tt_->clear();
}

void Searcher::set_hash_mb(int mb) {
  join_helpers();
  const int bits = TranspositionTable::index_bits_for_mb(mb);
  // At the same size the table is only cleared, not reallocated.
  if (bits == tt_->index_bits()) {
    tt_->clear();
    return;
  }
  // The old table goes first, so that both are never held at once.
  for (auto& h : helpers_) h->table_.reset();
  table_.reset();
  try {
    table_ = std::make_shared<TranspositionTable>(bits);
  } catch (const std::bad_alloc&) {
    // When the requested size cannot be allocated, the search falls back to the default size
    // instead of failing.
    table_ = std::make_shared<TranspositionTable>();  // the default size
  }
  tt_ = table_.get();
  for (auto& h : helpers_) {
    h->table_ = table_;
    h->tt_ = tt_;
  }
}

bool Searcher::load_position(const int8_t* new_board) {
  int count[5] = {0, 0, 0, 0, 0};
  // This pass only reads: a value outside 0..4, a piece on cell 0 or beyond NUM_CELLS, or a 17th
  // piece of a player returns before any state changes.
  for (int c = 0; c < TABLE_SIZE; ++c) {
    int v = new_board[c];
    if (v < 0 || v > 4) return false;
    if (v == 0) continue;
    if (c == 0 || c > NUM_CELLS) return false;
    if (++count[v] > 16) return false;
  }
  int8_t copy[TABLE_SIZE];  // the argument may be `board` itself
  for (int c = 0; c < TABLE_SIZE; ++c) copy[c] = new_board[c];
  // Every slot is zeroed first, so slots above a player's piece count stay 0, which the search
  // skips as empty; pieces fill the slots in ascending cell order.
  for (auto& list : piece_list)
    for (int8_t& slot : list) slot = 0;
  int filled[5] = {0, 0, 0, 0, 0};
  for (int c = 0; c < TABLE_SIZE; ++c) {
    board[c] = copy[c];
    int p = copy[c];
    if (p != 0) piece_list[p][filled[p]++] = static_cast<int8_t>(c);
  }
  // Checked after the copy, so a board with the wrong piece counts is still loaded before false is
  // returned.
  return count[1] == 10 && (count[2] == 0 || count[2] == 10);
}

KeyPair Searcher::position_key(const Board& board, int side, int mode) {
  const ZobristKeys& keys = zobrist_keys();
  uint32_t a = 0, b = 0;
  for (int c = 1; c <= NUM_CELLS; ++c) {
    a ^= keys.cell_keys_a[c][board[c]];
    b ^= keys.cell_keys_b[c][board[c]];
  }
  // In 2v2 each of the four sides has its own key; otherwise only side 1 to move adds a key.
  if (mode == 2) {
    a ^= keys.team_side_keys_a[side];
    b ^= keys.team_side_keys_b[side];
  } else if (side == 1) {
    a ^= keys.side_key_a;
    b ^= keys.side_key_b;
  }
  return {a, b};
}

void Searcher::compute_position_key(int side) {
  const KeyPair k = position_key(board, side, game_mode_);
  key_index = k.a;
  key_check = k.b;
}

void Searcher::set_history(std::vector<KeyPair> keys) {
  history_ = std::move(keys);
  index_history();
}

void Searcher::index_history() {
  if (history_.empty()) {
    rep_depth_ = NO_REPETITION_DEPTH;
    rep_slots_.clear();
    return;
  }
  // At least 64 slots and at least four times the history, as a power of two: 20 keys give 80,
  // rounded up to 128, mask 127.
  size_t size = 64;
  while (size < 4 * history_.size()) size *= 2;
  rep_slots_.assign(size, 0);
  rep_mask_ = static_cast<uint32_t>(size - 1);
  for (const KeyPair& k : history_) {
    const uint64_t v = uint64_t{k.a} << 32 | k.b;
    // A zero key is skipped because 0 marks an empty slot; a duplicate key finds its own slot and
    // is stored once.
    if (v == 0) continue;
    uint32_t i = k.b & rep_mask_;
    while (rep_slots_[i] != 0 && rep_slots_[i] != v) i = (i + 1) & rep_mask_;
    rep_slots_[i] = v;
  }
  // With a history, the search tests repetition at nodes of depth 2 and up.
  rep_depth_ = 2;
}

bool Searcher::root_repeats_game() const {
  // The last entry is the current position itself, so it is left out of the test.
  for (size_t i = 0; i + 1 < history_.size(); ++i)
    if (history_[i].a == key_index && history_[i].b == key_check) return true;
  return false;
}

bool Searcher::move_repeats_game(int side, Move m) {
  if (history_.empty()) return false;
  // The move is made on the board only to compute the key, then undone, restoring whatever the
  // destination held.
  const int8_t taken = board[m.to];
  board[m.from] = 0;
  board[m.to] = static_cast<int8_t>(side);
  const KeyPair k = position_key(board, player_after_move(side), game_mode_);
  board[m.to] = taken;
  board[m.from] = static_cast<int8_t>(side);
  return repeats_game(k.a, k.b);
}

}  // namespace qingshi
