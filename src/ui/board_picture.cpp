#include "ui/board_picture.h"

#include <QFontMetrics>
#include <QPainter>
#include <QtMath>

namespace qingshi::ui {

namespace {

// 1.73205 stands for sqrt(3). The two scale factors are extended-precision
// constants; the row-spacing literal is the double nearest 1.73205, which
// puts cell 61 exactly at (249, 277) in the 499 x 555 box (with the
// extended literal it would land at 276.99999...).
constexpr long double ROW_SQRT3 = static_cast<double>(1.73205);
constexpr long double ONE_OVER_9_2 = 1.0L / 9.2L;
constexpr long double ONE_OVER_SQRT3 = 1.0L / 1.73205L;

int trunc_int(long double v) {
  return static_cast<int>(v);
}

// A hole's place, truncated like the rest but after a nudge far below a
// pixel: a sum that is a whole number but for the last bits of rounding
// (cell 61 at H div 2, at many sizes) is not taken one pixel lower. No place
// at the window's first size moves.
int trunc_place(long double v) {
  return static_cast<int>(v + 1e-9L);
}

// The ellipse inscribed in the box of pixels x1..x2-1, y1..y2-1 (right and
// bottom edges excluded), outlined with the current pen and filled with the
// current brush.
void ellipse(QPainter& p, int x1, int y1, int x2, int y2) {
  p.drawEllipse(QRectF(x1, y1, x2 - x1, y2 - y1));
}

void rectangle(QPainter& p, int x1, int y1, int x2, int y2) {
  p.drawRect(QRectF(x1, y1, x2 - x1, y2 - y1));
}

QPen solid_pen(uint32_t colour, int width) {
  QPen pen(win_colour(colour));
  pen.setWidth(width);
  pen.setStyle(Qt::SolidLine);
  return pen;
}

}  // namespace

QColor win_colour(uint32_t bgr) {
  return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                static_cast<int>((bgr >> 16) & 0xFF));
}

uint32_t player_bgr(int player) {
  const QColor c = player_colour(player);
  return static_cast<uint32_t>(c.red()) | static_cast<uint32_t>(c.green()) << 8 |
         static_cast<uint32_t>(c.blue()) << 16;
}

uint32_t hole_colour(int zone) {
  for (int p = 1; p <= 6; ++p)
    if (player_zone[static_cast<size_t>(p)] == zone) return player_bgr(p);
  return zone_colour[ZONE_CENTRE];
}

BoardScale::BoardScale(int w, int h) : width(w), height(h) {
  extent = h > 1.2L * w ? 1.2L * w : static_cast<long double>(h);
  step = extent * ONE_OVER_9_2 * ONE_OVER_SQRT3;
  base = step * ONE_OVER_SQRT3;
  hole_radius = base - 3;
  piece_radius = base - 5;
}

int piece_picture_size(const BoardScale& sc) {
  return std::max(trunc_int(2 * sc.piece_radius), 1);
}

QPoint cell_centre(int cell, int rotation, int width, int height) {
  for (int k = 0; k < rotation; ++k) cell = rotate60[cell];
  const BoardScale sc(width, height);
  const int x = trunc_place(sc.step * cell_x[cell] * 0.5L + (width / 2) - sc.step * 13 * 0.5L);
  const int y = trunc_place(sc.step * cell_row[cell] * 0.5L * ROW_SQRT3 + (height / 2) -
                            sc.step * ROW_SQRT3 * 9 * 0.5L);
  return {x, y};
}

void draw_piece(QPainter& canvas, int cell, const BoardState& state, const PiecePictures& imgs,
                const BoardScale& sc) {
  const QPoint c = cell_centre(cell, state.rotation, sc.width, sc.height);
  const int p = state.board[cell];
  if (p == 0) return;
  const long double x = c.x(), y = c.y();
  QPen pen = canvas.pen();  // keeps the width left by the steps before
  pen.setStyle(Qt::SolidLine);
  pen.setColor(win_colour(player_bgr(p) & 0xC0C0C0));
  canvas.setPen(pen);
  canvas.setBrush(player_colour(p));
  ellipse(canvas, trunc_int(x - sc.piece_radius + 4), trunc_int(y - sc.piece_radius + 4),
          trunc_int(x + sc.piece_radius - 4), trunc_int(y + sc.piece_radius - 4));
  canvas.drawImage(QPoint(trunc_int(x - sc.piece_radius), trunc_int(y - sc.piece_radius)),
                   imgs[static_cast<size_t>(p)]);
  if (cell == state.selected) {
    pen.setColor(win_colour(SELECTION_COLOUR));
    canvas.setPen(pen);
    canvas.setBrush(win_colour(SELECTION_COLOUR));
    rectangle(canvas, trunc_int(x - sc.piece_radius * 0.25L), trunc_int(y - sc.piece_radius * 0.25L),
              trunc_int(x + sc.piece_radius * 0.25L), trunc_int(y + sc.piece_radius * 0.25L));
  }
}

QSize device_size(QSize size, qreal dpr) {
  return {std::max(qCeil(size.width() * dpr), 1), std::max(qCeil(size.height() * dpr), 1)};
}

QImage render_board(const BoardState& state, const PiecePictures& imgs, QSize size, const QFont& numbers_font,
                    qreal dpr) {
  const int W = size.width(), H = size.height();
  const BoardScale sc(W, H);
  QImage image(device_size(size, dpr), QImage::Format_RGB32);
  image.setDevicePixelRatio(dpr);             // the painter works in logical pixels
  image.fill(win_colour(BACKGROUND_COLOUR));  // also the part of a device pixel past W or H
  QPainter p(&image);
  auto centre = [&](int cell) { return cell_centre(cell, state.rotation, W, H); };

  // Background.
  p.setPen(solid_pen(BACKGROUND_COLOUR, 1));
  p.setBrush(win_colour(BACKGROUND_COLOUR));
  p.fillRect(QRect(0, 0, W, H), win_colour(BACKGROUND_COLOUR));

  // Holes in the colours of their zones, with the numbers on demand.
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setFont(numbers_font);
  const QFontMetrics fm(numbers_font);
  for (int i = 1; i <= NUM_CELLS; ++i) {
    const QPoint c = centre(i);
    const uint32_t k = hole_colour(cell_zone[i]);
    const uint32_t fill = (static_cast<uint32_t>((k & 0xFF) * 0.75)) |
                          (static_cast<uint32_t>(((k >> 8) & 0xFF) * 0.75) << 8) |
                          (static_cast<uint32_t>(((k >> 16) & 0xFF) * 0.75) << 16);
    p.setPen(solid_pen(k, 4));
    p.setBrush(win_colour(fill));
    ellipse(p, trunc_int(c.x() - sc.hole_radius + 1), trunc_int(c.y() - sc.hole_radius + 1),
            trunc_int(c.x() + sc.hole_radius - 1), trunc_int(c.y() + sc.hole_radius - 1));
    if (state.show_numbers) {
      const QString text = QString::number(i);
      const int tw = fm.horizontalAdvance(text), th = fm.height();
      p.save();
      p.setPen(Qt::black);
      p.drawText(QRect(c.x() - tw / 2 - 1, c.y() - th / 2 - 1, tw, th), Qt::AlignLeft | Qt::AlignTop, text);
      p.restore();
    }
  }

  // Markers: each pixel drawn keeps only what the marker colour lets through
  // (destination AND colour), so the board shows in that channel only.
  p.setRenderHint(QPainter::Antialiasing, false);
  if (!state.last_move.empty()) {
    // The real path, hop by hop through every hole the piece landed on. The
    // mask pen may cover a pixel twice where hops meet: AND is idempotent.
    const QPoint a = centre(state.last_move.from);
    p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    p.setPen(solid_pen(LAST_MOVE_COLOUR, 8));
    QPoint hop_start = a;
    for (int8_t cell : state.last_move.path) {
      const QPoint hop_end = centre(cell);
      p.drawLine(hop_start, hop_end);
      hop_start = hop_end;
    }
    p.setBrush(win_colour(LAST_MOVE_COLOUR));
    ellipse(p, a.x() - 4, a.y() - 4, a.x() + 5, a.y() + 5);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  }
  if (state.hint.from != 0 && state.hint.to != 0) {
    const QPoint a = centre(state.hint.from), b = centre(state.hint.to);
    p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    p.setPen(solid_pen(HINT_COLOUR, 8));
    p.drawLine(a, b);
    p.setBrush(Qt::NoBrush);
    ellipse(p, b.x() - 6, b.y() - 6, b.x() + 6, b.y() + 6);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  }

  // Pieces, drawn with the pen width the holes or markers left.
  for (int i = 1; i <= NUM_CELLS; ++i) draw_piece(p, i, state, imgs, sc);

  // The better move of an analysed ply: dashed in its own colour, over the
  // pieces, with a ring where it ends.
  if (!state.best_path.empty()) {
    p.save();
    QPen dashed = solid_pen(BEST_PATH_COLOUR, 4);
    dashed.setStyle(Qt::DashLine);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(dashed);
    p.setBrush(Qt::NoBrush);
    QPoint hop_start = centre(state.best_path.from);
    for (int8_t cell : state.best_path.path) {
      const QPoint hop_end = centre(cell);
      p.drawLine(hop_start, hop_end);
      hop_start = hop_end;
    }
    p.setPen(solid_pen(BEST_PATH_COLOUR, 3));
    ellipse(p, hop_start.x() - 8, hop_start.y() - 8, hop_start.x() + 9, hop_start.y() + 9);
    p.restore();
  }

  // Destination dots of the selected piece, by its own player's rule.
  if (state.selected >= 1 && state.selected <= NUM_CELLS && state.board[state.selected] != 0) {
    p.setPen(solid_pen(DEST_COLOUR, 2));
    p.setBrush(win_colour(DEST_COLOUR));
    for (int8_t dest : legal_dests(state.rule, state.board, state.selected)) {
      const QPoint c = centre(dest);
      ellipse(p, c.x() - 3, c.y() - 3, c.x() + 3, c.y() + 3);
    }
  }
  return image;
}

std::vector<Ring> blink_rings(int player, bool light) {
  std::vector<Ring> rings;
  if (player < 1 || player > 6) return rings;
  for (int8_t cell : start_cells[static_cast<size_t>(player)]) {
    const uint32_t k = hole_colour(cell_zone[cell]);
    rings.push_back({cell, light ? (k | BLINK_MASK) : k});
  }
  return rings;
}

void draw_rings(QPainter& canvas, const std::vector<Ring>& rings, int rotation, QSize size) {
  const BoardScale sc(size.width(), size.height());
  canvas.setRenderHint(QPainter::Antialiasing, true);
  canvas.setBrush(Qt::NoBrush);
  for (const Ring& ring : rings) {
    const QPoint c = cell_centre(ring.cell, rotation, size.width(), size.height());
    canvas.setPen(solid_pen(ring.colour, 3));
    ellipse(canvas, trunc_int(c.x() - sc.hole_radius), trunc_int(c.y() - sc.hole_radius),
            trunc_int(c.x() + sc.hole_radius), trunc_int(c.y() + sc.hole_radius));
  }
}

void draw_banner(QPainter& canvas, QSize size, const QString& text) {
  constexpr int TEXT_PX = 36, PAD_X = 24, PAD_Y = 10;
  canvas.save();
  QFont font = canvas.font();
  font.setPixelSize(TEXT_PX);
  font.setBold(true);
  // A long text (a team's result in English) takes a smaller size that fits.
  while (font.pixelSize() > 12 && QFontMetrics(font).horizontalAdvance(text) + 2 * PAD_X > size.width() - 8)
    font.setPixelSize(font.pixelSize() - 1);
  canvas.setFont(font);
  const QFontMetrics fm(font);
  const int w = fm.horizontalAdvance(text) + 2 * PAD_X, h = fm.height() + 2 * PAD_Y;
  const QRect box(size.width() / 2 - w / 2, size.height() / 2 - h / 2, w, h);
  canvas.setRenderHint(QPainter::Antialiasing, true);
  canvas.setPen(QPen(QColor(255, 255, 255, 200), 2));
  canvas.setBrush(QColor(0, 0, 0, 170));
  canvas.drawRoundedRect(box, 8, 8);
  canvas.setPen(Qt::white);
  canvas.drawText(box, Qt::AlignCenter, text);
  canvas.restore();
}

}  // namespace qingshi::ui
