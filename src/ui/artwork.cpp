/*
 * Paints the tool-bar icons, the About box's check mark and the piece balls with QPainter into
 * transparent ARGB images. Every icon is drawn in a 16-unit square and each ball in a 30-unit
 * square. The painter is scaled to the requested pixel size first, so each size is drawn anew
 * rather than enlarged. The icon-set functions repeat tool_icon or close_glyph over a fixed list
 * of sizes, and piece_pictures takes each ball's colour from player_colour.
 */
#include "ui/artwork.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <QRadialGradient>
#include <QtMath>
#include <cmath>

namespace qingshi::ui {

namespace {

QImage blank(int size) {
  // Premultiplied ARGB filled with transparent, so whatever a painter leaves untouched stays
  // see-through.
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

// A six-pointed star of two triangles around (cx, cy).
QPolygonF star_polygon(double cx, double cy, double outer) {
  QPolygonF poly;
  // With the inner radius at outer/sqrt(3), the inner corners lie where the edges of the two
  // equilateral triangles cross.
  const double inner = outer / std::sqrt(3.0);
  for (int k = 0; k < 12; ++k) {
    // Twelve points, 30 degrees apart, starting from the top (-90 degrees, as y grows downwards);
    // even k are the tips, odd k the inner corners.
    double angle = (-90.0 + 30.0 * k) * M_PI / 180.0;
    double rad = k % 2 == 0 ? outer : inner;
    poly << QPointF(cx + rad * std::cos(angle), cy + rad * std::sin(angle));
  }
  return poly;
}

void paint_star_board(QPainter& p, bool marked_two) {
  p.setPen(QPen(QColor(60, 40, 20), 1));
  p.setBrush(QColor(230, 200, 140));
  p.drawPolygon(star_polygon(8, 8.5, 7.8));
  // The six corners in the colours of the players starting there, clockwise
  // from the top.
  constexpr int corner_players[6] = {1, 6, 4, 2, 5, 3};
  p.setPen(Qt::NoPen);
  // Each dot sits 5.4 units out from the centre along a tip's direction, 60 degrees apart starting
  // from the top, like the star's tips.
  for (int k = 0; k < 6; ++k) {
    double angle = (-90.0 + 60.0 * k) * M_PI / 180.0;
    p.setBrush(player_colour(corner_players[k]));
    p.drawEllipse(QPointF(8 + 5.4 * std::cos(angle), 8.5 + 5.4 * std::sin(angle)), 1.4, 1.4);
  }
  if (marked_two) {
    QFont f;
    f.setPixelSize(11);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(200, 0, 0));
    // The 16 x 17 box centres the digit on the star's centre at (8, 8.5).
    p.drawText(QRect(0, 0, 16, 17), Qt::AlignCenter, "2");
  } else {
    p.setBrush(QColor(90, 60, 30));
    p.drawEllipse(QPointF(8, 8.5), 1.3, 1.3);
  }
}

void paint_monitor(QPainter& p, const QColor& screen) {
  p.setPen(QPen(QColor(40, 40, 40), 1));
  p.setBrush(QColor(200, 200, 200));
  p.drawRect(QRectF(1.5, 1.5, 13, 10));
  p.setPen(Qt::NoPen);
  p.setBrush(screen);
  p.drawRect(QRectF(3, 3, 10, 7));
  p.setBrush(QColor(120, 120, 120));
  p.drawRect(QRectF(6, 12, 4, 2));
  p.setPen(QPen(QColor(40, 40, 40), 1));
  p.setBrush(QColor(170, 170, 170));
  p.drawRect(QRectF(3.5, 13.5, 9, 1.5));
}

void paint_bulb(QPainter& p) {
  QRadialGradient glow(QPointF(6.5, 5), 7);
  glow.setColorAt(0, QColor(255, 255, 220));
  glow.setColorAt(1, QColor(250, 210, 30));
  p.setPen(QPen(QColor(150, 110, 0), 1));
  p.setBrush(glow);
  p.drawEllipse(QPointF(8, 6.5), 5.3, 5.3);
  p.setBrush(QColor(150, 150, 150));
  p.setPen(QPen(QColor(70, 70, 70), 1));
  p.drawRect(QRectF(5.5, 11.5, 5, 3));
  p.drawLine(QPointF(5.5, 13), QPointF(10.5, 13));
}

void paint_turning_arrow(QPainter& p) {
  QPen pen(QColor(20, 110, 30), 2.2);
  pen.setCapStyle(Qt::FlatCap);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  // Most of a circle, running counter-clockwise, with the head at its end.
  p.drawArc(QRectF(2.5, 2.5, 11, 11), 60 * 16, 270 * 16);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(20, 110, 30));
  QPolygonF head;
  head << QPointF(8.5, 0.5) << QPointF(13.5, 3.0) << QPointF(9.0, 6.8);
  p.drawPolygon(head);
}

void paint_hash(QPainter& p) {
  QPen pen(QColor(30, 30, 120), 1.8);
  p.setPen(pen);
  p.drawLine(QPointF(6, 2), QPointF(4.5, 14));
  p.drawLine(QPointF(11.5, 2), QPointF(10, 14));
  p.drawLine(QPointF(2, 5.5), QPointF(14.5, 5.5));
  p.drawLine(QPointF(1.5, 10.5), QPointF(14, 10.5));
}

void paint_right_arrow(QPainter& p) {
  QPolygonF arrow;
  arrow << QPointF(1.5, 6) << QPointF(8, 6) << QPointF(8, 2.5) << QPointF(14.5, 8) << QPointF(8, 13.5)
        << QPointF(8, 10) << QPointF(1.5, 10);
  p.setPen(QPen(QColor(0, 60, 120), 1));
  p.setBrush(QColor(40, 140, 230));
  p.drawPolygon(arrow);
}

void paint_stop_sign(QPainter& p) {
  QPolygonF octagon;
  for (int k = 0; k < 8; ++k) {
    // Starting at 22.5 degrees puts an edge, not a corner, at the top, bottom and sides; the white
    // bar across the middle completes the sign.
    double angle = (22.5 + 45.0 * k) * M_PI / 180.0;
    octagon << QPointF(8 + 7.3 * std::cos(angle), 8 + 7.3 * std::sin(angle));
  }
  p.setPen(QPen(QColor(120, 0, 0), 1));
  p.setBrush(QColor(220, 20, 20));
  p.drawPolygon(octagon);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawRect(QRectF(3.5, 6.8, 9, 2.4));
}

// A hooked arrow: a shaft from the lower right that bends up and runs back
// to the left, with the head at its left end; mirrored for redo.
void paint_hooked_arrow(QPainter& p, bool mirrored) {
  if (mirrored) {
    // Translating by ICON_SIZE and then scaling x by -1 maps x to 16 - x inside the scale
    // tool_icon already set; the painter ends with the image, so the transform needs no undoing.
    p.translate(ICON_SIZE, 0);
    p.scale(-1, 1);
  }
  QPen pen(QColor(20, 110, 30), 2.2);
  pen.setCapStyle(Qt::FlatCap);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  QPainterPath shaft;
  shaft.moveTo(11.0, 14.0);
  shaft.cubicTo(15.5, 11.0, 15.0, 5.5, 9.5, 5.5);
  shaft.lineTo(6.0, 5.5);
  p.drawPath(shaft);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(20, 110, 30));
  QPolygonF head;
  head << QPointF(1.0, 5.5) << QPointF(6.5, 1.0) << QPointF(6.5, 10.0);
  p.drawPolygon(head);
}

QImage ball(const QColor& colour, qreal dpr, int size) {
  // The image holds device pixels: size 30 at ratio 1.25 gives qCeil(37.5) = 38.
  QImage image = blank(qCeil(size * dpr));
  image.setDevicePixelRatio(dpr);  // the painter works in logical pixels
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // For size 24 the factor is 0.8, so the ball's radius of 13.5 becomes 10.8 logical pixels.
  p.scale(size / double(PIECE_PICTURE_SIZE), size / double(PIECE_PICTURE_SIZE));  // drawn in a 30 x 30 square
  const QPointF centre(15, 15);
  // The focal point (10, 9) lies up and left of the centre and carries the lightest stop, which
  // lights the ball from the upper left.
  QRadialGradient shade(QPointF(11, 10), 16, QPointF(10, 9));
  shade.setColorAt(0.0, colour.lighter(180));
  shade.setColorAt(0.45, colour);
  shade.setColorAt(1.0, colour.darker(170));
  p.setPen(QPen(colour.darker(260), 1));
  p.setBrush(shade);
  p.drawEllipse(centre, 13.5, 13.5);
  // Highlight.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, 170));
  p.drawEllipse(QPointF(10.5, 9.5), 3.5, 2.5);
  return image;
}

}  // namespace

// Here size counts pixels with no ratio; an index outside 0..10 falls to default and returns the
// blank transparent image.
QImage tool_icon(int index, int size) {
  QImage image = blank(size);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size / double(ICON_SIZE), size / double(ICON_SIZE));
  switch (index) {
    case 0: paint_star_board(p, false); break;
    case 1: paint_star_board(p, true); break;
    case 2: paint_monitor(p, QColor(220, 30, 30)); break;
    case 3: paint_monitor(p, QColor(30, 70, 230)); break;
    case 4: paint_bulb(p); break;
    case 5: paint_turning_arrow(p); break;
    case 6: paint_hash(p); break;
    case 7: paint_right_arrow(p); break;
    case 8: paint_stop_sign(p); break;
    case UNDO_ICON: paint_hooked_arrow(p, false); break;
    case REDO_ICON: paint_hooked_arrow(p, true); break;
    default: break;
  }
  return image;
}

QIcon tool_icon_set(int index) {
  QIcon icon;
  // Each size is painted and added separately, so QIcon can choose the one nearest to what it is
  // asked for.
  for (int size : {16, 20, 24, 32, 40, 48, 64}) icon.addPixmap(QPixmap::fromImage(tool_icon(index, size)));
  return icon;
}

QIcon program_icon() {
  QIcon icon;
  // Index 0, the plain star board, at larger sizes up to 256.
  for (int size : {16, 24, 32, 48, 64, 128, 256}) icon.addPixmap(QPixmap::fromImage(tool_icon(0, size)));
  return icon;
}

QImage close_glyph(int size) {
  QImage image = blank(size);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size / double(ICON_SIZE), size / double(ICON_SIZE));
  p.setPen(QPen(QColor(0, 140, 0), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  // A check mark of two strokes with round caps and joins, in the same 16-unit space as the tool
  // icons.
  p.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)}));
  return image;
}

QIcon close_glyph_set() {
  QIcon icon;
  for (int size : {16, 20, 24, 32, 40, 48, 64}) icon.addPixmap(QPixmap::fromImage(close_glyph(size)));
  return icon;
}

QColor player_colour(int player) {
  // Numbers outside 1..6, including 0, take entry 0, which is black.
  return QColor::fromRgb(player >= 1 && player <= 6 ? PLAYER_RGB[static_cast<size_t>(player)]
                                                    : PLAYER_RGB[0]);
}

PiecePictures piece_pictures(qreal dpr, int size) {
  PiecePictures pictures;
  // Entry 0 is never set and stays a null QImage.
  for (int p = 1; p <= 6; ++p) pictures[static_cast<size_t>(p)] = ball(player_colour(p), dpr, size);
  return pictures;
}

}  // namespace qingshi::ui
