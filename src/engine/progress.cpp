// The three progress texts and where they go.
#include <cstdio>

#include "engine/engine.h"

namespace qingshi {

std::string speed_text(uint32_t elapsed_ms, uint64_t nodes) {
  char buf[64];
  double seconds = elapsed_ms * 0.001;
  int n = std::snprintf(buf, sizeof buf, elapsed_ms < 100000 ? "%.2fs" : "%.0fs", seconds);
  std::snprintf(buf + n, sizeof buf - n, "  %lluk/s",
                static_cast<unsigned long long>(nodes / elapsed_ms));
  return buf;
}

std::string current_move_text(int from, int to, int depth) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%d=>%d [%d]", from, to, depth);
  return buf;
}

std::string best_line_text(Move ponder, int from, int to, int depth, int score) {
  char buf[80];
  int n = 0;
  if (ponder.from != 0) n = std::snprintf(buf, sizeof buf, "%d=>%d ", ponder.from, ponder.to);
  std::snprintf(buf + n, sizeof buf - n, "%d=>%d [%d] %d", from, to, depth, score);
  return buf;
}

void Engine::show_speed() {
  if (!sink_) return;
  uint32_t e = clock_() - search_start.load(std::memory_order_relaxed) + 1;
  if (e == 0) e = 1;  // only after 2^32 ms
  sink_->set_panel_text(1, speed_text(e, node_count));
}

void Engine::show_current_move(int from, int to, int depth) {
  if (sink_) sink_->set_panel_text(3, current_move_text(from, to, depth));
}

void Engine::show_best_line(int from, int to, int depth, int score) {
  if (sink_) sink_->set_panel_text(5, best_line_text(ponder_move, from, to, depth, score));
  Move m{static_cast<int8_t>(from), static_cast<int8_t>(to)};
  if (ponder_move.from == 0 && !(m == hint_move)) {
    hint_move = m;
    if (sink_) sink_->hint_changed(m);
  }
}

}  // namespace qingshi
