/*
 * Packs each entry into three 32-bit words and manages the flat array of them. The constructor
 * sizes the array from the index bits, and clear fills every slot with an empty entry. store
 * decides whether a new result merges with, replaces or yields to the one in its slot. Only the
 * top index bits choose the slot, through key_index >> shift_.
 */
#include "engine/tt.h"

#include <algorithm>
#include <cstring>

namespace qingshi {

namespace {

uint32_t pack_bounds(int lower, int upper) {
  // Each bound is cut to 16 bits, and decode casts it back through int16_t, so -1 stored as 0xFFFF
  // reads back as -1.
  return static_cast<uint16_t>(lower) | static_cast<uint32_t>(static_cast<uint16_t>(upper)) << 16;
}

uint32_t pack_move(int from, int to, int depth, uint32_t tag) {
  return static_cast<uint8_t>(from) | static_cast<uint32_t>(static_cast<uint8_t>(to)) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(depth)) << 16 | tag << 24;
}

}  // namespace

TranspositionTable::TranspositionTable(int index_bits)
    : shift_(32 - std::clamp(index_bits, MIN_INDEX_BITS, MAX_INDEX_BITS)) {
  // words_ is declared before shift_, so allocating it in the initializer list would call size()
  // before shift_ is set.
  words_.reset(new uint32_t[size() * WORDS]);
  clear();
}

int TranspositionTable::index_bits_for_mb(int mb) {
  int bits = MIN_INDEX_BITS;
  // Grows only while the doubled table still fits. For 48 MiB, 12 << 22 equals 48 << 20, which
  // gives 22 bits, while 12 << 23 is too big. An mb at or below 0 gives MIN_INDEX_BITS.
  while (bits < MAX_INDEX_BITS && (size_t{ENTRY_BYTES} << (bits + 1)) <= (static_cast<size_t>(std::max(mb, 0)) << 20))
    ++bits;
  return bits;
}

void TranspositionTable::clear() {
  // Four empty entries at a time (48 bytes); no search runs meanwhile.
  const uint32_t bounds = pack_bounds(-10000, 10000);
  uint32_t block[4 * WORDS];
  for (int i = 0; i < 4; ++i) {
    block[i * WORDS + CHECK] = bounds;  // key_check 0 ^ bounds ^ move 0
    block[i * WORDS + BOUNDS] = bounds;
    block[i * WORDS + MOVE] = 0;
  }
  uint32_t* w = words_.get();
  // size() is a power of two of at least 2^10, so blocks of four cover every entry with no
  // remainder.
  for (size_t i = 0, n = size() / 4; i < n; ++i) std::memcpy(w + i * 4 * WORDS, block, sizeof block);
}

void TranspositionTable::store(uint32_t key_index, uint32_t key_check, int depth, int from, int to, int lower,
                               int upper) {
  uint32_t* s = slot(key_index >> shift_);
  const TTEntry e = read(s);
  const uint32_t tag = key_index & 0xFFu;
  const bool same = e.key_check == key_check && e.key_tag == tag;
  if (same && depth == e.depth) {
    lower = std::max<int>(e.lower, lower);  // merge the bounds
    upper = std::min<int>(e.upper, upper);
  } else if (!(same && depth > e.depth)) {
    // New depth 4 exact over stored depth 5 bounds: 4 - 5 + 2 = 1, so it replaces. New depth 5
    // bounds over stored depth 6 exact: 5 - 6 - 2 = -3, so the old entry stays.
    if (depth - e.depth + (lower == upper ? 2 : 0) - (e.lower == e.upper ? 2 : 0) < 0) return;
  }
  const uint32_t bounds = pack_bounds(lower, upper);
  const uint32_t move = pack_move(from, to, depth, tag);
  put(s[BOUNDS], bounds);
  put(s[MOVE], move);
  // The check word is built from the very bounds and move just written, so a slot mixing words of
  // two stores fails probe's comparison.
  put(s[CHECK], key_check ^ bounds ^ move);
}

}  // namespace qingshi
