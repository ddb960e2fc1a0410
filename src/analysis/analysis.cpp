/*
 * Scores each move of a game against the engine's choice and turns the losses into marks,
 * accuracies and per-player summaries. GameAnalyser::run replays the positions of the game into an
 * EngineGame whose history holds the keys of every earlier position. It searches each position
 * before a normal move, and when the move played differs it searches again with only that move at
 * the root. mark_for_loss and move_accuracy turn each loss into a mark and a percentage, and
 * summarise folds the plies per player. cancel() sets an atomic flag and stops the engine; run
 * reads the flag around each search.
 */
#include "analysis/analysis.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "game/notation.h"

namespace qingshi {

MoveMark mark_for_loss(int loss) {
  // Example: a loss of 45 is below BLUNDER_MARGIN (60) but at least MISTAKE_MARGIN (30), so the
  // move is a Mistake.
  if (loss >= BLUNDER_MARGIN) return MoveMark::Blunder;
  if (loss >= MISTAKE_MARGIN) return MoveMark::Mistake;
  return MoveMark::None;
}

const char* mark_glyph(MoveMark mark) {
  switch (mark) {
    case MoveMark::Mistake:
      return "?";
    case MoveMark::Blunder:
      return "??";
    case MoveMark::None:
      break;
  }
  return "";
}

double move_accuracy(int loss) {
  // The loss is clamped to 0..LOSS_CAP first. Loss 50 gives 100*exp(-1), about 36.8; any loss of
  // 300 or more gives 100*exp(-6), about 0.25.
  return 100.0 * std::exp(-std::clamp(loss, 0, LOSS_CAP) / ACCURACY_SCALE);
}

std::vector<PlayerSummary> summarise(const std::vector<PlyAnalysis>& plies) {
  std::vector<PlayerSummary> out;
  // Both sums run parallel to out, index for index, so averages are taken only once every ply has
  // been seen.
  std::vector<double> loss_sum, accuracy_sum;
  for (const PlyAnalysis& a : plies) {
    auto it =
        std::find_if(out.begin(), out.end(), [&](const PlayerSummary& s) { return s.player == a.player; });
    // A player enters at its first ply, analysed or not, which keeps first-move order and gives a
    // player with no analysed move a summary of 0 moves.
    if (it == out.end()) {
      out.push_back(PlayerSummary{a.player});
      loss_sum.push_back(0.0);
      accuracy_sum.push_back(0.0);
      it = out.end() - 1;
    }
    if (!a.analysed) continue;
    const size_t i = static_cast<size_t>(it - out.begin());
    ++it->moves;
    it->mistakes += a.mark == MoveMark::Mistake;
    it->blunders += a.mark == MoveMark::Blunder;
    loss_sum[i] += std::min(a.loss, LOSS_CAP);
    accuracy_sum[i] += move_accuracy(a.loss);
  }
  for (size_t i = 0; i < out.size(); ++i) {
    // No analysed move leaves average_loss at 0 and accuracy at its default, and avoids dividing
    // by zero.
    if (out[i].moves == 0) continue;
    out[i].average_loss = loss_sum[i] / out[i].moves;
    out[i].accuracy = accuracy_sum[i] / out[i].moves;
  }
  return out;
}

std::string player_colour_name(int player) {
  // Players 1..6 take the result text of their own win; any other value gets a numbered name.
  if (player >= 1 && player <= 6) return result_text(win_of(player));
  return "player " + std::to_string(player);
}

std::string analysis_comment(const PlyAnalysis& a) {
  std::string text = std::to_string(a.best_score);
  if (!a.played_best) text += " best " + move_text(a.best);
  return text;
}

GameAnalyser::GameAnalyser(const AnalysisOptions& options)
    : engine_(std::make_unique<Engine>()), options_(options) {
  engine_->set_threads(options.threads);
}

GameAnalyser::~GameAnalyser() = default;

void GameAnalyser::cancel() {
  cancelled_.store(true);
  engine_->stop();
}

std::vector<PlyAnalysis> GameAnalyser::run(const Game& game, const Progress& progress) {
  std::vector<PlyAnalysis> out;
  const int end = static_cast<int>(game.moves().size());
  // A negative first_ply analyses from the start; one past the end analyses nothing.
  const int first = std::clamp(options_.first_ply, 0, end);
  const int total = end - first;
  out.reserve(static_cast<size_t>(total));
  EngineGame eg;
  eg.mode = game.mode();
  eg.near_jump = game.near_jump();
  engine_->new_game(eg.mode, eg.near_jump);
  SearchLimits limits;
  limits.time_ms = options_.movetime_ms;
  limits.max_depth = std::clamp(options_.max_depth, 1, MAX_SEARCH_DEPTH);
  Game before = game;  // stands at the ply analysed, for the paths of best moves

  // Moves before first_ply only add their positions' keys, so the engine's history matches the
  // game up to the first analysed ply.
  for (int k = 0; k < first; ++k)
    eg.history.push_back(Engine::position_key(game.board_at(k), game.side_at(k), eg.mode));
  for (int k = first; k < end; ++k) {
    const GameMove& move = game.moves()[static_cast<size_t>(k)];
    eg.board = game.board_at(k);
    eg.side_to_move = game.side_at(k);
    // The current position's key is pushed before the search, so the history always ends with the
    // position searched.
    eg.history.push_back(Engine::position_key(eg.board, eg.side_to_move, eg.mode));
    PlyAnalysis a;
    a.ply = k;
    a.player = move.player;
    // Passes, free moves and positions the engine refuses in set_game are pushed with analysed
    // false.
    if (move.kind == MoveKind::Normal && engine_->set_game(eg)) {
      // The stop is cleared before the flag is read. A cancel() made earlier ends the loop here,
      // and one made later still stops the search that follows.
      engine_->clear_stop();
      if (cancelled_.load()) break;
      const SearchResult best = engine_->go(limits);
      if (cancelled_.load()) break;
      const Move played{move.from, static_cast<int8_t>(move.to())};
      // A best move from cell 0 means the engine found no move, and the ply stays unanalysed.
      if (best.best.from != 0) {
        a.analysed = true;
        a.depth = best.depth;
        a.best_score = best.score;
        a.played_best = best.best == played;
        a.played_score = best.score;
        if (!a.played_best) {
          SearchLimits only = limits;
          only.search_moves = {played};
          // The second search goes no deeper than the first reached, and at least 1, so both
          // scores come from the same effort.
          only.max_depth = std::clamp(best.depth, 1, limits.max_depth);
          const SearchResult r = engine_->go(only, {});
          if (cancelled_.load()) break;
          a.analysed = r.best == played;  // the engine searched the move played
          a.played_score = r.score;
        }
        // Example: best 40 and played -25 give a loss of 65, a Blunder; a played score above the
        // best gives 0.
        a.loss = std::max(0, a.best_score - a.played_score);
        a.mark = mark_for_loss(a.loss);
        // Moving the copy to ply k lets path_of rebuild the engine's move from the board it was
        // found on.
        before.go_to_ply(k);
        a.best.player = static_cast<int8_t>(eg.side_to_move);
        a.best.from = best.best.from;
        a.best.path = before.path_of(best.best.from, best.best.to);
      }
    }
    out.push_back(a);
    // done counts from 1 at the first analysed ply, so it reaches total on the last move.
    if (progress) progress(out.back(), k + 1 - first, total);
  }
  return out;
}

}  // namespace qingshi
