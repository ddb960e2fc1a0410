/*
 * Turns one search report into a status-bar panel number and text. panel_text gives the compact
 * form: from=>to cells, the depth in brackets and the raw score. window_panel_text is what the
 * window uses: speed through panel_text, best lines through readable_line, and panel 0 for reports
 * it leaves out, which the runner then drops.
 */
#include "ui/search_texts.h"

#include <cstdio>

namespace qingshi::ui {

std::string speed_text(uint32_t elapsed_ms, uint64_t nodes) {
  char buf[64];
  double seconds = elapsed_ms * 0.001;
  // The returned length n lets the speed be appended after the seconds. Nodes per millisecond
  // equal thousands per second: 2500 ms and 5000000 nodes give "2.50s  2000k/s". From 100000 ms
  // on, whole seconds are shown, so 123456 ms gives "123s".
  int n = std::snprintf(buf, sizeof buf, elapsed_ms < 100000 ? "%.2fs" : "%.0fs", seconds);
  std::snprintf(buf + n, sizeof buf - n, "  %lluk/s", static_cast<unsigned long long>(nodes / elapsed_ms));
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
  // A ponder move with cell 0 means there is none. With one, the text reads like "13=>24 116=>103
  // [7] 12".
  if (ponder.from != 0) n = std::snprintf(buf, sizeof buf, "%d=>%d ", ponder.from, ponder.to);
  std::snprintf(buf + n, sizeof buf - n, "%d=>%d [%d] %d", from, to, depth, score);
  return buf;
}

PanelText panel_text(const SearchInfo& info) {
  switch (info.kind) {
    case SearchInfo::Kind::Progress: {
      // One millisecond more, so that the speed never divides by zero.
      uint32_t elapsed = info.time_ms + 1;
      if (elapsed == 0) elapsed = 1;  // only after 2^32 ms
      return {SPEED_TEXT_PANEL, speed_text(elapsed, info.nodes)};
    }
    case SearchInfo::Kind::RootMove:
      return {MOVE_TEXT_PANEL, current_move_text(info.move.from, info.move.to, info.depth)};
    case SearchInfo::Kind::NewBest:
      return {BEST_TEXT_PANEL,
              best_line_text(info.ponder_move, info.move.from, info.move.to, info.depth, info.score)};
    case SearchInfo::Kind::Iteration:
      break;
  }
  return {};
}

std::string readable_line(const std::vector<Move>& moves, int score) {
  // A long line is cut after a few moves: the panel is narrow.
  constexpr int SHOWN_MOVES = 4;
  std::string text;
  int shown = 0;
  for (const Move& m : moves) {
    if (m.from == 0) continue;
    // Moves with cell 0 are skipped and not counted. A fifth countable move is replaced by the
    // ellipsis and ends the line.
    if (shown++ == SHOWN_MOVES) {
      text += "\u2026 ";
      break;
    }
    text += std::to_string(m.from) + '-' + std::to_string(m.to) + ' ';
  }
  text += '(';
  // Only positive scores get a plus; to_string supplies the minus, and zero shows as "(0)".
  if (score > 0) text += '+';
  text += std::to_string(score) + ')';
  return text;
}

PanelText window_panel_text(const SearchInfo& info) {
  switch (info.kind) {
    case SearchInfo::Kind::Progress:
      return panel_text(info);
    case SearchInfo::Kind::RootMove:
      break;
    case SearchInfo::Kind::NewBest:
      return {BEST_TEXT_PANEL, readable_line({info.ponder_move, info.move}, info.score)};
    case SearchInfo::Kind::Iteration:
      // An empty line yields panel 0, so the best panel keeps the text of the last new best move.
      if (!info.pv.empty()) {
        std::vector<Move> line;
        if (info.ponder_move.from != 0) line.push_back(info.ponder_move);
        line.insert(line.end(), info.pv.begin(), info.pv.end());
        return {BEST_TEXT_PANEL, readable_line(line, info.score)};
      }
      break;
  }
  return {};
}

}  // namespace qingshi::ui
