#include "engine/tt.h"

#include <algorithm>

namespace qingshi {

namespace {
constexpr TTEntry EMPTY_ENTRY = {0, -10000, 10000, 0, 0, 0, 0};
}

TranspositionTable::TranspositionTable() : entries_(new TTEntry[SIZE]) { clear(); }

void TranspositionTable::clear() { std::fill_n(entries_.get(), SIZE, EMPTY_ENTRY); }

void TranspositionTable::store(uint32_t key_a, uint32_t key_b, int depth, int from, int to, int lower,
                               int upper) {
  TTEntry& e = entries_[key_a >> INDEX_SHIFT];
  if (e.key_check == key_b && e.key_tag == static_cast<uint8_t>(key_a)) {
    if (depth == e.depth) {
      e.lower = static_cast<int16_t>(std::max<int>(e.lower, lower));
      e.upper = static_cast<int16_t>(std::min<int>(e.upper, upper));
      e.from = static_cast<int8_t>(from);
      e.to = static_cast<int8_t>(to);
      return;
    }
    if (depth > e.depth) {
      e.depth = static_cast<int8_t>(depth);
      e.lower = static_cast<int16_t>(lower);
      e.upper = static_cast<int16_t>(upper);
      e.from = static_cast<int8_t>(from);
      e.to = static_cast<int8_t>(to);
      return;
    }
  }
  int replace = depth - e.depth + (lower == upper ? 2 : 0) - (e.lower == e.upper ? 2 : 0);
  if (replace < 0) return;
  e.key_check = key_b;
  e.depth = static_cast<int8_t>(depth);
  e.lower = static_cast<int16_t>(lower);
  e.upper = static_cast<int16_t>(upper);
  e.from = static_cast<int8_t>(from);
  e.to = static_cast<int8_t>(to);
  e.key_tag = static_cast<uint8_t>(key_a);
}

}  // namespace qingshi
