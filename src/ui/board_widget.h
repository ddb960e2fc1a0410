// The board widget: paints the game from the model and a small view state
// (selection, rotation, blink, hint, last move, numbers, a message over the
// picture) and reports presses: the cell clicked, or the background (which
// lets the window drag). It changes nothing in the game. Moves may be shown
// hop by hop (move_animation.h): a press first ends that.
#pragma once

#include <QBasicTimer>
#include <QImage>
#include <QString>
#include <QWidget>
#include <vector>

#include "game/game.h"
#include "ui/artwork.h"
#include "ui/board_picture.h"
#include "ui/game_controller.h"
#include "ui/move_animation.h"

class QTimer;

namespace qingshi::ui {

class BoardWidget : public QWidget {
  Q_OBJECT

 public:
  explicit BoardWidget(const Game& game, QWidget* parent = nullptr);

  QSize sizeHint() const override;

  // Follows the controller: the picture, the last move, the hint, the
  // result and the cursor change when it says so.
  void follow(const GameController& controller);

  // View state; each setter redraws what changed.
  int rotation() const { return rotation_; }
  // Turns the picture 60 degrees counter-clockwise (six turns come back).
  void rotate() { set_rotation((rotation_ + 5) % 6); }
  void set_rotation(int rotation);
  int selected() const { return selected_; }
  void set_selected(int cell);
  const LastMove& last_move() const { return last_move_; }
  HintMove hint() const { return hint_; }
  void set_hint(HintMove hint);
  // The engine's better move of an analysed ply, drawn dashed beside the
  // last move; empty for none. The game's changes leave it to its setter.
  const LastMove& best_path() const { return best_path_; }
  void set_best_path(const LastMove& path);
  bool show_numbers() const { return show_numbers_; }
  void set_show_numbers(bool on);

  // A message drawn over the picture (the result); empty for none. Shows at
  // once, without a repaint of the picture.
  const QString& message() const { return message_; }
  void set_message(const QString& text);

  // Redraws the whole picture from the game and the view state into the
  // off-screen image and shows it; the blink rings go until the next tick.
  void refresh();

  // Pixel centre of a cell at the widget's size, rotation included.
  QPoint cell_centre(int cell) const;
  // Piece radius at the widget's size: the hit radius.
  long double piece_radius() const;
  // The first cell (1..121) whose centre lies within the hit radius of p,
  // 0 for none.
  int cell_at(QPoint p) const;

  // The picture last drawn, without rings and message.
  const QImage& picture() const { return picture_; }
  // Blink rings drawn over the picture since the last refresh.
  const std::vector<Ring>& rings() const { return rings_; }
  bool blink_toggle() const { return blink_; }

  // The move animation. animate_move queues the move that led to `ply` of
  // the game (when the animation is on); the picture already holds it, only
  // the screen shows it hop by hop. A change of the game that drops the move
  // from the history ends the animation.
  void animate_move(int ply);
  bool animating() const { return animation_.running(); }
  const MoveAnimation& animation() const { return animation_; }
  // Ends the animation at once: the screen shows the game as it is.
  void finish_animation();
  bool animation_enabled() const { return animation_enabled_; }
  void set_animation_enabled(bool on);
  // The picture under the moving piece while a move is animated.
  QImage animation_picture();

 public slots:
  // One frame of the animation: its timer's tick.
  void animation_step();

  // One blink step (every 400 ms): the start triangle of the side to move
  // alternates between its light and its normal ring colour. Nobody blinks
  // once the game has a result.
  void blink();

 signals:
  // A left press on a cell.
  void cellClicked(int cell);
  // A left press that hit no cell.
  void backgroundPressed();

 protected:
  void paintEvent(QPaintEvent* event) override;
  // A language change: the result's message in the new language.
  void changeEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  BoardState picture_state() const;
  // A change of the game: the selection, the last move and the picture
  // follow it, a move may be shown hop by hop.
  void game_changed(GameChange change);

  const Game& game_;
  PiecePictures pieces_;
  QTimer* blink_timer_;
  int rotation_ = 0;
  int selected_ = 0;
  LastMove last_move_;
  HintMove hint_;
  LastMove best_path_;
  bool show_numbers_ = false;
  bool blink_ = false;
  QString message_;
  QImage picture_;
  std::vector<Ring> rings_;
  MoveAnimation animation_;
  QBasicTimer animation_timer_;
  QImage animation_picture_;  // null until drawn for the frame's path
  bool animation_enabled_ = true;
};

}  // namespace qingshi::ui
