// The search's reports: progress, root moves, new best moves and the hint.
#include "engine/searcher.h"

namespace qingshi {

void Searcher::show_speed() {
  // Without a sink there is nothing to report.
  if (!sink_) return;
  SearchInfo info;
  info.kind = SearchInfo::Kind::Progress;
  info.nodes = node_count;
  info.time_ms = clock_() - search_start.load(std::memory_order_relaxed);
  info.nps = info.nodes * 1000 / (info.time_ms > 0 ? info.time_ms : 1);
  sink_->info(info);
}

void Searcher::show_current_move(int from, int to, int depth) {
  if (!sink_) return;
  SearchInfo info;
  info.kind = SearchInfo::Kind::RootMove;
  info.depth = depth;
  info.move = Move{static_cast<int8_t>(from), static_cast<int8_t>(to)};
  info.ponder_move = ponder_move;
  sink_->info(info);
}

void Searcher::show_best_line(int from, int to, int depth, int score) {
  const Move m{static_cast<int8_t>(from), static_cast<int8_t>(to)};
  if (sink_) {
    SearchInfo info;
    info.kind = SearchInfo::Kind::NewBest;
    info.depth = depth;
    info.score = score;
    info.move = m;
    info.ponder_move = ponder_move;
    sink_->info(info);
  }
  // While pondering has switched sides no hint is shown; otherwise it goes out only when the best
  // move differs from hint_move, which find_move resets for each search.
  if (ponder_move.from == 0 && !(m == hint_move)) {
    hint_move = m;
    if (sink_) sink_->hint_changed(m);
  }
}

}  // namespace qingshi
