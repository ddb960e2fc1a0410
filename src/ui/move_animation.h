// The moving piece of a move, shown hop by hop along the holes it landed on.
//
// The game model holds the move at once; only the picture lags behind it.
// While a move is animated the board widget shows the position after it with
// the piece lifted off its destination, the path drawn up to the last hole
// reached, and the piece between two holes of its path. Frames are counted,
// not timed: the widget's timer steps them.
#pragma once

#include <QPointF>
#include <QSize>
#include <deque>

#include "board/cells.h"
#include "game/game.h"
#include "ui/artwork.h"
#include "ui/board_picture.h"

class QPainter;

namespace qingshi::ui {

class MoveAnimation {
 public:
  static constexpr int FRAME_MS = 20;
  static constexpr int FRAMES_PER_HOP = 6;  // about 120 ms a hop

  // Queues the move that led to `ply` of `game`; a pass or no move is not
  // animated. One move waits at most behind the one shown: a newer move takes
  // the place of a waiting one, so the picture never falls far behind.
  void add(const Game& game, int ply);
  void clear() { queue_.clear(); }
  bool running() const { return !queue_.empty(); }

  // The moves queued still are what the game holds at their plies, at or
  // before its current ply. When not, the picture would show a position the
  // game does not have: the caller ends the animation.
  bool fits(const Game& game) const;

  // One frame on. False when the last queued move has arrived.
  bool step();

  // Of the move shown: its number of hops, the hop under way (0-based), and
  // the frame within that hop.
  int hops() const;
  int hop() const { return frame_ / FRAMES_PER_HOP; }
  int frame_in_hop() const { return frame_ % FRAMES_PER_HOP; }
  int player() const { return running() ? queue_.front().move.player : 0; }
  int ply() const { return running() ? queue_.front().ply : 0; }

  // The picture under the moving piece: `shown` with the position after the
  // move, its destination empty, and the path up to the hole last reached.
  BoardState base_state(BoardState shown) const;
  // Where the moving piece is drawn: between the hole left and the next one.
  QPointF piece_centre(int rotation, QSize size) const;

 private:
  struct Item {
    int ply;
    GameMove move;
    Board board_after;
  };
  std::deque<Item> queue_;
  int frame_ = 0;
};

// The piece of `player` centred on `centre` (not on a hole): its disc and
// picture as draw_piece draws them on a hole.
void draw_moving_piece(QPainter& canvas, QPointF centre, int player, const PiecePictures& imgs, QSize size);

}  // namespace qingshi::ui
