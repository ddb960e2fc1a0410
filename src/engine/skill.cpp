// Below full strength: every root move searched alone (search_moves) one
// ply deep, the better ones deeper while the time lasts, then a weighted
// draw among the best. The choice works on the moves and their scores from the
// mover's view only, so it serves every game the search plays.
#include "engine/skill.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "board/rules.h"
#include "engine/engine.h"
#include "engine/searcher.h"

namespace qingshi {

int skill_depth(int skill) {
  return 1 + 2 * (std::clamp(skill, MIN_SKILL, MAX_SKILL - 1) / 5);
}

int skill_shortlist(int skill) {
  return 2 * skill_choices(skill) + 2;
}

int skill_choices(int skill) {
  return 2 + (MAX_SKILL - 1 - std::clamp(skill, MIN_SKILL, MAX_SKILL - 1)) * 4 / 19;
}

double skill_temperature(int skill) {
  const double slack = MAX_SKILL - std::clamp(skill, MIN_SKILL, MAX_SKILL - 1);  // 1..20
  return 3.0 + 27.0 * (slack - 1.0) * (slack - 1.0) / 361.0;
}

uint64_t skill_random(uint64_t& state) {
  uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

size_t choose_skill_move(const std::vector<int>& scores, int skill, uint64_t& rng_state) {
  if (scores.empty()) return 0;
  std::vector<size_t> order(scores.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return scores[a] > scores[b]; });
  order.resize(std::min(order.size(), static_cast<size_t>(skill_choices(skill))));
  const double temperature = skill_temperature(skill);
  const int best = scores[order[0]];
  std::vector<double> weight(order.size());
  double total = 0;
  for (size_t i = 0; i < order.size(); ++i)
    total += weight[i] = std::exp((scores[order[i]] - best) / temperature);
  // A uniform draw in [0, total) from the top 53 bits.
  double x = static_cast<double>(skill_random(rng_state) >> 11) * 0x1.0p-53 * total;
  for (size_t i = 0; i < order.size(); ++i) {
    if (x < weight[i]) return order[i];
    x -= weight[i];
  }
  return order.back();
}

namespace {

// Sets the engine's skill for the searches of one choice and puts it back.
class SkillScope {
 public:
  SkillScope(int& skill, int during) : skill_(skill), saved_(skill) { skill_ = during; }
  ~SkillScope() { skill_ = saved_; }
  SkillScope(const SkillScope&) = delete;
  SkillScope& operator=(const SkillScope&) = delete;

 private:
  int& skill_;
  int saved_;
};

// The legal moves of `side` on `board` under the rule, or those of `only`
// among them when it is not empty.
std::vector<Move> root_moves(const Board& board, int side, bool near_jump, const std::vector<Move>& only) {
  std::vector<Move> moves;
  const LegalDestsFn dests_of = legal_dests_of(near_jump, side);
  int8_t dests[MAX_DESTS];
  for (int from = 1; from <= NUM_CELLS; ++from) {
    if (board[from] != side) continue;
    const int n = dests_of(board.data(), static_cast<int8_t>(from), dests);
    for (int i = 0; i < n; ++i) {
      const Move m{static_cast<int8_t>(from), dests[i]};
      if (only.empty() || std::find(only.begin(), only.end(), m) != only.end()) moves.push_back(m);
    }
  }
  return moves;
}

// The moves that lead into no position of the game's history, or all of
// them when every one does: below full strength the engine does not steer
// for a draw by repetition, as a person seldom would (the full search scores
// a repeat as a draw and takes it whenever it is behind).
std::vector<Move> fresh_moves(const EngineGame& game, const std::vector<Move>& moves) {
  if (game.history.size() < 2) return moves;
  const int next = player_after(game.mode, game.side_to_move);
  std::vector<Move> fresh;
  for (const Move& m : moves) {
    Board after = game.board;
    after[static_cast<size_t>(m.to)] = after[static_cast<size_t>(m.from)];
    after[static_cast<size_t>(m.from)] = 0;
    const KeyPair key = Engine::position_key(after, next, game.mode);
    const bool seen = std::any_of(game.history.begin(), game.history.end(),
                                  [&](const KeyPair& k) { return k.a == key.a && k.b == key.b; });
    if (!seen) fresh.push_back(m);
  }
  return fresh.empty() ? moves : fresh;
}

}  // namespace

SearchResult Engine::go_with_skill(const SearchLimits& limits, const SearchCallbacks& callbacks) {
  const int skill = skill_;
  SkillScope full(skill_, MAX_SKILL);  // the searches below are ordinary ones
  const uint32_t start = steady_tick_ms();
  const int depth_cap = std::min(std::clamp(limits.max_depth, 1, MAX_SEARCH_DEPTH), skill_depth(skill));

  const std::vector<Move> moves =
      fresh_moves(game_, root_moves(game_.board, game_.side_to_move, game_.near_jump, limits.search_moves));
  // Pondering plays no predicted move here: the choice is the side's own,
  // with no time limit, as in an infinite search.
  SearchLimits one = limits;
  one.max_depth = depth_cap;
  one.infinite = limits.infinite || limits.ponder;
  one.ponder = false;
  if (moves.size() == 1) one.search_moves = moves;
  if (moves.size() <= 1) return go(one, callbacks);

  // Depth by depth, each move alone: every move one ply deep, then the
  // better ones (skill_shortlist) deeper. A pass that the limits cut short
  // leaves the scores of the one before; the first pass always ends.
  std::vector<Move> searched = moves, scored;
  std::vector<int> scores;
  std::vector<std::vector<Move>> lines;  // the line of each scored move
  int depth = -1;
  uint64_t nodes = 0, total_nodes = 0;
  for (int d = 1; d <= depth_cap; d += 2) {
    std::vector<int> pass;
    std::vector<std::vector<Move>> pass_lines;
    for (const Move& m : searched) {
      const uint32_t spent = steady_tick_ms() - start;
      if (d > 1 && !one.infinite && spent >= limits.time_ms) break;
      if (d > 1 && limits.max_nodes != 0 && nodes >= limits.max_nodes) break;
      one.max_depth = d;
      one.search_moves = {m};
      one.time_ms = limits.time_ms - std::min(spent, limits.time_ms);
      one.max_nodes = limits.max_nodes == 0 ? 0 : limits.max_nodes - std::min(nodes, limits.max_nodes - 1);
      SearchResult r = go(one);
      nodes += r.nodes;
      total_nodes += r.total_nodes;
      // No move: the side has already won, or its turns pass.
      if (r.best.from == 0) return r;
      // Short of the depth: the limits or a stop cut it (a decided score
      // ends the deepening early and counts).
      const bool out_of_time = !one.infinite && steady_tick_ms() - start >= limits.time_ms;
      const bool out_of_nodes = limits.max_nodes != 0 && nodes >= limits.max_nodes;
      if (r.depth < d && (out_of_time || out_of_nodes || stop_requested_.load(std::memory_order_relaxed)))
        break;
      pass_lines.push_back(std::move(r.pv));
      pass.push_back(r.score);
    }
    if (pass.size() < searched.size() && d > 1) break;
    // (At depth 1 only a stop leaves moves unscored: the choice is among the others.)
    scored.assign(searched.begin(), searched.begin() + static_cast<std::ptrdiff_t>(pass.size()));
    scores = std::move(pass);
    lines = std::move(pass_lines);
    depth = d;
    if (scored.size() < searched.size()) break;
    // The next pass: the best of these, in their order.
    std::vector<size_t> order(scored.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) { return scores[x] > scores[y]; });
    order.resize(std::min(order.size(), static_cast<size_t>(skill_shortlist(skill))));
    std::sort(order.begin(), order.end());
    searched.clear();
    for (size_t i : order) searched.push_back(scored[i]);
  }

  const size_t pick = scores.empty() ? 0 : choose_skill_move(scores, skill, skill_rng_);
  SearchResult r;
  r.best = scored.empty() ? moves[0] : scored[pick];
  r.score = scores.empty() ? 0 : scores[pick];
  r.depth = depth;
  r.nodes = nodes;
  r.total_nodes = total_nodes;
  r.time_ms = steady_tick_ms() - start;
  r.pv = pick < lines.size() && !lines[pick].empty() ? lines[pick] : std::vector<Move>{r.best};
  if (callbacks.hint) callbacks.hint(r.best);
  if (callbacks.info && depth > 0) {
    SearchInfo info;
    info.kind = SearchInfo::Kind::Iteration;
    info.depth = depth;
    info.score = r.score;
    info.move = r.best;
    info.nodes = nodes;
    info.time_ms = r.time_ms;
    info.nps = nodes * 1000 / (r.time_ms > 0 ? r.time_ms : 1);
    info.pv = r.pv;
    callbacks.info(info);
  }
  return r;
}

}  // namespace qingshi
