/*
 * Animates a game's moves one at a time from a small queue of items, each holding a ply, its move
 * and the board after it. add queues a move and step advances a frame counter, dropping the front
 * item once every hop of its path has had FRAMES_PER_HOP frames. base_state and piece_centre
 * derive what to draw from the front item and that counter. fits checks that the queued items
 * still match the game, and draw_moving_piece paints a piece at any point between holes.
 */
#include "ui/move_animation.h"

#include <QPainter>

namespace qingshi::ui {

void MoveAnimation::add(const Game& game, int ply) {
  if (ply < 1 || ply > static_cast<int>(game.moves().size())) return;
  const GameMove& move = game.moves()[static_cast<size_t>(ply - 1)];
  if (move.kind == MoveKind::Pass || move.from == 0 || move.path.empty()) return;
  Item item{ply, move, game.board_at(ply)};
  // The front item is the one shown, so with two queued the back one is replaced: [A, B] plus C
  // gives [A, C].
  if (queue_.size() > 1) queue_.pop_back();
  // The counter resets only when nothing is shown, so a move already under way keeps its progress.
  if (queue_.empty()) frame_ = 0;
  queue_.push_back(std::move(item));
}

bool MoveAnimation::fits(const Game& game) const {
  for (const Item& item : queue_) {
    // The ply test comes first, so the move lookup is only reached for plies at or before the
    // current one.
    if (item.ply > game.ply() || !(game.moves()[static_cast<size_t>(item.ply - 1)] == item.move) ||
        game.board_at(item.ply) != item.board_after)
      return false;
  }
  return true;
}

int MoveAnimation::hops() const {
  return running() ? static_cast<int>(queue_.front().move.path.size()) : 0;
}

bool MoveAnimation::step() {
  if (!running()) return false;
  // A path of 3 hops lasts 18 frames: the 18th step pops it and starts the next item at frame 0.
  if (++frame_ >= hops() * FRAMES_PER_HOP) {
    queue_.pop_front();
    frame_ = 0;
  }
  return running();
}

BoardState MoveAnimation::base_state(BoardState shown) const {
  if (!running()) return shown;
  const Item& item = queue_.front();
  shown.board = item.board_after;
  // The destination is emptied because the moving piece is drawn on its own by draw_moving_piece.
  shown.board[item.move.to()] = 0;
  // Only holes already reached are kept: none during hop 0, and the first two during hop 2.
  const auto reached = item.move.path.begin() + hop();
  shown.last_move = {item.move.from, std::vector<int8_t>(item.move.path.begin(), reached)};
  return shown;
}

QPointF MoveAnimation::piece_centre(int rotation, QSize size) const {
  if (!running()) return {};
  const Item& item = queue_.front();
  const int k = hop();
  // Hop 0 leaves the starting hole and hop k leaves path[k-1]; frame 3 of 6 puts the piece halfway
  // between them.
  const int left = k == 0 ? item.move.from : item.move.path[static_cast<size_t>(k - 1)];
  const int next = item.move.path[static_cast<size_t>(k)];
  const QPointF a = cell_centre(left, rotation, size.width(), size.height());
  const QPointF b = cell_centre(next, rotation, size.width(), size.height());
  const double t = static_cast<double>(frame_in_hop()) / FRAMES_PER_HOP;
  return a + (b - a) * t;
}

void draw_moving_piece(QPainter& canvas, QPointF centre, int player, const PiecePictures& imgs, QSize size) {
  if (player < 1 || player > 6) return;
  const BoardScale sc(size.width(), size.height());
  const double R = static_cast<double>(sc.piece_radius);
  canvas.save();
  canvas.setRenderHint(QPainter::Antialiasing, true);
  canvas.setRenderHint(QPainter::SmoothPixmapTransform, true);
  QPen pen(win_colour(player_bgr(player) & 0xC0C0C0));
  pen.setWidth(4);
  canvas.setPen(pen);
  canvas.setBrush(player_colour(player));
  // The disc is inset 4 px on each side of the picture's 2R square, which leaves room for the 4 px
  // outline.
  canvas.drawEllipse(QRectF(centre.x() - R + 4, centre.y() - R + 4, 2 * R - 8, 2 * R - 8));
  canvas.drawImage(QPointF(centre.x() - R, centre.y() - R), imgs[static_cast<size_t>(player)]);
  canvas.restore();
}

}  // namespace qingshi::ui
