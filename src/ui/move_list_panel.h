// The move list (棋谱) beside the board: the game's moves as their text,
// numbered as records number them (one turn of every player is a move,
// counted from the first move), each with a dot of its mover's colour (the
// item's Qt::UserRole holds the mover). A line holds a round in 1v1 (2
// plies); with more players one ply, its number on the line that begins a
// round. The
// first line, 开局, stands for the position before any move. The current move
// is highlighted and moves that could be redone are grey. A click asks for
// the position after a move; the controller decides.
#pragma once

#include <QMap>
#include <QStringList>
#include <QTableWidget>
#include <utility>
#include <vector>

#include "game/game.h"
#include "ui/game_controller.h"

namespace qingshi::ui {

// The lines of the move list: "开局", then "1. 116-103  8-17", ...; in 2v2,
// 3p, 4p and 6p "1. 116-103", "20-30", "11-25", "2. ..." (3p)
QStringList move_list_lines(const Game& game);

class MoveListPanel : public QTableWidget {
  Q_OBJECT

 public:
  static constexpr int PANEL_WIDTH = 240;

  explicit MoveListPanel(QWidget* parent = nullptr);

  // Follows the controller: the list follows its game while shown, a click
  // asks it for the chosen position, and choosing waits while it may not.
  void follow(GameController& controller);

  // Follows the game: the lines are rebuilt when its moves changed, the
  // highlight always goes to its current ply.
  void show_game(const Game& game);

  // The ply after the move in a cell (0 for the 开局 line), -1 for a cell
  // that holds no move.
  int ply_at(int row, int column) const;
  // The cell that stands for `ply`.
  QPoint cell_of(int ply) const;  // x column, y row
  // The ply whose cell is highlighted, -1 for none.
  int highlighted_ply() const;
  // A line as one text, as move_list_lines gives it.
  QString line(int row) const;

  // A note shown after the move that leads to `ply` (an analysis's glyph and
  // score), and a longer text for its tooltip; empty takes it off. Notes stay
  // until cleared, also when the lines are rebuilt.
  void set_note(int ply, const QString& note, const QString& tip = {});
  QString note(int ply) const { return notes_.value(ply).first; }
  void clear_notes();

 signals:
  void plyChosen(int ply);

 protected:
  // A language change: the 开局 line in the new language.
  void changeEvent(QEvent* event) override;

 private:
  void rebuild(const Game& game);
  // The text and tooltip of the move cell of `ply`, with its note.
  void show_note(int ply);

  int group_ = 2;  // plies a line
  std::vector<GameMove> shown_moves_;
  Board shown_start_{};
  int shown_start_side_ = 0;
  int shown_ply_ = -1;
  QMap<int, std::pair<QString, QString>> notes_;  // note and tip by ply
};

}  // namespace qingshi::ui
