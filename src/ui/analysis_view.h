// The game analysis in the window, and the coach. It follows the
// controller's game and owns two analysis runners:
//
// - 分析棋局 analyses every move of the game in the background
//   (ANALYSIS_MS a position), with a progress bar and 取消 over the status
//   bar's last panel. Each analysed move gets its glyph and score in the move
//   list and a point on the score graph, which sits under the move list.
//   Whenever the position after an analysed move shows (a point of the graph
//   or a move of the list clicked), the board draws the engine's better move
//   dashed beside the move played.
// - The coach (教练模式) checks each move a person plays (COACH_MS); a
//   mistake gets a note in the status bar and its better move drawn on the
//   board, until the move is taken back or the person moves again.
//
// A new move, Undo or a new game cancels a running analysis and drops the
// results of the moves no longer in the game; the game never waits for it.
//
// An opened record's glyphs and comments show in the move list as well (an
// analysed record's comment "S best PATH" as the score S with the better
// move in the tooltip) and are saved again. They belong to their moves: a
// move that replaces one drops the notes from there on, a new game all; Undo
// keeps them for the moves that could be redone. A move analysed in the
// window takes its note from the analysis.
#pragma once

#include <QObject>
#include <QString>
#include <map>
#include <vector>

#include "analysis/analysis.h"
#include "game/game.h"
#include "game/record.h"
#include "ui/board_picture.h"
#include "ui/game_controller.h"

class QAction;
class QProgressBar;
class QSplitter;
class QToolButton;
class QWidget;

namespace qingshi::ui {

class AnalysisRunner;
class BoardWidget;
class MoveListPanel;
class ScoreGraph;
class StatusBar;

class AnalysisView : public QObject {
  Q_OBJECT

 public:
  // Think time of each position of 分析棋局: that of qingshi-cli analyse,
  // whose margins the marks follow.
  static constexpr uint32_t ANALYSIS_MS = 500;
  // Think time of the coach's check of one move.
  static constexpr uint32_t COACH_MS = 400;

  // Puts the move list into side_panel() above the graph, and the progress
  // bar over the status bar's last panel.
  AnalysisView(GameController& controller, BoardWidget& board, MoveListPanel& move_list,
               StatusBar& status_bar, QWidget* window);
  ~AnalysisView() override;

  // The move list over the score graph: it goes where the move list goes, and
  // shows while the move list does. The graph shows once a move is analysed.
  QSplitter* side_panel() const { return side_panel_; }
  ScoreGraph* graph() const { return graph_; }

  // The commands: `analyse` starts the analysis (enabled when the game has a
  // move and no analysis runs), the checkable `coach` turns the coach on and off.
  void use_actions(QAction* analyse, QAction* coach);

  void analyse_game();
  // Stops a running analysis; the moves analysed so far keep their results.
  void cancel();
  bool running() const;

  bool coach() const { return coach_; }
  void set_coach(bool on);
  // The coach's check of the last move runs.
  bool coach_checking() const;
  // The coach's note on the move checked last, empty when it found none.
  const QString& coach_note() const { return coach_note_; }

  // Options of the analysis and of the coach's checks (first_ply is set for
  // each check).
  const AnalysisOptions& analysis_options() const { return analysis_options_; }
  void set_analysis_options(const AnalysisOptions& options) { analysis_options_ = options; }
  const AnalysisOptions& coach_options() const { return coach_options_; }
  void set_coach_options(const AnalysisOptions& options) { coach_options_ = options; }

  // The analysed moves of the game as it is, by ply (the move's index).
  const std::map<int, PlyAnalysis>& results() const { return results_; }
  // Shows the glyphs and comments of the record the controller's game was
  // just read from (`tags.notes`, `tags.comment`), in place of any before.
  void show_record_notes(const RecordTags& tags);
  // The record's notes of the moves still in the game, by ply (the move's
  // index), and its comment before the first move.
  const std::map<int, MoveNote>& record_notes() const { return record_notes_; }
  // The notes of the game into `tags.notes` and its comment into
  // `tags.comment`: the record's, and the glyph and comment of each analysed
  // move as qingshi-cli analyse writes them.
  void write_notes(RecordTags& tags) const;

 signals:
  // Every move of the game analysed.
  void analysisFinished();
  // The coach's check of a move is done (its result, a mistake or not).
  void coachChecked(const qingshi::PlyAnalysis& ply);

 protected:
  // Keeps the progress bar over its panel and the side panel with the list.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void game_changed(GameChange change);
  void ply_analysed(const PlyAnalysis& ply);
  void analysis_ended();
  void coach_result(const PlyAnalysis& ply);
  void start_coach_check(int ply);
  void clear_coach();
  // The move list's note of an analysed move: its glyph and score.
  static QString note_of(const PlyAnalysis& ply);
  // Shows the note of the move `ply` (its index) in the move list: the
  // analysis's, else the record's, else none.
  void show_note(int ply);
  // Drops the results of moves from `ply` on.
  void drop_results_from(int ply);
  // Drops the record's notes of moves from `ply` on.
  void drop_record_notes_from(int ply);
  // The board's dashed path: the better move of the move that led to the
  // position shown, from the analysis or the coach.
  void show_best_path();
  void show_coach_note();
  void place_progress();
  void update_actions();

  GameController& controller_;
  BoardWidget& board_;
  MoveListPanel& move_list_;
  StatusBar& status_bar_;
  QSplitter* side_panel_;
  ScoreGraph* graph_;
  QWidget* progress_box_;
  QProgressBar* progress_bar_;
  QToolButton* cancel_button_;
  AnalysisRunner* runner_;
  AnalysisRunner* coach_runner_;
  QAction* analyse_action_ = nullptr;

  AnalysisOptions analysis_options_;
  AnalysisOptions coach_options_;
  std::map<int, PlyAnalysis> results_;
  std::vector<GameMove> analysed_moves_;  // the moves the results belong to
  std::vector<GameMove> known_moves_;     // the game's moves at its last change
  std::map<int, MoveNote> record_notes_;  // the opened record's, by ply
  std::vector<GameMove> noted_moves_;     // the moves they belong to
  std::string record_comment_;            // the record's comment before the first move

  bool coach_ = false;
  int coach_checked_ply_ = -1;  // the move of the check running or last done
  GameMove coach_move_;         // that move
  LastMove coach_best_;         // its better move when it was a mistake
  QString coach_note_;
};

}  // namespace qingshi::ui
