// The facade: the game to search, go() with its callbacks, the limits.
#include "engine/engine.h"

#include <algorithm>

#include "engine/searcher.h"

namespace qingshi {

// Engine::set_threads clamps the count once and hands it to both searchers, which clamp it again,
// so the three limits must be equal for the two searches to run the same number of threads.
static_assert(Engine::MAX_THREADS == Searcher::MAX_THREADS);
static_assert(Engine::MAX_THREADS == MultiSearch::MAX_THREADS);

namespace {

// Turns the searcher's reports into the caller's callbacks.
class Relay : public ProgressSink {
 public:
  // Holds references to the searcher and the callbacks, so it lives only as a local of go(), and
  // go() unsets it as the sink before returning; side_ is the side go() was asked to move.
  Relay(const Searcher& searcher, int side, const SearchCallbacks& callbacks)
      : searcher_(searcher), side_(side), callbacks_(callbacks) {}

  void info(const SearchInfo& info) override {
    if (callbacks_.info) callbacks_.info(info);
  }
  void hint_changed(Move hint) override {
    if (callbacks_.hint) callbacks_.hint(hint);
  }
  void iteration_done(int depth, int score, Move best) override {
    if (!callbacks_.info) return;
    SearchInfo info;
    info.kind = SearchInfo::Kind::Iteration;
    info.depth = depth;
    info.score = score;
    info.move = best;
    info.ponder_move = searcher_.ponder_move;
    info.nodes = searcher_.node_count;
    // Elapsed time since find_move stored its start tick; at 0 ms the speed divides by 1, so
    // 262144 nodes after 200 ms report 1310720 per second.
    info.time_ms = searcher_.now() - searcher_.search_start.load(std::memory_order_relaxed);
    info.nps = info.nodes * 1000 / (info.time_ms > 0 ? info.time_ms : 1);
    // Once pondering has switched sides, the searcher's board holds the
    // predicted move and the reply is searched.
    const int side = info.ponder_move.from != 0 ? searcher_.player_after_move(side_) : side_;
    // Walked on the searcher's current board to the iteration's depth; the walk stops early where
    // the table has no move.
    info.pv = searcher_.principal_variation(searcher_.board, side, best, depth);
    callbacks_.info(info);
  }

 private:
  const Searcher& searcher_;
  int side_;
  const SearchCallbacks& callbacks_;
};

}  // namespace

Engine::Engine() : searcher_(std::make_unique<Searcher>()) {}

Engine::~Engine() = default;

KeyPair Engine::position_key(const Board& board, int side, int mode) {
  if (is_multi(mode)) {
    // The 64-bit key is split with its high word in a and its low word in b; set_game and
    // set_hash_mb rebuild it as a << 32 | b, so the history round-trips unchanged.
    const uint64_t k = MultiSearch::position_key(board, side);
    return {static_cast<uint32_t>(k >> 32), static_cast<uint32_t>(k)};
  }
  return Searcher::position_key(board, side, mode);
}

// Made lazily; the table is sized from hash_mb_ when one was set, and the algorithm, the thread
// count and a pending stop are carried over, so a stop() that came before the multi-player search
// existed still ends its first search.
MultiSearch& Engine::multi() {
  if (!multi_) {
    const int bits = hash_mb_ > 0 ? TranspositionTable::index_bits_for_mb(hash_mb_)
                                  : TranspositionTable::DEFAULT_INDEX_BITS;
    multi_ = std::make_unique<MultiSearch>(bits);
    multi_->set_algorithm(multi_algorithm_);
    multi_->set_threads(threads_);
    if (stop_requested_.load(std::memory_order_relaxed)) multi_->stop();
  }
  return *multi_;
}

bool Engine::set_game(const EngineGame& game) {
  if (is_multi(game.mode)) {
    std::vector<uint64_t> keys;
    keys.reserve(game.history.size());
    for (const KeyPair& k : game.history) keys.push_back(uint64_t{k.a} << 32 | k.b);
    MultiSearch& m = multi();
    // Compared with the game set before, so the table is kept between moves of one game and
    // cleared only on a change of mode or rule, after the new board has been accepted.
    const bool fresh = game.mode != game_.mode || game.near_jump != game_.near_jump;
    if (!m.set_game(game.board, game.mode, game.side_to_move, game.near_jump, std::move(keys))) return false;
    if (fresh) m.clear_table();
    game_ = game;
    return true;
  }
  if (!searcher_->load_position(game.board.data())) return false;
  // Only after the board is accepted; new_game sets the mode and then the rule, whose progress
  // tables depend on the mode, and clears the table.
  if (game.mode != game_.mode || game.near_jump != game_.near_jump) new_game(game.mode, game.near_jump);
  searcher_->set_history(game.history);
  game_ = game;
  return true;
}

void Engine::new_game(int mode, bool near_jump) {
  if (is_multi(mode)) {
    // Made here rather than at the first search: a new table takes a while.
    if (multi_)
      multi_->clear_table();
    else
      multi();
  } else {
    searcher_->set_game_mode(mode);
    searcher_->set_rule(near_jump);  // also clears the table
  }
  game_.mode = mode;
  game_.near_jump = near_jump;
}

int Engine::game_mode() const {
  return game_.mode;
}

bool Engine::near_jump() const {
  return game_.near_jump;
}

SearchResult Engine::go(const SearchLimits& limits, const SearchCallbacks& callbacks) {
  // Below full strength the searches choose with noise (skill.cpp).
  if (skill_ < MAX_SKILL) return go_with_skill(limits, callbacks);
  // Skill goes first, so a reduced skill also covers the 3p, 4p and 6p games through
  // go_with_skill.
  if (is_multi(game_.mode)) return go_multi(limits, callbacks);
  Searcher& s = *searcher_;
  // A search that pondered leaves the predicted move on the searcher's board.
  s.load_position(game_.board.data());
  const int side = game_.side_to_move;
  Relay relay(s, side, callbacks);
  // With no callback there is no sink, so the search makes no reports; the sink is removed right
  // after find_move because relay is a local.
  s.set_progress_sink(callbacks.info || callbacks.hint ? &relay : nullptr);
  SearchResult r;
  r.score = s.find_move(side, limits, r.best);
  s.set_progress_sink(nullptr);
  r.depth = s.completed_depth();
  r.ponder_move = s.ponder_move;
  r.nodes = s.node_count;
  r.total_nodes = s.total_node_count();
  r.time_ms = s.now() - s.search_start.load(std::memory_order_relaxed);
  if (r.best.from != 0) {
    // When pondering played the predicted move, the board holds it and best is the reply of the
    // next player, so the line is walked for that player.
    const int searched_side = r.ponder_move.from != 0 ? s.player_after_move(side) : side;
    // At least two plies, so even a depth-1 result can show the expected reply when the table has
    // it.
    r.pv = s.principal_variation(s.board, searched_side, r.best, std::max(r.depth, 2));
  }
  return r;
}

// A multi-player score from the mover's view on the scale of WIN_SCORE.
static int shared_score(int score) {
  // Scores within 1000 of MULTI_WIN_SCORE are finished games; the distance from that score is
  // kept, so MULTI_WIN_SCORE - 3 becomes WIN_SCORE - 3 and -(MULTI_WIN_SCORE - 3) becomes
  // -(WIN_SCORE - 3); other scores pass unchanged.
  constexpr int WON = MULTI_WIN_SCORE - 1000;
  if (score > WON) return WIN_SCORE - (MULTI_WIN_SCORE - score);
  if (score < -WON) return -WIN_SCORE + (MULTI_WIN_SCORE + score);
  return score;
}

SearchResult Engine::go_multi(const SearchLimits& limits, const SearchCallbacks& callbacks) {
  MultiSearch& m = multi();
  MultiLimits ml;
  ml.max_depth = std::min(limits.max_depth, MULTI_MAX_DEPTH);
  // Infinite and ponder searches pass 0; a timed search passes at least 1, so a time_ms of 0 is
  // never sent as that 0.
  ml.time_ms = limits.infinite || limits.ponder ? 0 : std::max<uint32_t>(limits.time_ms, 1);
  ml.max_nodes = limits.max_nodes;
  for (const Move& mv : limits.search_moves) ml.only.push_back(MultiMove{mv.from, mv.to});
  Move last_hint;
  if (callbacks.info || callbacks.hint)
    m.set_info_callback([&](const MultiResult& r) {
      const Move best{r.best.from, r.best.to};
      if (callbacks.info) {
        SearchInfo info;
        info.kind = SearchInfo::Kind::Iteration;
        info.depth = r.depth;
        info.score = shared_score(r.score);
        info.move = best;
        info.nodes = r.nodes;
        info.time_ms = r.elapsed_ms;
        info.nps = r.nodes * 1000 / (r.elapsed_ms > 0 ? r.elapsed_ms : 1);
        if (best.from != 0) info.pv.push_back(best);
        callbacks.info(info);
      }
      // The hint fires only when the best move changes, matching the single-player search's
      // behaviour.
      if (callbacks.hint && !(best == last_hint)) {
        last_hint = best;
        callbacks.hint(best);
      }
    });
  const MultiResult r = m.search(ml);
  m.set_info_callback(nullptr);
  SearchResult out;
  out.best = Move{r.best.from, r.best.to};
  out.score = shared_score(r.score);
  // A depth of 0 or less means no iteration completed and is reported as -1, as SearchResult
  // documents.
  out.depth = r.depth > 0 ? r.depth : -1;
  out.nodes = r.nodes;
  out.total_nodes = r.total_nodes;
  out.time_ms = r.elapsed_ms;
  if (out.best.from != 0) out.pv.push_back(out.best);
  return out;
}

void Engine::set_multi_algorithm(MultiAlgorithm a) {
  multi_algorithm_ = a;
  if (multi_) multi_->set_algorithm(a);
}

void Engine::stop() {
  // The flag also reaches a multi-player search made after this call, through multi().
  stop_requested_.store(true, std::memory_order_relaxed);
  searcher_->stop();
  if (multi_) multi_->stop();
}

void Engine::clear_stop() {
  // Clears all three flags, including a ponderhit kept in the searchers.
  stop_requested_.store(false, std::memory_order_relaxed);
  searcher_->clear_stop();
  if (multi_) multi_->clear_stop();
}

void Engine::ponderhit(uint32_t time_ms) {
  searcher_->ponderhit(time_ms);
  if (multi_) multi_->ponderhit(time_ms);
}

void Engine::set_threads(int n) {
  threads_ = std::clamp(n, 1, MAX_THREADS);
  searcher_->set_threads(threads_);
  if (multi_) multi_->set_threads(threads_);
}

void Engine::set_hash_mb(int mb) {
  searcher_->set_hash_mb(mb);
  hash_mb_ = mb;
  if (multi_) {
    // A new table of the size; the game in force stays set.
    multi_.reset();
    if (is_multi(game_.mode)) {
      std::vector<uint64_t> keys;
      for (const KeyPair& k : game_.history) keys.push_back(uint64_t{k.a} << 32 | k.b);
      multi().set_game(game_.board, game_.mode, game_.side_to_move, game_.near_jump, std::move(keys));
    }
  }
}

void Engine::clear_table() {
  searcher_->tt_clear();
  if (multi_) multi_->clear_table();
}

void Engine::set_skill(int skill) {
  // Any value outside MIN_SKILL..MAX_SKILL is clamped, and only MAX_SKILL keeps go() on the
  // ordinary search.
  skill_ = std::clamp(skill, MIN_SKILL, MAX_SKILL);
}

}  // namespace qingshi
