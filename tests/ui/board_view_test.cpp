// The board picture without a window: pixel places and drawn pixels.
#include <QPainter>
#include <QtTest>
#include <cmath>

#include "game/game.h"
#include "ui/board_picture.h"
#include "ui/main_window.h"
#include "ui/move_animation.h"
#include "turning_jump.h"

using namespace qingshi;
using namespace qingshi::ui;
using qingshi::ui::test::TurningJump;
using qingshi::ui::test::distance_to_segment;

namespace {

constexpr QSize BOX(BOARD_WIDTH, BOARD_HEIGHT);

QColor rgb(int r, int g, int b) { return QColor(r, g, b); }

QColor pixel(const QImage& image, QPoint p) { return image.pixelColor(p); }

// Pictures that let the disc under a piece show through.
PiecePictures clear_pictures() {
  PiecePictures pics;
  for (QImage& img : pics) {
    img = QImage(PIECE_PICTURE_SIZE, PIECE_PICTURE_SIZE, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
  }
  return pics;
}

QImage render(const BoardState& state, const PiecePictures& pics = piece_pictures()) {
  return render_board(state, pics, BOX, song_font(12));
}

BoardState empty_state() {
  BoardState st;
  st.board = Board{};
  return st;
}

QColor fill_of(uint32_t k) {
  return rgb(int((k & 0xFF) * 0.75), int(((k >> 8) & 0xFF) * 0.75), int(((k >> 16) & 0xFF) * 0.75));
}

QPoint centre_of(int cell) { return cell_centre(cell, 0, BOX.width(), BOX.height()); }


}  // namespace

class BoardViewTest : public QObject {
  Q_OBJECT

 private slots:
  void scaleAtInitialSize() {
    const BoardScale sc(499, 555);
    QCOMPARE(double(sc.extent), 555.0);
    QVERIFY(qAbs(double(sc.step) - 34.829) < 0.001);
    QVERIFY(qAbs(double(sc.base) - 20.109) < 0.001);
    QVERIFY(qAbs(double(sc.hole_radius) - 17.109) < 0.001);
    QVERIFY(qAbs(double(sc.piece_radius) - 15.109) < 0.001);
  }

  void cellCentre_data() {
    QTest::addColumn<int>("cell");
    QTest::addColumn<int>("rotation");
    QTest::addColumn<QPoint>("centre");
    QTest::newRow("1") << 1 << 0 << QPoint(249, 35);
    QTest::newRow("11") << 11 << 0 << QPoint(40, 156);
    QTest::newRow("61") << 61 << 0 << QPoint(249, 277);
    QTest::newRow("121") << 121 << 0 << QPoint(249, 518);
    QTest::newRow("1 turned once") << 1 << 5 << QPoint(40, 156);
    QTest::newRow("23 turned once") << 23 << 5 << QPoint(249, 35);
  }
  void cellCentre() {
    QFETCH(int, cell);
    QFETCH(int, rotation);
    QFETCH(QPoint, centre);
    QCOMPARE(cell_centre(cell, rotation, 499, 555), centre);
  }

  // A turn moves every hole onto another hole and keeps the centre fixed.
  void everyRotationMapsHolesOntoHoles() {
    QSet<QPair<int, int>> places;
    for (int c = 1; c <= NUM_CELLS; ++c) {
      QPoint p = cell_centre(c, 0, 499, 555);
      places.insert({p.x(), p.y()});
    }
    for (int rot = 0; rot < 6; ++rot) {
      QCOMPARE(cell_centre(61, rot, 499, 555), QPoint(249, 277));
      int matched = 0;
      for (int c = 1; c <= NUM_CELLS; ++c) {
        QPoint p = cell_centre(c, rot, 499, 555);
        bool near = false;
        for (int dx = -1; dx <= 1 && !near; ++dx)
          for (int dy = -1; dy <= 1 && !near; ++dy) near = places.contains({p.x() + dx, p.y() + dy});
        matched += near;
      }
      QCOMPARE(matched, NUM_CELLS);
    }
  }

  // s is 1.2 W in a tall box and H otherwise; the end points lie 8 / 9.2 s apart.
  void scaleFollowsTheNarrowSide_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("s");
    QTest::newRow("initial") << QSize(499, 555) << 555.0;
    QTest::newRow("tall") << QSize(100, 500) << 120.0;
    QTest::newRow("wide") << QSize(900, 300) << 300.0;
  }
  void scaleFollowsTheNarrowSide() {
    QFETCH(QSize, size);
    QFETCH(double, s);
    QCOMPARE(double(BoardScale(size.width(), size.height()).extent), s);
    QPoint top = cell_centre(1, 0, size.width(), size.height());
    QPoint bottom = cell_centre(121, 0, size.width(), size.height());
    QPoint mid = cell_centre(61, 0, size.width(), size.height());
    // The centre cell sits at the box's integer centre.
    QCOMPARE(mid, QPoint(size.width() / 2, size.height() / 2));
    QVERIFY(qAbs((bottom.y() - top.y()) - 8.0 / 9.2 * s) <= 1.0);
  }

  // Cell 61 is at (W div 2, H div 2) at every size, though the sum that
  // places it may fall a rounding error short of the integer.
  void centreHoleAtTheCentreAtEverySize() {
    int checked = 0;
    for (int W = 100; W <= 2000; W += 3)
      for (int H = 100; H <= 2000; H += 37) {
        for (int rot = 0; rot < 6; ++rot)
          if (cell_centre(61, rot, W, H) != QPoint(W / 2, H / 2))
            QFAIL(qPrintable(QString("61 off the centre in %1 x %2, turned %3").arg(W).arg(H).arg(rot)));
        ++checked;
      }
    QVERIFY(checked > 30000);
  }

  // At the window's first size every hole is where the plain truncation of
  // the placing sums puts it, under every turn.
  void placesAtTheFirstSizeAreThePlainTruncation() {
    const long double row_sqrt3 = static_cast<double>(1.73205);
    const long double u = 555 * (1.0L / 9.2L) * (1.0L / 1.73205L);
    for (int rot = 0; rot < 6; ++rot)
      for (int c = 1; c <= NUM_CELLS; ++c) {
        int cell = c;
        for (int k = 0; k < rot; ++k) cell = rotate60[cell];
        const QPoint plain(int(u * cell_x[cell] * 0.5L + 249 - u * 13 * 0.5L),
                           int(u * cell_row[cell] * 0.5L * row_sqrt3 + 277 - u * row_sqrt3 * 9 * 0.5L));
        QCOMPARE(cell_centre(c, rot, 499, 555), plain);
      }
  }

  void backgroundAtTheCorners() {
    const QImage img = render(empty_state());
    QCOMPARE(img.size(), BOX);
    for (QPoint p : {QPoint(0, 0), QPoint(498, 0), QPoint(0, 554), QPoint(498, 554)})
      QCOMPARE(pixel(img, p), rgb(80, 96, 160));
  }

  // Each zone's hole: ring in the colour of the player starting there,
  // filled with 0.75 of it.
  void holeRingAndFill_data() {
    QTest::addColumn<int>("cell");
    QTest::addColumn<uint32_t>("colour");
    QTest::newRow("top, red") << 1 << player_bgr(1);
    QTest::newRow("upper left, green") << 11 << player_bgr(3);
    QTest::newRow("lower left, purple") << 99 << player_bgr(5);
    QTest::newRow("bottom, blue") << 121 << player_bgr(2);
    QTest::newRow("lower right, orange") << 111 << player_bgr(4);
    QTest::newRow("upper right, yellow") << 23 << player_bgr(6);
    QTest::newRow("centre") << 61 << 0xBBCCCCu;
  }
  void holeRingAndFill() {
    QFETCH(int, cell);
    QFETCH(uint32_t, colour);
    const QImage img = render(empty_state());
    const QPoint c = cell_centre(cell, 0, 499, 555);
    QCOMPARE(pixel(img, c), fill_of(colour));
    QCOMPARE(pixel(img, c + QPoint(16, 0)), win_colour(colour));
    QCOMPARE(pixel(img, c + QPoint(-16, 0)), win_colour(colour));
    QCOMPARE(pixel(img, c + QPoint(0, 16)), win_colour(colour));
    QCOMPARE(pixel(img, c + QPoint(0, -16)), win_colour(colour));
  }

  // The mask pen keeps only the green channel of what lies under the line.
  void lastMoveKeepsOnlyGreen() {
    BoardState st = empty_state();
    st.board[65] = 2;
    const QImage before = render(st);
    st.last_move = {57, {65}};
    const QImage after = render(st);
    const QPoint a = cell_centre(57, 0, 499, 555), b = cell_centre(65, 0, 499, 555);
    QCOMPARE(a.y(), b.y());
    int checked = 0;
    for (int x = a.x() + 20; x < b.x() - 20; x += 7) {
      const QColor old = pixel(before, {x, a.y()});
      QCOMPARE(pixel(after, {x, a.y()}), rgb(0, old.green(), 0));
      ++checked;
    }
    QVERIFY(checked > 20);
    // The dot in the from-hole, and nothing changed away from the line.
    QCOMPARE(pixel(after, a), rgb(0, pixel(before, a).green(), 0));
    QCOMPARE(pixel(after, a + QPoint(20, 10)), pixel(before, a + QPoint(20, 10)));
    // The piece on the to-cell covers the line's end.
    QCOMPARE(pixel(after, b), pixel(before, b));
  }

  // A jump is drawn through the holes it landed on: every pixel the marker
  // changed lies on one of the hops, each hop is covered, and the straight
  // chord between the ends is left alone.
  void lastMoveFollowsItsPath() {
    const TurningJump j;
    BoardState st = empty_state();
    st.board[j.to] = 2;
    const QImage before = render(st);
    st.last_move = {j.from, {static_cast<int8_t>(j.mid), static_cast<int8_t>(j.to)}};
    const QImage after = render(st);
    const QPointF a = centre_of(j.from), m = centre_of(j.mid), b = centre_of(j.to);
    int changed = 0;
    for (int y = 0; y < after.height(); ++y)
      for (int x = 0; x < after.width(); ++x) {
        if (after.pixel(x, y) == before.pixel(x, y)) continue;
        ++changed;
        // Half the pen's width and a square cap from a hop; or on the dot,
        // whose outline the wide pen draws around the from-hole's centre; or
        // on the outline of the piece on `to`, which a marker leaves 8 wide.
        const QPointF p(x, y);
        const bool on_piece_outline = distance_to_segment(p, b, b) <= 17.5;
        QVERIFY2(distance_to_segment(p, a, m) <= 6.5 || distance_to_segment(p, m, b) <= 6.5 ||
                     distance_to_segment(p, a, a) <= 10 || on_piece_outline,
                 qPrintable(QString("changed pixel %1,%2 off the hops").arg(x).arg(y)));
        if (!on_piece_outline) QCOMPARE(pixel(after, {x, y}), rgb(0, pixel(before, {x, y}).green(), 0));
      }
    QVERIFY(changed > 300);
    // Along both hops the board shows in green only (up to the piece on `to`).
    for (auto [p, q] : {std::pair{a, m}, std::pair{m, b}})
      for (double t = 0.1; t <= 0.61; t += 0.1) {
        const QPoint s = (p + (q - p) * t).toPoint();
        QCOMPARE(pixel(after, s), rgb(0, pixel(before, s).green(), 0));
        QVERIFY(pixel(after, s) != pixel(before, s));
      }
    // The chord, where it is more than the pen's width from the hops and
    // off the piece on `to`.
    int chord = 0;
    for (double t = 0.0; t <= 1.0; t += 0.01) {
      const QPointF p = a + (b - a) * t;
      if (distance_to_segment(p, a, m) <= 8 || distance_to_segment(p, m, b) <= 8 ||
          distance_to_segment(p, b, b) <= 18)
        continue;
      QCOMPARE(pixel(after, p.toPoint()), pixel(before, p.toPoint()));
      ++chord;
    }
    QVERIFY(chord > 20);
  }

  // The animation shows the piece hop by hop: frames are counted, the path
  // grows at each hole reached, the destination stays empty until the end.
  void animationGoesHopByHop() {
    const TurningJump j;
    Game game;
    std::string why;
    QVERIFY(game.set_position(j.board(), 2, why));
    QCOMPARE(game.play(j.from, j.to), Refusal::None);
    QCOMPARE(game.moves().back().path, (std::vector<int8_t>{int8_t(j.mid), int8_t(j.to)}));
    MoveAnimation anim;
    anim.add(game, 1);
    QVERIFY(anim.running() && anim.fits(game));
    QCOMPARE(anim.hops(), 2);
    QCOMPARE(anim.player(), 2);
    BoardState shown;
    shown.board = game.board();
    BoardState base = anim.base_state(shown);
    QCOMPARE(int(base.board[j.to]), 0);
    QCOMPARE(int(base.board[j.from]), 0);
    QVERIFY(base.last_move.empty());
    QCOMPARE(anim.piece_centre(0, BOX), QPointF(centre_of(j.from)));
    int frames = 0;
    while (anim.hop() == 0) {
      QVERIFY(anim.step());
      ++frames;
    }
    QCOMPARE(frames, MoveAnimation::FRAMES_PER_HOP);
    QCOMPARE(anim.piece_centre(0, BOX), QPointF(centre_of(j.mid)));
    base = anim.base_state(shown);
    QCOMPARE(base.last_move.from, j.from);
    QCOMPARE(base.last_move.path, (std::vector<int8_t>{int8_t(j.mid)}));
    QVERIFY(anim.step());
    const QPointF p = anim.piece_centre(0, BOX);
    QVERIFY(p != QPointF(centre_of(j.mid)) && p != QPointF(centre_of(j.to)));
    QVERIFY(distance_to_segment(p, centre_of(j.mid), centre_of(j.to)) < 1.0);
    while (anim.step()) ++frames;
    QCOMPARE(frames + 2, 2 * MoveAnimation::FRAMES_PER_HOP);
    QVERIFY(!anim.running());
    // A move taken back no longer fits; a pass is not animated.
    anim.add(game, 1);
    QVERIFY(game.undo());
    QVERIFY(!anim.fits(game));
    anim.clear();
    QVERIFY(game.redo());
    QCOMPARE(game.pass(), Refusal::None);
    anim.add(game, 2);
    QVERIFY(!anim.running());
  }

  // One move waits at most behind the one shown; a newer one takes its place.
  void animationQueueKeepsTheLatest() {
    Game game;
    MoveAnimation anim;
    for (int k = 0; k < 3; ++k) {
      // The first legal move of the side to move, in cell order.
      int from = 1;
      while (game.board()[from] != game.side_to_move() ||
             legal_dests(game.rule(), game.board(), from).count == 0)
        ++from;
      QCOMPARE(game.play(from, legal_dests(game.rule(), game.board(), from).cells[0]), Refusal::None);
      anim.add(game, game.ply());
    }
    QCOMPARE(anim.ply(), 1);
    while (anim.ply() == 1) QVERIFY(anim.step());
    QCOMPARE(anim.ply(), 3);
    QVERIFY(anim.fits(game));
  }

  void hintKeepsOnlyRedAndRingsTheTarget() {
    BoardState st = empty_state();
    const QImage before = render(st);
    st.hint = {57, 65};
    const QImage after = render(st);
    const QPoint a = cell_centre(57, 0, 499, 555), b = cell_centre(65, 0, 499, 555);
    const QPoint mid((a.x() + b.x()) / 2 + 3, a.y());
    QCOMPARE(pixel(after, mid), rgb(pixel(before, mid).red(), 0, 0));
    // Ring of radius 6 around the to-hole, its inside left alone (clear brush).
    QCOMPARE(pixel(after, b + QPoint(0, 6)), rgb(pixel(before, b + QPoint(0, 6)).red(), 0, 0));
    QCOMPARE(pixel(after, b + QPoint(0, -6)), rgb(pixel(before, b + QPoint(0, -6)).red(), 0, 0));
    QVERIFY(pixel(before, b + QPoint(0, 6)).green() != 0);
  }

  // The disc in the player's colour, outlined with colour AND 0xC0C0C0 in
  // the pen width the holes (4) or a marker (8) left behind.
  void pieceDiscAndOutline_data() {
    QTest::addColumn<int>("player");
    QTest::addColumn<QColor>("disc");
    QTest::addColumn<QColor>("outline");
    QTest::newRow("1 red") << 1 << rgb(185, 25, 30) << rgb(128, 0, 0);
    QTest::newRow("2 blue") << 2 << rgb(10, 85, 205) << rgb(0, 64, 192);
    QTest::newRow("3 green") << 3 << rgb(0, 150, 115) << rgb(0, 128, 64);
    QTest::newRow("4 orange") << 4 << rgb(235, 140, 0) << rgb(192, 128, 0);
    QTest::newRow("5 purple") << 5 << rgb(185, 120, 235) << rgb(128, 64, 192);
    QTest::newRow("6 yellow") << 6 << rgb(250, 235, 70) << rgb(192, 192, 64);
  }
  void pieceDiscAndOutline() {
    QFETCH(int, player);
    QFETCH(QColor, disc);
    QFETCH(QColor, outline);
    BoardState st = empty_state();
    st.board[61] = static_cast<int8_t>(player);
    const QPoint c = cell_centre(61, 0, 499, 555);
    QImage img = render(st, clear_pictures());
    QCOMPARE(pixel(img, c), disc);
    QCOMPARE(pixel(img, c + QPoint(11, 0)), outline);
    QCOMPARE(pixel(img, c + QPoint(7, 0)), disc);
    st.last_move = {1, {2}};  // a marker far away leaves the pen 8 wide
    img = render(st, clear_pictures());
    QCOMPARE(pixel(img, c + QPoint(7, 0)), outline);
  }

  void piecePicturesShowTheirColour() {
    BoardState st = empty_state();
    st.board[61] = 1;
    st.board[62] = 2;
    const QImage img = render(st);
    const QColor red = pixel(img, cell_centre(61, 0, 499, 555) + QPoint(2, 2));
    const QColor blue = pixel(img, cell_centre(62, 0, 499, 555) + QPoint(2, 2));
    QVERIFY2(red.red() > 100 && red.green() < 60 && red.blue() < 60, qPrintable(red.name()));
    QVERIFY2(blue.blue() > 150 && blue.red() < 80, qPrintable(blue.name()));
    // The ball reaches well past the disc, close to the hole's edge.
    QVERIFY(pixel(img, cell_centre(62, 0, 499, 555) + QPoint(0, 12)).blue() > 60);
  }

  // At a device-pixel ratio the picture has the device's pixels, carries the
  // ratio and shows everything in the same logical places.
  void deviceResolution_data() {
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QSize>("pixels");
    QTest::newRow("1") << 1.0 << QSize(499, 555);
    QTest::newRow("1.25") << 1.25 << QSize(624, 694);
    QTest::newRow("1.5") << 1.5 << QSize(749, 833);
    QTest::newRow("2") << 2.0 << QSize(998, 1110);
  }
  void deviceResolution() {
    QFETCH(double, ratio);
    QFETCH(QSize, pixels);
    BoardState st;
    st.board = start_board(1);
    st.selected = 113;
    const QImage img = render_board(st, piece_pictures(ratio), BOX, song_font(12), ratio);
    QCOMPARE(img.size(), pixels);
    QCOMPARE(img.devicePixelRatio(), ratio);
    auto at = [&](QPoint logical) { return img.pixelColor(qFloor(logical.x() * ratio), qFloor(logical.y() * ratio)); };
    for (QPoint corner : {QPoint(0, 0), QPoint(498, 554)}) QCOMPARE(at(corner), rgb(80, 96, 160));
    QCOMPARE(img.pixelColor(pixels.width() - 1, pixels.height() - 1), rgb(80, 96, 160));
    QCOMPARE(at(cell_centre(61, 0, 499, 555)), fill_of(zone_colour[6]));
    QCOMPARE(at(cell_centre(113, 0, 499, 555)), rgb(255, 255, 255));  // the selection square
    const QColor red = at(cell_centre(5, 0, 499, 555) + QPoint(2, 2));
    QVERIFY2(red.red() > 100 && red.green() < 60 && red.blue() < 60, qPrintable(red.name()));
  }

  // Drawn at ratio 2, not enlarged: along a line through a hole's rim and
  // through a piece, the device pixels 2k and 2k + 1 differ somewhere, which
  // a picture enlarged from 499 x 555 never does.
  void ratioTwoIsNoEnlargement() {
    BoardState st = empty_state();
    st.board[62] = 2;
    const QImage img = render_board(st, piece_pictures(2.0), BOX, song_font(12), 2.0);
    QCOMPARE(img.size(), BOX * 2);
    auto split_pairs = [&](QPoint centre, int reach, bool across) {
      int differing = 0;
      for (int k = centre.x() - reach; k < centre.x() + reach; ++k) {
        const QPoint a = across ? QPoint(2 * k, 2 * centre.y()) : QPoint(2 * centre.x(), 2 * (k - centre.x() + centre.y()));
        const QPoint b = a + (across ? QPoint(1, 0) : QPoint(0, 1));
        differing += img.pixelColor(a) != img.pixelColor(b);
      }
      return differing;
    };
    for (int cell : {61, 62}) {
      const QPoint c = cell_centre(cell, 0, 499, 555);
      QVERIFY2(split_pairs(c, 21, true) >= 4, qPrintable(QString("across %1").arg(cell)));
      QVERIFY2(split_pairs(c, 21, false) >= 4, qPrintable(QString("down %1").arg(cell)));
    }
    // The piece pictures themselves are painted at 60 x 60.
    const PiecePictures pics = piece_pictures(2.0);
    QCOMPARE(pics[2].size(), QSize(60, 60));
    QCOMPARE(pics[2].devicePixelRatio(), 2.0);
    int differing = 0;
    for (int x = 0; x < 60; x += 2) differing += pics[2].pixelColor(x, 30) != pics[2].pixelColor(x + 1, 30);
    QVERIFY(differing >= 4);
  }

  // Pieces are painted for the board's size: 30 px at the first size, the
  // piece's diameter on a larger board.
  void piecePicturesFollowTheBoardSize() {
    QCOMPARE(piece_picture_size(BoardScale(499, 555)), 30);
    QCOMPARE(piece_picture_size(BoardScale(998, 1110)), 70);  // R = 2 x 20.109 - 5
    QCOMPARE(piece_pictures(1.0, 64)[1].size(), QSize(64, 64));
    QCOMPARE(piece_pictures(1.5, 64)[1].size(), QSize(96, 96));
  }

  void selectionSquareAndDestinationDots() {
    BoardState st;
    st.board = start_board(1);
    st.selected = 113;
    const QImage img = render(st);
    QCOMPARE(pixel(img, cell_centre(113, 0, 499, 555)), rgb(255, 255, 255));
    int8_t dests[128] = {};
    const int n = legal_dests_far_12(st.board.data(), 113, dests);
    QVERIFY(n > 0);
    for (int k = 0; k < n; ++k) QCOMPARE(pixel(img, cell_centre(dests[k], 0, 499, 555)), rgb(255, 0, 0));
    QCOMPARE(pixel(img, cell_centre(61, 0, 499, 555)), fill_of(zone_colour[6]));
  }

  void numbersOnlyWhenAsked() {
    BoardState st = empty_state();
    auto black_in_hole = [](const QImage& img, int cell) {
      const QPoint c = cell_centre(cell, 0, 499, 555);
      int n = 0;
      for (int y = c.y() - 8; y <= c.y() + 8; ++y)
        for (int x = c.x() - 10; x <= c.x() + 10; ++x) n += img.pixelColor(x, y).lightness() < 100;  // the fill is about 146
      return n;
    };
    QCOMPARE(black_in_hole(render(st), 61), 0);
    st.show_numbers = true;
    QVERIFY(black_in_hole(render(st), 61) > 5);
    QVERIFY(black_in_hole(render(st), 7) > 3);
  }

  void blinkRingsOfTheStartTriangle() {
    const auto light = blink_rings(2, true);
    const auto normal = blink_rings(2, false);
    QCOMPARE(int(light.size()), 10);
    for (size_t i = 0; i < 10; ++i) {
      QCOMPARE(light[i].cell, int(start_cells[2][i]));
      QCOMPARE(light[i].colour, player_bgr(2) | 0x777777u);
      QCOMPARE(normal[i].colour, player_bgr(2));
    }
    QCOMPARE(blink_rings(3, false)[0].colour, player_bgr(3));
    QCOMPARE(int(blink_rings(6, false).size()), 10);
    QImage img = render(empty_state());
    const QImage before = img;
    {
      QPainter p(&img);
      draw_rings(p, light, 0, BOX);
    }
    const QPoint c = cell_centre(121, 0, 499, 555);
    QCOMPARE(pixel(img, c + QPoint(0, 17)), win_colour(player_bgr(2) | 0x777777u));
    QCOMPARE(pixel(img, c), pixel(before, c));
  }
};

QTEST_MAIN(BoardViewTest)
#include "board_view_test.moc"
