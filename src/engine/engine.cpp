// The facade: the game to search, go() with its callbacks, the limits.
#include "engine/engine.h"

#include <algorithm>

#include "engine/searcher.h"

namespace qingshi {

static_assert(Engine::MAX_THREADS == Searcher::MAX_THREADS);

namespace {

// Turns the searcher's reports into the caller's callbacks.
class Relay : public ProgressSink {
 public:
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
    info.time_ms = searcher_.now() - searcher_.search_start.load(std::memory_order_relaxed);
    info.nps = info.nodes * 1000 / (info.time_ms > 0 ? info.time_ms : 1);
    // Once pondering has switched sides, the searcher's board holds the
    // predicted move and the reply is searched.
    const int side = info.ponder_move.from != 0 ? searcher_.player_after_move(side_) : side_;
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
  return Searcher::position_key(board, side, mode);
}

bool Engine::set_game(const EngineGame& game) {
  if (!searcher_->load_position(game.board.data())) return false;
  if (game.mode != game_.mode || game.near_jump != game_.near_jump) new_game(game.mode, game.near_jump);
  searcher_->set_history(game.history);
  game_ = game;
  return true;
}

void Engine::new_game(int mode, bool near_jump) {
  searcher_->set_game_mode(mode);
  searcher_->set_rule(near_jump);  // also clears the table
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
  if (skill_ < MAX_SKILL) return go_with_skill(limits, callbacks);
  Searcher& s = *searcher_;
  // A search that pondered leaves the predicted move on the searcher's board.
  s.load_position(game_.board.data());
  const int side = game_.side_to_move;
  Relay relay(s, side, callbacks);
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
    const int searched_side = r.ponder_move.from != 0 ? s.player_after_move(side) : side;
    r.pv = s.principal_variation(s.board, searched_side, r.best, std::max(r.depth, 2));
  }
  return r;
}

void Engine::stop() {
  searcher_->stop();
}

void Engine::clear_stop() {
  searcher_->clear_stop();
}

void Engine::ponderhit(uint32_t time_ms) {
  searcher_->ponderhit(time_ms);
}

void Engine::set_threads(int n) {
  searcher_->set_threads(n);
}

void Engine::set_hash_mb(int mb) {
  searcher_->set_hash_mb(mb);
}

void Engine::clear_table() {
  searcher_->tt_clear();
}

void Engine::set_skill(int skill) {
  skill_ = std::clamp(skill, MIN_SKILL, MAX_SKILL);
}

}  // namespace qingshi
