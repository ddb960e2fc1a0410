// Transposition table: one flat array of entries indexed by the top bits of
// key_index (by default 2^22 entries indexed by key_index >> 10, 48 MiB).
//
// The low 8 bits of key_index are kept as a tag and key_check as the check word.
// Several search threads share one table without a lock: an entry is three
// 32-bit words read and written with relaxed atomics (plain moves on x86),
// and the check word is stored XORed with the other two, so an entry torn by
// two writers no longer matches its key. Moves read from the table are still
// checked against the rules before they are played.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

namespace qingshi {

// One entry, as a probe reads it.
struct TTEntry {
  uint32_t key_check;  // the check word of the stored position
  int16_t lower;       // lower bound of the score (-10000: none)
  int16_t upper;       // upper bound of the score (+10000: none)
  int8_t from;         // best move found, from 0 for none
  int8_t to;
  int8_t depth;        // remaining depth of the stored result
  uint8_t key_tag;     // low 8 bits of key_index

  bool exact() const { return lower == upper; }
};

class TranspositionTable {
 public:
  static constexpr int DEFAULT_INDEX_BITS = 22;
  static constexpr size_t SIZE = size_t{1} << DEFAULT_INDEX_BITS;  // entries of the default table
  static constexpr size_t ENTRY_BYTES = 12;
  static constexpr int MIN_INDEX_BITS = 10;
  static constexpr int MAX_INDEX_BITS = 28;

  // 2^index_bits entries (clamped to MIN..MAX_INDEX_BITS), all empty.
  explicit TranspositionTable(int index_bits = DEFAULT_INDEX_BITS);

  // The index bits of the largest table of at most `mb` MiB (at least the
  // smallest table).
  static int index_bits_for_mb(int mb);

  size_t size() const { return size_t{1} << (32 - shift_); }
  int index_bits() const { return 32 - shift_; }

  // Every entry to the empty values. Only while no search runs.
  void clear();

  // The entry of the position (a, b) when it matches.
  bool probe(uint32_t key_index, uint32_t key_check, TTEntry& out) const {
    uint32_t* s = slot(key_index >> shift_);
    const uint32_t bounds = load(s[BOUNDS]);
    const uint32_t move = load(s[MOVE]);
    const uint32_t check = load(s[CHECK]) ^ bounds ^ move;
    if (check != key_check || (move >> 24) != (key_index & 0xFFu)) return false;
    out = decode(check, bounds, move);
    return true;
  }
  std::optional<TTEntry> probe(uint32_t key_index, uint32_t key_check) const {
    TTEntry e;
    if (probe(key_index, key_check, e)) return e;
    return std::nullopt;
  }

  // Merge at equal depth, replace at greater depth, otherwise overwrite only
  // when (d - stored depth) + 2 (new exact) - 2 (stored exact) >= 0.
  void store(uint32_t key_index, uint32_t key_check, int depth, int from, int to, int lower, int upper);

  TTEntry entry_at(size_t index) const { return read(slot(index)); }
  TTEntry slot_of(uint32_t key_index) const { return read(slot(key_index >> shift_)); }

 private:
  // An entry is three words: check = key_check ^ bounds ^ move;
  // bounds = lower | upper << 16; move = from | to << 8 | depth << 16 | tag << 24.
  enum Word { CHECK, BOUNDS, MOVE, WORDS };
  static_assert(WORDS * sizeof(uint32_t) == ENTRY_BYTES);

  uint32_t* slot(size_t index) const { return &words_[index * WORDS]; }
  static uint32_t load(uint32_t& w) { return std::atomic_ref<uint32_t>(w).load(std::memory_order_relaxed); }
  static void put(uint32_t& w, uint32_t v) { std::atomic_ref<uint32_t>(w).store(v, std::memory_order_relaxed); }

  static TTEntry decode(uint32_t key_check, uint32_t bounds, uint32_t move) {
    return TTEntry{key_check,
                   static_cast<int16_t>(bounds & 0xFFFFu),
                   static_cast<int16_t>(bounds >> 16),
                   static_cast<int8_t>(move & 0xFFu),
                   static_cast<int8_t>((move >> 8) & 0xFFu),
                   static_cast<int8_t>((move >> 16) & 0xFFu),
                   static_cast<uint8_t>(move >> 24)};
  }
  static TTEntry read(uint32_t* s) {
    const uint32_t bounds = load(s[BOUNDS]);
    const uint32_t move = load(s[MOVE]);
    return decode(load(s[CHECK]) ^ bounds ^ move, bounds, move);
  }

  std::unique_ptr<uint32_t[]> words_;
  int shift_;
};

}  // namespace qingshi
