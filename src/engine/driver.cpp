// find_move: iterative deepening over search_root, the limits and pondering.
#include <algorithm>
#include <cstdlib>

#include "engine/searcher.h"

namespace qingshi {

namespace {

// A stored exact result is taken as the start of a search only while its
// score is below this: a clearer lead gets searched again.
constexpr int STORED_RESULT_BELOW = 530;
// The deepening ends at a score beyond this: in 1v1 a lead of more than 996
// points, a win or a loss; in 2v2, where the two teams' sums differ by more,
// only a win or a loss.
constexpr int DECISIVE_1V1 = 996;
constexpr int DECISIVE_2V2 = 5000;

}  // namespace

int Searcher::find_move(int side, int max_depth, uint32_t time_ms, Move& best) {
  SearchLimits limits;
  limits.max_depth = max_depth;
  limits.time_ms = time_ms;
  return find_move(side, limits, best);
}

int Searcher::find_move(int side, const SearchLimits& limits, Move& best) {
  const int max_depth = std::clamp(limits.max_depth, 1, MAX_SEARCH_DEPTH);
  bool ponder = limits.ponder;
  int result = 0;
  hint_move = Move{};
  node_count = 0;
  next_check_ = 0;
  next_report_ = 0;
  max_nodes_ = limits.max_nodes;
  search_moves_ = limits.search_moves;
  completed_depth_ = -1;
  first_root_move_ = Move{};
  int n = 1;

  const uint32_t start = clock_();
  search_start.store(start, std::memory_order_relaxed);
  deadline.store(start + limits.time_ms, std::memory_order_relaxed);
  infinite_.store(limits.infinite || limits.ponder, std::memory_order_relaxed);

  Move move{};
  ponder_move.from = 0;
  const bool valid_side = game_mode_ == 2 ? side >= 1 && side <= 4 : side == 1 || side == 2;
  if (!valid_side) {
    best = move;
    return 0;
  }
  if (side_has_won(side)) {
    best = move;
    return WIN_SCORE;
  }
  if (game_mode_ == 2 && (side_has_won(next_player[side]) || player_finished(side))) {
    best = move;  // the other team has won, or this player's turns pass
    return side_has_won(next_player[side]) ? -WIN_SCORE : 0;
  }
  far_rule_ = legal_dests_12 == legal_dests_far_12;

  // Start from a stored exact result of this position, unless the game has
  // come back to it (the result predates the positions played since) or its
  // move now leads into a position of the game.
  compute_position_key(side);
  if (const std::optional<TTEntry> e = search_moves_.empty() ? tt_probe() : std::nullopt) {
    if (e->exact() && std::abs(e->lower) < STORED_RESULT_BELOW && playable(side, e->from, e->to) && !root_repeats_game() &&
        !move_repeats_game(side, Move{e->from, e->to})) {
      move = Move{e->from, e->to};
      result = e->lower;
      n = (e->depth + 1) | 1;  // the smallest odd number above the stored depth
      completed_depth_ = e->depth;
      show_best_line(e->from, e->to, e->depth, e->lower);
    }
  }
  if (ponder) --n;
  bool pushed_history = false;
  const int decisive = game_mode_ == 2 ? DECISIVE_2V2 : DECISIVE_1V1;
  // Until a move is in hand the limits wait: the first iteration is cheap.
  // Helpers have no move to give and stop when told.
  limits_armed_ = move.from != 0 || helper_index_ != 0;
  // Helpers take the root pieces from another place in the order, so that
  // they fill the table for the moves the main thread comes to later. (One
  // iteration ahead instead gave no gain in time to depth on two cores.)
  root_shift_ = 3 * helper_index_ % 10;
  join_helpers();  // those of the last search, told to stop when it ended
  start_helpers(side, limits);

  while (n <= max_depth) {
    if (ponder && n >= 10) {
      // Play the predicted move and prepare the reply to it.
      ponder = false;
      if (move.from == 0) break;  // nothing predicted: nothing to prepare
      board[move.from] = 0;
      board[move.to] = static_cast<int8_t>(side);
      side = player_after_move(side);
      load_position(board.data());
      --n;
      ponder_move = move;
      compute_position_key(side);
      if (!history_.empty()) {
        history_.push_back(KeyPair{key_index, key_check});  // the predicted position, until the end
        index_history();
        pushed_history = true;
      }
      const std::optional<TTEntry> e = game_mode_ == 2 ? std::nullopt : tt_probe();
      if (e && e->exact() && e->lower < STORED_RESULT_BELOW && playable(side, e->from, e->to) &&
          !move_repeats_game(side, Move{e->from, e->to})) {
        move = Move{e->from, e->to};
        result = e->lower;
        completed_depth_ = e->depth;
        show_best_line(e->from, e->to, e->depth, e->lower);
      } else {
        move = Move{};
        n = 1;
        limits_armed_ = helper_index_ != 0;
        completed_depth_ = -1;
      }
    }
    if (limits_armed_ && limits_reached()) break;
    int score = search_root(side, n, move);
    if (score == ABORT_SCORE) break;
    result = score;
    completed_depth_ = n;
    if (sink_) sink_->iteration_done(n, score, move);
    if (!limits_armed_ && move.from != 0) {
      limits_armed_ = true;
      next_check_ = next_report_ = node_count;  // the limits count from the next call on
    }
    if (score > decisive || score < -decisive) break;
    n += 2;
  }

  // The helpers are told to stop but not waited for: the result is the main
  // thread's, and what the helpers share is waited for when it is next used.
  stop_helpers();
  published_nodes_.store(node_count, std::memory_order_relaxed);
  if (pushed_history) {
    history_.pop_back();
    index_history();
  }
  // Every root move filtered: the first one in root order.
  if (move.from == 0) move = first_root_move_;
  limits_armed_ = true;
  hint_move = Move{};
  best = move;
  return result;
}

void Searcher::set_threads(int n) {
  join_helpers();
  n = std::clamp(n, 1, MAX_THREADS);
  while (threads() > n) helpers_.pop_back();
  while (threads() < n) {
    helpers_.push_back(std::unique_ptr<Searcher>(new Searcher(*this, HelperTag{})));
    helpers_.back()->helper_index_ = threads() - 1;
  }
}

uint64_t Searcher::total_node_count() const {
  uint64_t total = node_count;
  for (const auto& h : helpers_) total += h->published_nodes_.load(std::memory_order_relaxed);
  return total;
}

void Searcher::prepare_helper(Searcher& h) const {
  h.table_ = table_;
  h.tt_ = tt_;
  h.game_mode_ = game_mode_;
  h.far_rule_ = far_rule_;
  h.legal_dests_12 = legal_dests_12;
  h.legal_dests_34 = legal_dests_34;
  for (int p = 0; p < 5; ++p) h.progress[p] = progress[p];
  h.set_history(history_);
  h.clock_ = clock_;
  h.load_position(board.data());
  h.clear_stop();
  h.node_count = 0;
  h.published_nodes_.store(0, std::memory_order_relaxed);
}

void Searcher::start_helpers(int side, const SearchLimits& limits) {
  if (helpers_.empty()) return;
  SearchLimits helper_limits = limits;
  helper_limits.infinite = true;  // the main thread ends them
  helper_limits.max_nodes = 0;
  helper_threads_.reserve(helpers_.size());
  for (auto& h : helpers_) {
    prepare_helper(*h);
    Searcher* helper = h.get();
    helper_threads_.emplace_back([helper, side, helper_limits] {
      Move ignored;
      helper->find_move(side, helper_limits, ignored);
    });
  }
}

void Searcher::stop_helpers() {
  for (auto& h : helpers_) h->stop();
}

void Searcher::join_helpers() {
  if (helper_threads_.empty()) return;
  stop_helpers();
  for (std::thread& t : helper_threads_) t.join();
  helper_threads_.clear();
}

}  // namespace qingshi
