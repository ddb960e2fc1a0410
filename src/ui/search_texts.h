// The status bar's texts of a running search (no Qt): time and speed, the
// root move searched, the best line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/search_types.h"

namespace qingshi::ui {

// The panels the texts go to.
constexpr int SPEED_TEXT_PANEL = 1;
constexpr int MOVE_TEXT_PANEL = 3;
constexpr int BEST_TEXT_PANEL = 5;

std::string speed_text(uint32_t elapsed_ms, uint64_t nodes);  // elapsed_ms >= 1
std::string current_move_text(int from, int to, int depth);
std::string best_line_text(Move ponder, int from, int to, int depth, int score);

// The panel and text of one report of the search; panel 0 for a report the
// status bar does not show (a completed iteration).
struct PanelText {
  int panel = 0;
  std::string text;
};
PanelText panel_text(const SearchInfo& info);

// "116-103 13-24 (+12)": moves as from-to cells, then the score from the
// side to move's view, signed. Moves with no cell are left out.
std::string readable_line(const std::vector<Move>& moves, int score);

// The window's panels: time and speed in the speed panel, the best line
// (readable_line: the predicted move first while pondering, then the best
// move; a completed iteration's whole line) in the best panel. The root
// move searched goes nowhere, so that the turn panel keeps its text.
PanelText window_panel_text(const SearchInfo& info);

}  // namespace qingshi::ui
