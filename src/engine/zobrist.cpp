/*
 * Draws every key table once from a fixed seed. It then precomputes, per player, origin and
 * destination, the pair a move XORs into the position key, so a move updates both words with one
 * lookup. The order of the draws fixes every key, so reordering them changes all keys.
 */
#include "engine/zobrist.h"

#include <memory>

#include "board/cells.h"

namespace qingshi {

namespace {

// The key generator: x <- x * 22695477 + 1, output bits 16..30 of the new
// state. Seeding advances it once.
class KeyGenerator {
 public:
  explicit KeyGenerator(uint32_t seed) : state_(seed) { next(); }
  uint32_t next() {
    state_ = state_ * 22695477u + 1u;
    return (state_ >> 16) & 0x7FFFu;
  }
  // Three outputs r1, r2, r3 make (r1 << 18) ^ (r2 << 10) ^ r3.
  uint32_t next_key() {
    uint32_t r1 = next();
    uint32_t r2 = next();
    uint32_t r3 = next();
    // The 15-bit outputs at shifts 18, 10 and 0 overlap, so the XOR spreads them over all 32 bits;
    // the top bit of r1 is shifted out.
    return (r1 << 18) ^ (r2 << 10) ^ r3;
  }

 private:
  uint32_t state_;
};

std::unique_ptr<ZobristKeys> draw_keys() {
  auto k = std::make_unique<ZobristKeys>();
  KeyGenerator gen(13);
  k->side_key_b = gen.next_key();
  k->side_key_a = gen.next_key();
  for (int i = 0; i < 8; ++i) {
    k->team_side_keys_b[i] = gen.next_key();
    k->team_side_keys_a[i] = gen.next_key();
  }
  for (int c = 0; c < 128; ++c) {
    for (int v = 0; v < 5; ++v) k->cell_keys_a[c][v] = gen.next_key();
    for (int v = 0; v < 5; ++v) k->cell_keys_b[c][v] = gen.next_key();
  }
  for (int f = 0; f < 128; ++f) {
    for (int t = 0; t < 128; ++t) {
      for (int p = 1; p <= 4; ++p) {
        // The piece leaves f (value p out, empty in) and lands on t (empty out, p in).
        uint32_t a = k->cell_keys_a[f][p] ^ k->cell_keys_a[t][p] ^ k->cell_keys_a[f][0] ^ k->cell_keys_a[t][0];
        uint32_t b = k->cell_keys_b[f][p] ^ k->cell_keys_b[t][p] ^ k->cell_keys_b[f][0] ^ k->cell_keys_b[t][0];
        if (p <= 2) k->move_keys[p][f][t] = {a ^ k->side_key_a, b ^ k->side_key_b};
        int q = next_player[p];
        // In the team table the mover's side key goes out and that of next_player[p] comes in; in
        // move_keys the one side key toggles.
        k->team_move_keys[p][f][t] = {a ^ k->team_side_keys_a[p] ^ k->team_side_keys_a[q],
                                      b ^ k->team_side_keys_b[p] ^ k->team_side_keys_b[q]};
      }
    }
  }
  return k;
}

}  // namespace

const ZobristKeys& zobrist_keys() {
  // A function-local static is initialized once even with several threads, and the large tables
  // live on the heap.
  static const std::unique_ptr<ZobristKeys> keys = draw_keys();
  return *keys;
}

}  // namespace qingshi
