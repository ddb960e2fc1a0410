// A position with a known jump of two hops that turns, for the tests of the
// last move's path and of the move animation.
#pragma once

#include <QPointF>
#include <algorithm>
#include <cmath>

#include "board/cells.h"

namespace qingshi::ui::test {

// Distance from p to the segment a-b, in pixels: how far a painted point
// lies from a hop of the path.
inline double distance_to_segment(QPointF p, QPointF a, QPointF b) {
  const QPointF ab = b - a;
  const double len2 = QPointF::dotProduct(ab, ab);
  const double t = len2 == 0 ? 0 : std::clamp(QPointF::dotProduct(p - a, ab) / len2, 0.0, 1.0);
  const QPointF d = p - (a + ab * t);
  return std::hypot(d.x(), d.y());
}

// From the centre two holes right over a Red piece, then two holes down-left
// over another. The straight chord between the ends runs two holes
// down-right, through an empty hole, away from both hops; no single jump
// reaches the end.
struct TurningJump {
  int from = CENTRE_CELL;
  int over1 = cell_along(CENTRE_CELL, 3, 1);
  int mid = cell_along(CENTRE_CELL, 3, 2);
  int over2 = cell_along(cell_along(CENTRE_CELL, 3, 2), 4, 1);
  int to = cell_along(cell_along(CENTRE_CELL, 3, 2), 4, 2);
  int chord_middle = cell_along(CENTRE_CELL, 5, 1);

  // The start layout with a Blue piece moved to `from` and Red pieces to the
  // two holes it jumps over; Blue is to move in it.
  Board board() const {
    Board b = start_board(1);
    b[121] = 0;
    b[from] = 2;
    b[1] = 0;
    b[over1] = 1;
    b[2] = 0;
    b[over2] = 1;
    return b;
  }
};

}  // namespace qingshi::ui::test
