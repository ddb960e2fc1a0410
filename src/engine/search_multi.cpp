#include "engine/search_multi.h"

#include <algorithm>
#include <chrono>

#include "board/progress_tables.h"
#include "board/rules.h"

namespace qingshi {

namespace {

constexpr int MAX_NODE_MOVES = 5 * 10 * MAX_DESTS;  // every opponent of six at once
constexpr int TT_NONE = 10000;                      // the table's "no bound"
constexpr int TT_MOVE_ORDER = 30000;
// Above this a score is a finished game (MULTI_WIN_SCORE less the plies).
constexpr int WIN_MARK = MULTI_WIN_SCORE - 1000;
// A root move back to a position of the game. With several players most of
// them stand behind the leader, so a draw by repetition looks good to each
// of them and the game can circle for ever; the root avoids any repetition
// while it has another move short of a lost game.
constexpr int MULTI_REPEAT_PENALTY = 3000;
// The best opponent's progress counts this many hundredths against one's
// own. At full weight every player of a crowded centre under the near-jump
// rule waits for the others to move first (an advance opens jumps for
// them), and the game jams; at 85 they move on, as strong as before
// against greedy players.
constexpr int OTHERS_WEIGHT = 85;

// Keys of the multi-player positions: a cell holding player 1..6, the player
// to move, the opponents' turn of Best-Reply Search (side[7 + root player]),
// and the root player, folded into the table's keys only: scores are from the
// root player's view.
struct MultiKeys {
  uint64_t cell[TABLE_SIZE][7];
  uint64_t side[14];
  uint64_t root[7];
};

MultiKeys make_keys() {
  MultiKeys k{};
  uint64_t x = 0x51A6E4D37C2B9F01ull;
  auto next = [&x] {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  };
  for (auto& c : k.cell)
    for (int p = 1; p < 7; ++p) c[p] = next();
  for (uint64_t& s : k.side) s = next();
  for (uint64_t& r : k.root) r = next();
  return k;
}

const MultiKeys& keys() {
  static const MultiKeys k = make_keys();
  return k;
}

// The last pieces: once a player has this many pieces in its target, each of
// its pieces outside is worth LAST_PIECE_REACH less its distance in steps to
// the nearest free hole of the target, so a last piece walks to the hole.
constexpr int LAST_PIECES_FROM = 7;
constexpr int LAST_PIECE_REACH = 8;

constexpr int steps_between(int a, int b) {
  const int dx = cell_x[a] > cell_x[b] ? cell_x[a] - cell_x[b] : cell_x[b] - cell_x[a];
  const int dr = cell_row[a] > cell_row[b] ? cell_row[a] - cell_row[b] : cell_row[b] - cell_row[a];
  return dx > dr ? dr + (dx - dr) / 2 : dr;
}

uint32_t now_ms() {
  using namespace std::chrono;
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Win scores are stored relative to the node, not the root.
int to_table(int score, int ply) {
  if (score > WIN_MARK) return score + ply;
  if (score < -WIN_MARK) return score - ply;
  return score;
}
int from_table(int score, int ply) {
  if (score > WIN_MARK) return score - ply;
  if (score < -WIN_MARK) return score + ply;
  return score;
}

}  // namespace

const char* multi_algorithm_name(MultiAlgorithm a) {
  switch (a) {
    case MultiAlgorithm::BestReply:
      return "brs";
    case MultiAlgorithm::Paranoid:
      return "paranoid";
    case MultiAlgorithm::MaxN:
      return "maxn";
  }
  return "brs";
}

bool parse_multi_algorithm(std::string_view name, MultiAlgorithm& out) {
  for (MultiAlgorithm a : {MultiAlgorithm::BestReply, MultiAlgorithm::Paranoid, MultiAlgorithm::MaxN})
    if (name == multi_algorithm_name(a)) {
      out = a;
      return true;
    }
  return false;
}

MultiSearch::MultiSearch(int tt_index_bits)
    : table_(std::make_shared<TranspositionTable>(tt_index_bits)),
      tt_(table_.get()),
      move_stack_(new MoveRec[static_cast<size_t>(MULTI_MAX_DEPTH + 2) * MAX_NODE_MOVES]) {
  keys();
}

MultiSearch::MultiSearch(const MultiSearch& main, int index, HelperTag)
    : table_(main.table_),
      tt_(table_.get()),
      helper_index_(index),
      move_stack_(new MoveRec[static_cast<size_t>(MULTI_MAX_DEPTH + 2) * MAX_NODE_MOVES]) {}

MultiSearch::~MultiSearch() {
  stop_helpers();
}

void MultiSearch::set_threads(int n) {
  n = std::clamp(n, 1, MAX_THREADS);
  while (threads() > n) helpers_.pop_back();
  while (threads() < n)
    helpers_.push_back(std::unique_ptr<MultiSearch>(new MultiSearch(*this, threads(), HelperTag{})));
}

void MultiSearch::prepare_helper(MultiSearch& h) const {
  h.algorithm_ = algorithm_;
  h.board_ = board_;
  h.mode_ = mode_;
  h.root_ = root_;
  h.near_jump_ = near_jump_;
  std::copy(std::begin(players_), std::end(players_), h.players_);
  h.player_count_ = player_count_;
  std::copy(std::begin(next_), std::end(next_), h.next_);
  std::copy(std::begin(opposite_in_game_), std::end(opposite_in_game_), h.opposite_in_game_);
  std::copy(std::begin(target_zone_), std::end(target_zone_), h.target_zone_);
  std::copy(&pieces_[0][0], &pieces_[0][0] + 7 * 10, &h.pieces_[0][0]);
  std::copy(std::begin(sum_), std::end(sum_), h.sum_);
  std::copy(std::begin(in_target_), std::end(in_target_), h.in_target_);
  std::copy(std::begin(at_home_), std::end(at_home_), h.at_home_);
  std::copy(std::begin(zone_fill_), std::end(zone_fill_), h.zone_fill_);
  h.key_ = key_;
  h.salt_ = salt_;
  h.progress_ = progress_;
  h.in_target_cell_ = in_target_cell_;
  h.history_ = history_;
  h.clear_stop();
}

bool MultiSearch::start_helpers(const MultiLimits& limits) {
  // Max^n cuts nothing but wins, so the table saves it no node: helpers
  // would only take time from the main search.
  if (helpers_.empty() || algorithm_ == MultiAlgorithm::MaxN) return false;
  MultiLimits helper_limits = limits;
  helper_limits.time_ms = 0;  // the main search ends them
  helper_limits.max_nodes = 0;
  helper_threads_.reserve(helpers_.size());
  for (auto& h : helpers_) {
    prepare_helper(*h);
    MultiSearch* helper = h.get();
    helper_threads_.emplace_back([helper, helper_limits] { helper->search(helper_limits); });
  }
  return true;
}

void MultiSearch::stop_helpers() {
  if (helper_threads_.empty()) return;
  for (auto& h : helpers_) h->stop();
  for (std::thread& t : helper_threads_) t.join();
  helper_threads_.clear();
}

void MultiSearch::set_algorithm(MultiAlgorithm a) {
  if (a == algorithm_) return;
  algorithm_ = a;
  tt_->clear();
}

uint64_t MultiSearch::position_key(const Board& board, int side) {
  const MultiKeys& k = keys();
  uint64_t key = k.side[side >= 1 && side <= 6 ? side : 0];
  for (int c = 1; c <= NUM_CELLS; ++c)
    if (board[c] >= 1 && board[c] <= 6) key ^= k.cell[c][board[c]];
  return key;
}

bool MultiSearch::set_game(const Board& board, int mode, int side, bool near_jump,
                           std::vector<uint64_t> history) {
  if (!is_mode(mode) || !plays_in(mode, side)) return false;
  int count[7] = {};
  for (int c = 0; c < TABLE_SIZE; ++c) {
    const int v = board[c];
    if (v < 0 || v > 6 || (v != 0 && (c < 1 || c > NUM_CELLS))) return false;
    ++count[v];
  }
  for (int p = 1; p <= 6; ++p)
    if (count[p] != (plays_in(mode, p) ? 10 : 0)) return false;

  const bool rule_changed = near_jump != near_jump_;
  board_ = board;
  mode_ = mode;
  root_ = side;
  near_jump_ = near_jump;
  player_count_ = 0;
  for (int p : TURN_CYCLE)
    if (plays_in(mode, p)) players_[player_count_++] = p;
  const CellTable& base = base_progress(MODE_1V1, near_jump);
  for (int p = 1; p <= 6; ++p) {
    next_[p] = plays_in(mode, p) ? player_after(mode, p) : 0;
    opposite_in_game_[p] = plays_in(mode, opposite_player(p)) ? opposite_player(p) : 0;
    const int zone = player_zone[p];
    target_zone_[p] = (zone + 3) % 6;
    // The table of player 1 (top to bottom) turned so that its top lies on
    // p's corner: rotate60 turns clockwise, zone z is 6 - z turns away.
    const int turns = (6 - zone) % 6;
    progress_[p].fill(0);
    for (int c = 1; c <= NUM_CELLS; ++c) {
      int image = c;
      for (int t = 0; t < turns; ++t) image = rotate60[image];
      progress_[p][image] = base[c];
    }
    in_target_cell_[p].fill(0);
    for (int8_t c : start_cells[opposite_player(p)]) in_target_cell_[p][c] = 1;
  }
  std::fill(&pieces_[0][0], &pieces_[0][0] + 7 * 10, int8_t{0});
  std::fill(std::begin(sum_), std::end(sum_), 0);
  std::fill(std::begin(in_target_), std::end(in_target_), 0);
  std::fill(std::begin(at_home_), std::end(at_home_), 0);
  std::fill(std::begin(zone_fill_), std::end(zone_fill_), 0);
  int filled[7] = {};
  key_ = 0;
  for (int c = 1; c <= NUM_CELLS; ++c) {
    const int p = board[c];
    if (p == 0) continue;
    pieces_[p][filled[p]++] = static_cast<int8_t>(c);
    sum_[p] += progress_[p][c];
    in_target_[p] += in_target_cell_[p][c];
    at_home_[p] += cell_zone[c] == player_zone[p];
    ++zone_fill_[cell_zone[c]];
    key_ ^= keys().cell[c][p];
  }
  salt_ = keys().root[side];
  history_ = std::move(history);
  std::sort(history_.begin(), history_.end());
  if (rule_changed) tt_->clear();
  return true;
}

int MultiSearch::generate(int player, MoveRec* out) const {
  const LegalDestsFn fn = legal_dests_of(near_jump_, player);
  const auto& prog = progress_[player];
  int n = 0;
  int8_t dests[MAX_DESTS];
  for (int i = 0; i < 10; ++i) {
    const int8_t from = pieces_[player][i];
    const int count = fn(board_.data(), from, dests);
    for (int k = 0; k < count; ++k)
      out[n++] = MoveRec{from, dests[k], static_cast<int8_t>(i), static_cast<int8_t>(player),
                         static_cast<int16_t>(prog[dests[k]] - prog[from])};
  }
  return n;
}

void MultiSearch::mark_table_move(MoveRec* moves, int n, uint64_t key) const {
  TTEntry e;
  if (tt_->probe(static_cast<uint32_t>(key >> 32), static_cast<uint32_t>(key), e) && e.from != 0)
    for (int i = 0; i < n; ++i)
      if (moves[i].from == e.from && moves[i].to == e.to) {
        moves[i].order = TT_MOVE_ORDER;
        break;
      }
}

// Puts the move to try i-th in place: the first few by picking the best of
// the rest (most nodes are cut after one or two moves), then the remainder
// sorted at once.
void MultiSearch::pick(MoveRec* moves, int i, int n) {
  constexpr int PICKED = 3;
  if (i < PICKED) {
    int best = i;
    for (int k = i + 1; k < n; ++k)
      if (moves[k].order > moves[best].order) best = k;
    std::swap(moves[i], moves[best]);
  } else if (i == PICKED) {
    std::sort(moves + i, moves + n, [](const MoveRec& a, const MoveRec& b) { return a.order > b.order; });
  }
}

int MultiSearch::make(const MoveRec& m) {
  const int p = m.player, f = m.from, t = m.to;
  board_[f] = 0;
  board_[t] = static_cast<int8_t>(p);
  pieces_[p][m.slot] = static_cast<int8_t>(t);
  sum_[p] += progress_[p][t] - progress_[p][f];
  in_target_[p] += in_target_cell_[p][t] - in_target_cell_[p][f];
  at_home_[p] += (cell_zone[t] == player_zone[p]) - (cell_zone[f] == player_zone[p]);
  --zone_fill_[cell_zone[f]];
  ++zone_fill_[cell_zone[t]];
  key_ ^= keys().cell[f][p] ^ keys().cell[t][p];
  if (finished(p)) return p;
  // A move into one's own corner can complete the opposite player's blocked
  // target.
  const int opp = opposite_in_game_[p];
  if (opp != 0 && cell_zone[t] == player_zone[p] && finished(opp)) return opp;
  return 0;
}

void MultiSearch::unmake(const MoveRec& m) {
  const int p = m.player, f = m.from, t = m.to;
  board_[t] = 0;
  board_[f] = static_cast<int8_t>(p);
  pieces_[p][m.slot] = static_cast<int8_t>(f);
  sum_[p] -= progress_[p][t] - progress_[p][f];
  in_target_[p] -= in_target_cell_[p][t] - in_target_cell_[p][f];
  at_home_[p] -= (cell_zone[t] == player_zone[p]) - (cell_zone[f] == player_zone[p]);
  ++zone_fill_[cell_zone[f]];
  --zone_fill_[cell_zone[t]];
  key_ ^= keys().cell[f][p] ^ keys().cell[t][p];
}

int MultiSearch::value_of(int p) const {
  int v = sum_[p];
  if (in_target_[p] < LAST_PIECES_FROM || in_target_[p] == 10) return v;
  int8_t holes[10];
  int free_holes = 0;
  for (int8_t c : start_cells[opposite_player(p)])
    if (board_[c] == 0) holes[free_holes++] = c;
  for (int i = 0; i < 10 && free_holes > 0; ++i) {
    const int c = pieces_[p][i];
    if (in_target_cell_[p][c]) continue;
    int nearest = LAST_PIECE_REACH;
    for (int k = 0; k < free_holes; ++k) nearest = std::min(nearest, steps_between(c, holes[k]));
    v += LAST_PIECE_REACH - nearest;
  }
  return v;
}

int MultiSearch::evaluate_for(int p) const {
  int best_other = -1000000;
  for (int i = 0; i < player_count_; ++i)
    if (players_[i] != p) best_other = std::max(best_other, value_of(players_[i]));
  return value_of(p) - best_other * OTHERS_WEIGHT / 100;
}

void MultiSearch::evaluate_all(Scores& out) const {
  int value[7] = {};
  for (int i = 0; i < player_count_; ++i) value[players_[i]] = value_of(players_[i]);
  for (int i = 0; i < player_count_; ++i) {
    const int p = players_[i];
    int best_other = -1000000;
    for (int j = 0; j < player_count_; ++j)
      if (j != i) best_other = std::max(best_other, value[players_[j]]);
    out[p] = value[p] - best_other * OTHERS_WEIGHT / 100;
  }
}

bool MultiSearch::repeated(uint64_t key, int ply) const {
  for (int i = ply - 2; i >= 0; --i)
    if (path_[i] == key) return true;
  return std::binary_search(history_.begin(), history_.end(), key);
}

bool MultiSearch::out_of_time() {
  if (aborted_) return true;
  if (max_nodes_ != 0 && nodes_ >= max_nodes_) aborted_ = true;
  if ((nodes_ & 1023) != 0) return aborted_;
  const uint32_t now = now_ms();
  if (stop_.load(std::memory_order_relaxed) || (time_ms_ != 0 && now - start_ms_ >= time_ms_))
    aborted_ = true;
  const uint64_t hit = hit_deadline_.load(std::memory_order_relaxed);
  if (hit != 0 && static_cast<int32_t>(now - static_cast<uint32_t>(hit)) >= 0) aborted_ = true;
  return aborted_;
}

void MultiSearch::ponderhit(uint32_t time_ms) {
  hit_deadline_.store((uint64_t{1} << 32) | static_cast<uint32_t>(now_ms() + time_ms),
                      std::memory_order_relaxed);
}

// ---- Best-Reply Search -------------------------------------------------------

int MultiSearch::brs(int depth, int alpha, int beta, bool root_to_move, int ply) {
  ++nodes_;
  if (out_of_time()) return 0;
  const uint64_t key = key_ ^ keys().side[root_to_move ? root_ : 7 + root_];
  path_[ply] = key;
  if (root_to_move && repeated(key, ply)) return 0;
  if (depth <= 0 || ply >= MULTI_MAX_DEPTH) return evaluate_for(root_);

  const uint64_t tkey = key ^ salt_;
  const uint32_t ka = static_cast<uint32_t>(tkey >> 32), kb = static_cast<uint32_t>(tkey);
  TTEntry e;
  if (tt_->probe(ka, kb, e) && e.depth >= depth) {
    const int lower = e.lower == -TT_NONE ? -TT_NONE : from_table(e.lower, ply);
    const int upper = e.upper == TT_NONE ? TT_NONE : from_table(e.upper, ply);
    if (lower >= beta) return lower;
    if (upper <= alpha) return upper;
    if (lower == upper) return lower;
  }

  MoveRec* moves = &move_stack_[static_cast<size_t>(ply) * MAX_NODE_MOVES];
  int n = 0;
  if (root_to_move) {
    n = generate(root_, moves);
  } else {
    for (int i = 0; i < player_count_; ++i)
      if (players_[i] != root_) n += generate(players_[i], moves + n);
  }
  if (n == 0) return brs(depth - 1, alpha, beta, !root_to_move, ply + 1);  // a pass
  mark_table_move(moves, n, tkey);

  const int alpha0 = alpha, beta0 = beta;
  int best = root_to_move ? -TT_NONE : TT_NONE;
  MoveRec best_move{};
  for (int i = 0; i < n; ++i) {
    pick(moves, i, n);
    const MoveRec m = moves[i];
    const int winner = make(m);
    int score;
    if (winner != 0)
      score = winner == root_ ? MULTI_WIN_SCORE - ply - 1 : -(MULTI_WIN_SCORE - ply - 1);
    else
      score = brs(depth - 1, alpha, beta, !root_to_move, ply + 1);
    unmake(m);
    if (aborted_) return 0;
    if (root_to_move ? score > best : score < best) {
      best = score;
      best_move = m;
    }
    if (root_to_move)
      alpha = std::max(alpha, score);
    else
      beta = std::min(beta, score);
    if (alpha >= beta) break;
  }
  const int stored = to_table(best, ply);
  const int lower = best > alpha0 ? stored : -TT_NONE;
  const int upper = best < beta0 ? stored : TT_NONE;
  tt_->store(ka, kb, depth, best_move.from, best_move.to, lower, upper);
  return best;
}

// ---- Paranoid ----------------------------------------------------------------

int MultiSearch::paranoid(int depth, int alpha, int beta, int side, int ply) {
  ++nodes_;
  if (out_of_time()) return 0;
  const uint64_t key = key_ ^ keys().side[side];
  path_[ply] = key;
  if (repeated(key, ply)) return 0;
  if (depth <= 0 || ply >= MULTI_MAX_DEPTH) return evaluate_for(root_);

  const uint64_t tkey = key ^ salt_;
  const uint32_t ka = static_cast<uint32_t>(tkey >> 32), kb = static_cast<uint32_t>(tkey);
  TTEntry e;
  if (tt_->probe(ka, kb, e) && e.depth >= depth) {
    const int lower = e.lower == -TT_NONE ? -TT_NONE : from_table(e.lower, ply);
    const int upper = e.upper == TT_NONE ? TT_NONE : from_table(e.upper, ply);
    if (lower >= beta) return lower;
    if (upper <= alpha) return upper;
    if (lower == upper) return lower;
  }

  const bool maximise = side == root_;
  MoveRec* moves = &move_stack_[static_cast<size_t>(ply) * MAX_NODE_MOVES];
  const int n = generate(side, moves);
  if (n == 0) return paranoid(depth - 1, alpha, beta, next_[side], ply + 1);  // a pass
  mark_table_move(moves, n, tkey);

  const int alpha0 = alpha, beta0 = beta;
  int best = maximise ? -TT_NONE : TT_NONE;
  MoveRec best_move{};
  for (int i = 0; i < n; ++i) {
    pick(moves, i, n);
    const MoveRec m = moves[i];
    const int winner = make(m);
    int score;
    if (winner != 0)
      score = winner == root_ ? MULTI_WIN_SCORE - ply - 1 : -(MULTI_WIN_SCORE - ply - 1);
    else
      score = paranoid(depth - 1, alpha, beta, next_[side], ply + 1);
    unmake(m);
    if (aborted_) return 0;
    if (maximise ? score > best : score < best) {
      best = score;
      best_move = m;
    }
    if (maximise)
      alpha = std::max(alpha, score);
    else
      beta = std::min(beta, score);
    if (alpha >= beta) break;
  }
  const int stored = to_table(best, ply);
  const int lower = best > alpha0 ? stored : -TT_NONE;
  const int upper = best < beta0 ? stored : TT_NONE;
  tt_->store(ka, kb, depth, best_move.from, best_move.to, lower, upper);
  return best;
}

// ---- max^n -------------------------------------------------------------------

void MultiSearch::maxn(int depth, int side, int ply, Scores& out) {
  ++nodes_;
  out.fill(0);
  if (out_of_time()) return;
  const uint64_t key = key_ ^ keys().side[side];
  path_[ply] = key;
  if (repeated(key, ply)) return;
  if (depth <= 0 || ply >= MULTI_MAX_DEPTH) {
    evaluate_all(out);
    return;
  }
  MoveRec* moves = &move_stack_[static_cast<size_t>(ply) * MAX_NODE_MOVES];
  const int n = generate(side, moves);
  if (n == 0) {
    maxn(depth - 1, next_[side], ply + 1, out);  // a pass
    return;
  }
  mark_table_move(moves, n, key ^ salt_);
  Scores child;
  bool have = false;
  MoveRec best_move{};
  for (int i = 0; i < n; ++i) {
    pick(moves, i, n);
    const MoveRec m = moves[i];
    const int winner = make(m);
    if (winner != 0) {
      const int win = MULTI_WIN_SCORE - ply - 1;
      for (int j = 0; j < player_count_; ++j) child[players_[j]] = players_[j] == winner ? win : -win;
    } else {
      maxn(depth - 1, next_[side], ply + 1, child);
    }
    unmake(m);
    if (aborted_) return;
    if (!have || child[side] > out[side]) {
      out = child;
      best_move = m;
      have = true;
    }
    if (out[side] > WIN_MARK) break;  // nothing beats a win
  }
  // Only the move, for the order of the next iteration: max^n has no bounds.
  const uint64_t tkey = key ^ salt_;
  tt_->store(static_cast<uint32_t>(tkey >> 32), static_cast<uint32_t>(tkey), depth, best_move.from,
             best_move.to, -TT_NONE, TT_NONE);
}

// ---- Root --------------------------------------------------------------------

bool MultiSearch::search_root(int depth, MoveRec* moves, int n, MultiMove& best, int& best_score) {
  int alpha = -TT_NONE;
  const int beta = TT_NONE;
  bool any = false;
  const int next = next_[root_];
  for (int i = 0; i < n; ++i) {
    const MoveRec m = moves[i];
    const int winner = make(m);
    int score = 0;
    if (winner != 0) {
      score = winner == root_ ? MULTI_WIN_SCORE - 1 : -(MULTI_WIN_SCORE - 1);
    } else if (std::binary_search(history_.begin(), history_.end(), key_ ^ keys().side[next])) {
      score = -MULTI_REPEAT_PENALTY;  // back to a position of the game
    } else {
      switch (algorithm_) {
        case MultiAlgorithm::BestReply:
          score = brs(depth - 1, alpha, beta, false, 1);
          break;
        case MultiAlgorithm::Paranoid:
          score = paranoid(depth - 1, alpha, beta, next, 1);
          break;
        case MultiAlgorithm::MaxN: {
          Scores s;
          maxn(depth - 1, next, 1, s);
          score = s[root_];
          break;
        }
      }
    }
    unmake(m);
    if (aborted_) break;
    moves[i].order = static_cast<int16_t>(std::clamp(score, -TT_MOVE_ORDER + 1, TT_MOVE_ORDER - 1));
    if (!any || score > alpha) {
      alpha = score;
      best = MultiMove{m.from, m.to};
      best_score = score;
      any = true;
    }
    if (score > WIN_MARK) break;
  }
  return any;
}

void MultiSearch::order_root(MoveRec* moves, int n) const {
  std::sort(moves, moves + n, [](const MoveRec& a, const MoveRec& b) { return a.order > b.order; });
  // Even helper k starts the moves after the best 3k tenths of the way
  // along, so that it fills the table for the moves the main search comes
  // to later. (Odd helpers search one iteration ahead instead.)
  if (helper_index_ != 0 && helper_index_ % 2 == 0 && n > 2) {
    const int shift = static_cast<int>(int64_t{3} * helper_index_ * (n - 1) / 10 % (n - 1));
    std::rotate(moves + 1, moves + 1 + shift, moves + n);
  }
}

MultiResult MultiSearch::search(const MultiLimits& limits) {
  aborted_ = false;
  nodes_ = 0;
  max_nodes_ = limits.max_nodes;
  time_ms_ = limits.time_ms;
  start_ms_ = now_ms();
  const int max_depth = std::clamp(limits.max_depth, 1, MULTI_MAX_DEPTH);

  MultiResult result;
  MoveRec* moves = &move_stack_[static_cast<size_t>(MULTI_MAX_DEPTH + 1) * MAX_NODE_MOVES];
  int n = generate(root_, moves);
  if (!limits.only.empty())
    n = static_cast<int>(std::remove_if(moves, moves + n,
                                        [&](const MoveRec& m) {
                                          return std::find(limits.only.begin(), limits.only.end(),
                                                           MultiMove{m.from, m.to}) == limits.only.end();
                                        }) -
                         moves);
  if (n == 0) return result;  // a pass, or none of the moves asked is legal
  path_[0] = key_ ^ keys().side[root_];
  order_root(moves, n);
  result.best = MultiMove{moves[0].from, moves[0].to};
  const bool helped = start_helpers(limits);

  // Best-Reply Search deepens two plies at a time, so every iteration ends on a
  // move of the root player: an iteration that ends on the opponents' reply
  // judges each root move by the worst the others can do to it next and
  // plays far more timidly (against greedy players in 3p: 77% of the games
  // won at depth 4, 97% at depth 3).
  // A depth limit is searched as asked. Odd helpers start one iteration
  // ahead of the main search: their results wait in the table when it gets
  // there (on the bench's BRS and paranoid positions to depth 13 less 5 to 8,
  // two threads: the main search needed about 40% fewer nodes to reach the
  // depth; with the root moves started elsewhere instead, about 28%).
  const int step = algorithm_ == MultiAlgorithm::BestReply ? 2 : 1;
  for (int depth = helper_index_ % 2 == 1 ? 1 + step : 1; depth <= max_depth;
       depth = depth < max_depth ? std::min(depth + step, max_depth) : depth + 1) {
    MultiMove best;
    int score = 0;
    const bool any = search_root(depth, moves, n, best, score);
    if (any) {
      result.best = best;
      result.score = score;
    }
    if (aborted_) break;
    result.depth = depth;
    result.nodes = nodes_;
    result.elapsed_ms = now_ms() - start_ms_;
    if (info_) info_(result);
    // The scores of this depth order the next one, best first.
    order_root(moves, n);
    if (score > WIN_MARK || score < -WIN_MARK) break;
    if (time_ms_ != 0 && (now_ms() - start_ms_) * 2 >= time_ms_) break;
  }
  stop_helpers();
  result.nodes = nodes_;
  result.total_nodes = nodes_;
  if (helped)
    for (const auto& h : helpers_) result.total_nodes += h->nodes_;
  result.elapsed_ms = now_ms() - start_ms_;
  return result;
}

}  // namespace qingshi
