// Helpers shared by the engine tests.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "board/cells.h"
#include "engine/searcher.h"
#include "ui/search_texts.h"

namespace qingshi::test {

inline Board board_with(std::initializer_list<std::pair<int, int>> pieces) {
  Board b{};
  for (auto [cell, player] : pieces) b[cell] = static_cast<int8_t>(player);
  return b;
}

// Player 1 on `p1`, player 2 on `p2` (cells), everything else empty.
inline Board board_of(const std::vector<int>& p1, const std::vector<int>& p2) {
  Board b{};
  for (int c : p1) b[c] = 1;
  for (int c : p2) b[c] = 2;
  return b;
}

// Records what the searcher reports, as the window's status bar shows it.
class RecordingSink : public ProgressSink {
 public:
  void info(const SearchInfo& info) override {
    ui::PanelText p = ui::panel_text(info);
    if (p.panel != 0) texts.emplace_back(p.panel, std::move(p.text));
  }
  void hint_changed(Move hint) override { hints.push_back(hint); }
  std::vector<std::string> panel(int n) const {
    std::vector<std::string> out;
    for (const auto& [p, t] : texts)
      if (p == n) out.push_back(t);
    return out;
  }
  std::vector<std::pair<int, std::string>> texts;
  std::vector<Move> hints;
};

// All legal moves of `side` on the engine's board, in piece-list order.
inline std::vector<Move> legal_moves(const Searcher& e, int side) {
  std::vector<Move> out;
  int8_t dests[64];
  for (int c = 1; c <= NUM_CELLS; ++c) {
    if (e.board[c] != side) continue;
    LegalDestsFn fn = side >= 3 ? e.legal_dests_34 : e.legal_dests_12;
    int n = fn(e.board.data(), static_cast<int8_t>(c), dests);
    for (int i = 0; i < n; ++i) out.push_back(Move{static_cast<int8_t>(c), dests[i]});
  }
  return out;
}

}  // namespace qingshi::test
