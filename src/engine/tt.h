// Transposition table: one flat array of entries indexed by key_a >> 10.
//
// The index reaches 2^22 entries, and only those are allocated (48 MiB); the
// low 8 bits of key_a are kept as a tag and key_b whole as the check word.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace qingshi {

struct TTEntry {
  uint32_t key_check;  // key_b of the stored position
  int16_t lower;       // lower bound of the score (-10000: none)
  int16_t upper;       // upper bound of the score (+10000: none)
  int8_t from;         // best move found, from 0 for none
  int8_t to;
  int8_t depth;        // remaining depth of the stored result
  uint8_t key_tag;     // low 8 bits of key_a

  bool exact() const { return lower == upper; }
};
static_assert(sizeof(TTEntry) == 12);

class TranspositionTable {
 public:
  static constexpr int INDEX_SHIFT = 10;
  static constexpr size_t SIZE = size_t{1} << (32 - INDEX_SHIFT);

  TranspositionTable();

  // Every entry to the empty values.
  void clear();

  // The entry of the position (a, b) when it matches, else nullptr.
  const TTEntry* probe(uint32_t key_a, uint32_t key_b) const {
    const TTEntry& e = entries_[key_a >> INDEX_SHIFT];
    return e.key_check == key_b && e.key_tag == static_cast<uint8_t>(key_a) ? &e : nullptr;
  }

  // Merge at equal depth, replace at greater depth, otherwise overwrite only
  // when (d - stored depth) + 2 (new exact) - 2 (stored exact) >= 0.
  void store(uint32_t key_a, uint32_t key_b, int depth, int from, int to, int lower, int upper);

  const TTEntry& entry_at(size_t index) const { return entries_[index]; }
  const TTEntry& slot_of(uint32_t key_a) const { return entries_[key_a >> INDEX_SHIFT]; }

 private:
  std::unique_ptr<TTEntry[]> entries_;
};

}  // namespace qingshi
