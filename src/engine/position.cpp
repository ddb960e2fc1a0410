// Engine start-up, the position copy and its key.
#include <chrono>

#include "engine/engine.h"
#include "engine/zobrist.h"

namespace qingshi {

uint32_t steady_tick_ms() {
  using namespace std::chrono;
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

Engine::Engine() : keys_(&zobrist_keys()) {
  // The table clears itself when it is allocated; set_up_evaluation clears
  // it again, as every rule change does.
  set_up_evaluation(false);
}

bool Engine::load_position(const int8_t* new_board) {
  int count[5] = {0, 0, 0, 0, 0};
  for (int c = 0; c < TABLE_SIZE; ++c) {
    int v = new_board[c];
    if (v < 0 || v > 4) return false;
    if (v == 0) continue;
    if (c == 0 || c > NUM_CELLS) return false;
    if (++count[v] > 16) return false;
  }
  int8_t copy[TABLE_SIZE];  // the argument may be `board` itself
  for (int c = 0; c < TABLE_SIZE; ++c) copy[c] = new_board[c];
  for (auto& list : piece_list)
    for (int8_t& slot : list) slot = 0;
  int filled[5] = {0, 0, 0, 0, 0};
  for (int c = 0; c < TABLE_SIZE; ++c) {
    board[c] = copy[c];
    int p = copy[c];
    if (p != 0) piece_list[p][filled[p]++] = static_cast<int8_t>(c);
  }
  return count[1] == 10 && (count[2] == 0 || count[2] == 10);
}

void Engine::compute_position_key(int side) {
  uint32_t a = 0, b = 0;
  for (int c = 1; c <= NUM_CELLS; ++c) {
    a ^= keys_->cell_keys_a[c][board[c]];
    b ^= keys_->cell_keys_b[c][board[c]];
  }
  if (game_mode_ == 2) {
    a ^= keys_->team_side_keys_a[side];
    b ^= keys_->team_side_keys_b[side];
  } else if (side == 1) {
    a ^= keys_->side_key_a;
    b ^= keys_->side_key_b;
  }
  key_a = a;
  key_b = b;
}

}  // namespace qingshi
