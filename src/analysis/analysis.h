// Game analysis: the position before every move of a game searched by the
// engine, the move played scored against the engine's best at the same
// effort, mistakes and blunders marked, and a summary per player. No Qt; the
// command line and the window share it.
//
// For each ply the engine searches the position before the move within the
// think time and gives its best move and score for the mover. When the move
// played is another one, a second search of the same position with only the
// move played at the root (SearchLimits::search_moves), to the depth the
// first one reached and within the same time, scores it. The loss is the
// best score less the played one, never below 0.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/search_types.h"
#include "game/game.h"

namespace qingshi {

class Engine;

// A move that loses at least MISTAKE_MARGIN points against the engine's best
// is a mistake (`?`), at least BLUNDER_MARGIN a blunder (`??`).
constexpr int MISTAKE_MARGIN = 30;
constexpr int BLUNDER_MARGIN = 60;
// A loss counts at most this much in averages and accuracy, so that one move
// into a lost position does not hide the rest of a game.
constexpr int LOSS_CAP = 300;
// The accuracy of a move is 100 * exp(-loss / ACCURACY_SCALE) percent.
constexpr double ACCURACY_SCALE = 50.0;

struct AnalysisOptions {
  uint32_t movetime_ms = 500;        // think time for each position (and again for a move played)
  int max_depth = MAX_SEARCH_DEPTH;  // 1..64
  int threads = 1;
  // The first move analysed (its index in Game::moves()); the moves before it
  // only make the history. The coach analyses the last move alone.
  int first_ply = 0;
};

enum class MoveMark : uint8_t { None, Mistake, Blunder };

// What the analysis found for one move of the game.
struct PlyAnalysis {
  int ply = 0;     // the move's index in Game::moves()
  int player = 0;  // who moved
  // False for a pass, a free move of edit mode, or a position where the
  // engine had no move: there is nothing to compare, and the move counts
  // in no summary.
  bool analysed = false;
  GameMove best;         // the engine's best move, with the path it would record
  int best_score = 0;    // for the mover (1v1: the player; 2v2: its team)
  int played_score = 0;  // of the move played, at the same effort
  int loss = 0;          // best_score - played_score, at least 0
  int depth = -1;        // of the search of the best move
  MoveMark mark = MoveMark::None;
  bool played_best = false;  // the move played is the engine's best move
};

struct PlayerSummary {
  int player = 0;
  int moves = 0;              // moves analysed
  double average_loss = 0.0;  // of the losses capped at LOSS_CAP
  int mistakes = 0;
  int blunders = 0;
  double accuracy = 100.0;  // the average of the moves' accuracies, in percent
};

MoveMark mark_for_loss(int loss);
const char* mark_glyph(MoveMark mark);  // "", "?" or "??"
// 100 * exp(-min(loss, LOSS_CAP) / ACCURACY_SCALE).
double move_accuracy(int loss);

// One summary for each player that moved (also when only passes or free
// moves, which are not analysed: moves 0, accuracy 100), players in the order
// of their first move.
std::vector<PlayerSummary> summarise(const std::vector<PlyAnalysis>& plies);

// The machine names of players 1..6 (red, blue, green, orange, purple,
// yellow, as in records); "player N" beyond.
std::string player_colour_name(int player);

// "S" when the move played was the best, else "S best PATH": the comment of
// a move in an analysed record.
std::string analysis_comment(const PlyAnalysis& a);

// Runs the analysis of a game. One object analyses one game at a time on the
// caller's thread; cancel() may come from any thread.
class GameAnalyser {
 public:
  explicit GameAnalyser(const AnalysisOptions& options);
  ~GameAnalyser();
  GameAnalyser(const GameAnalyser&) = delete;
  GameAnalyser& operator=(const GameAnalyser&) = delete;

  // Called after each move, with the moves done and the moves to analyse in all.
  using Progress = std::function<void(const PlyAnalysis& ply, int done, int total)>;

  // Analyses the moves of `game` from options.first_ply to the end of
  // Game::moves() (also those that could be redone). Returns the moves
  // analysed, in order: all of them, or those done before a cancel().
  std::vector<PlyAnalysis> run(const Game& game, const Progress& progress = {});

  // Ends a running run() at the engine's next clock check and any later
  // run() at once; safe from any thread.
  void cancel();
  bool cancelled() const { return cancelled_.load(); }

 private:
  std::unique_ptr<Engine> engine_;
  AnalysisOptions options_;
  std::atomic<bool> cancelled_{false};
};

}  // namespace qingshi
