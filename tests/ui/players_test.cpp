// The players in the window: the five modes of the new-game dialog and their
// seats, names and colours that agree (pieces, start-triangle holes, move-list
// marks, status bar, results), colours that stay apart under a simulated
// deuteranopia, a six-person game clicked through, and the board turned to
// the first person.
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QtTest>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "game/notation.h"
#include "ui/artwork.h"
#include "ui/board_picture.h"
#include "ui/game_texts.h"
#include "ui/move_list_panel.h"
#include "ui/think_time.h"
#include "window_driver.h"

using namespace qingshi;
using namespace qingshi::ui;
using namespace qingshi::ui::test;

namespace {

// --- Colour science for the colour-blindness check ------------------------------

struct Lab {
  double l, a, b;
};

double to_linear(int channel) {
  const double c = channel / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// CIE Lab (D65) of a linear sRGB colour.
Lab lab_of_linear(std::array<double, 3> rgb) {
  const double x = 0.4124 * rgb[0] + 0.3576 * rgb[1] + 0.1805 * rgb[2];
  const double y = 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2];
  const double z = 0.0193 * rgb[0] + 0.1192 * rgb[1] + 0.9505 * rgb[2];
  auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; };
  const double fx = f(x / 0.95047), fy = f(y), fz = f(z / 1.08883);
  return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

Lab lab(const QColor& c) {
  return lab_of_linear({to_linear(c.red()), to_linear(c.green()), to_linear(c.blue())});
}

// How a person with deuteranopia sees the colour: the Machado, Oliveira and
// Fernandes (2009) matrix of severity 1.0 on linear sRGB.
Lab deuteranope_lab(const QColor& c) {
  constexpr double M[3][3] = {
      {0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}};
  const double in[3] = {to_linear(c.red()), to_linear(c.green()), to_linear(c.blue())};
  std::array<double, 3> out{};
  for (int i = 0; i < 3; ++i)
    out[static_cast<size_t>(i)] = std::clamp(M[i][0] * in[0] + M[i][1] * in[1] + M[i][2] * in[2], 0.0, 1.0);
  return lab_of_linear(out);
}

double delta_e(Lab x, Lab y) {
  return std::hypot(x.l - y.l, x.a - y.a, x.b - y.b);
}

// Two colours told apart at a glance: CIE76 ΔE of at least this much (2.3 is
// a just-noticeable difference; 20 is a plain difference between hues).
constexpr double AT_A_GLANCE = 20.0;

// The smallest ΔE between any two of the six player colours as `see` shows
// them, and the pair it belongs to.
template <typename See>
std::pair<double, QString> closest_pair(const std::array<QColor, 7>& colours, See see) {
  std::pair<double, QString> least{1e9, {}};
  for (int p = 1; p <= 6; ++p)
    for (int q = p + 1; q <= 6; ++q) {
      const double d = delta_e(see(colours[size_t(p)]), see(colours[size_t(q)]));
      if (d < least.first) least = {d, player_name(p) + "/" + player_name(q)};
    }
  return least;
}

QColor pixel_at(const QImage& img, QPoint p) {
  return img.pixelColor(p);
}

}  // namespace

class PlayersTest : public WindowFixture {
  Q_OBJECT

  MoveListPanel* move_list() const { return child<MoveListPanel>(*w, "moveList"); }
  QComboBox* seat_box(const NewGameDialog& d, int p) const {
    return child<QComboBox>(d, qPrintable(QStringLiteral("seatBox%1").arg(p)));
  }

  // A new game through the dialog: `mode`, every seat a person but the
  // players in `computers` (at the first level).
  void start_game(int mode, std::vector<int> computers = {}) {
    answer_new_game_dialog([=, this](NewGameDialog* d) {
      d->set_mode(mode);
      for (int p = 1; p <= MAX_PLAYERS; ++p)
        seat_box(*d, p)->setCurrentIndex(std::count(computers.begin(), computers.end(), p) ? 1 : 0);
    });
    cmd("newGameAction")->trigger();
    QCOMPARE(w->game().mode(), mode);
  }

 private slots:
  void init() {
    make_folders();
    open_window();
  }
  void cleanup() { close_window(); }

  // Player p's name, the colour of its pieces, of its start triangle's holes,
  // of its move-list mark and the result naming it all agree.
  void namesAndColoursAgree_data() {
    QTest::addColumn<int>("player");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("wins");
    QTest::addColumn<int>("hue");  // the colour's hue in degrees, as its name says
    QTest::newRow("1 red") << 1 << "红方"
                           << "红方胜" << 358;
    QTest::newRow("2 blue") << 2 << "蓝方"
                            << "蓝方胜" << 218;
    QTest::newRow("3 green") << 3 << "绿方"
                             << "绿方胜" << 166;
    QTest::newRow("4 orange") << 4 << "橙方"
                              << "橙方胜" << 36;
    QTest::newRow("5 purple") << 5 << "紫方"
                              << "紫方胜" << 275;
    QTest::newRow("6 yellow") << 6 << "黄方"
                              << "黄方胜" << 54;
  }
  void namesAndColoursAgree() {
    QFETCH(int, player);
    QFETCH(QString, name);
    QFETCH(QString, wins);
    QFETCH(int, hue);
    QCOMPARE(player_name(player), name);
    QCOMPARE(result_message(win_of(player)), wins);
    QCOMPARE(to_move_text(player), name + "走棋");
    const QColor colour = player_colour(player);
    const int h = colour.hslHue();
    QVERIFY2(std::min(std::abs(h - hue), 360 - std::abs(h - hue)) <= 20, qPrintable(colour.name()));
    // The ball's middle, the start triangle's holes and the move-list dot.
    const QImage ball = piece_pictures()[size_t(player)];
    QVERIFY(delta_e(lab(ball.pixelColor(15, 15)), lab(colour)) < 10);
    QCOMPARE(win_colour(hole_colour(player_zone[size_t(player)])), colour);
    for (const Ring& ring : blink_rings(player, false)) QCOMPARE(win_colour(ring.colour), colour);
    // The first cell of its triangle, drawn on the board at the start of 6p.
    BoardState st;
    st.board = start_board(MODE_6P);
    const QImage board = render_board(st, piece_pictures(), QSize(499, 555), QFont());
    const int cell = start_cells[size_t(player)][0];
    QVERIFY(delta_e(lab(pixel_at(board, cell_centre(cell, 0, 499, 555))), lab(colour)) < 10);
  }

  // The teams are named by their players' colours: 红蓝队 (1 and 2), 绿橙队
  // (3 and 4); the other results.
  void teamsAndOtherResults() {
    for (int team = 1; team <= 2; ++team) {
      QString expected;
      for (int p = 1; p <= 4; ++p)
        if (team_of(p) == team) expected += player_name(p).left(1);
      QCOMPARE(team_name(team), expected + "队");
    }
    QCOMPARE(result_message(Result::Team2), QStringLiteral("绿橙队胜"));
    QCOMPARE(result_message(Result::Draw), QStringLiteral("和棋"));
    QVERIFY(result_message(Result::None).isEmpty());
    QVERIFY(player_name(0).isEmpty() && player_name(7).isEmpty());
  }

  // Every two of the six colours differ at a glance, with normal vision and
  // under a simulated deuteranopia; on the board as painted too.
  void coloursApartWithDeuteranopia() {
    std::array<QColor, 7> colours;
    for (int p = 1; p <= 6; ++p) colours[size_t(p)] = player_colour(p);
    const auto normal = closest_pair(colours, lab);
    const auto deutan = closest_pair(colours, deuteranope_lab);
    QVERIFY2(normal.first >= AT_A_GLANCE, qPrintable(normal.second));
    QVERIFY2(deutan.first >= AT_A_GLANCE, qPrintable(deutan.second));
    qInfo("closest colours: %.1f (%s), under deuteranopia %.1f (%s)", normal.first, qPrintable(normal.second),
          deutan.first, qPrintable(deutan.second));
    // The check sees the difference: red and green of a plain palette fall
    // together under the filter.
    std::array<QColor, 7> plain = colours;
    plain[1] = QColor(220, 30, 30);
    plain[3] = QColor(40, 170, 50);
    QVERIFY(delta_e(lab(plain[1]), lab(plain[3])) >= AT_A_GLANCE);
    QVERIFY(delta_e(deuteranope_lab(plain[1]), deuteranope_lab(plain[3])) < AT_A_GLANCE);
    // The pieces as the board paints them.
    BoardState st;
    st.board = start_board(MODE_6P);
    const QImage board = render_board(st, piece_pictures(), QSize(499, 555), QFont());
    std::array<QColor, 7> painted;
    for (int p = 1; p <= 6; ++p)
      painted[size_t(p)] = pixel_at(board, cell_centre(start_cells[size_t(p)][4], 0, 499, 555));
    QVERIFY2(closest_pair(painted, deuteranope_lab).first >= AT_A_GLANCE,
             qPrintable(closest_pair(painted, deuteranope_lab).second));
  }

  // The dialog offers the five modes; each shows the seats of its players in
  // turn order, labelled with their names, and gives a seating of that mode.
  void dialogOffersEveryMode() {
    const Seating start = default_seating();
    NewGameDialog d(start);
    auto* modes = child<QComboBox>(d, "modeBox");
    QStringList names;
    for (int i = 0; i < modes->count(); ++i) names << modes->itemText(i);
    QCOMPARE(names, QStringList({"1v1", "2v2", "3p", "4p", "6p"}));
    auto* form = d.findChild<QFormLayout*>();
    QVERIFY(form);
    const std::vector<std::vector<int>> orders{
        {2, 1}, {2, 4, 1, 3}, {2, 6, 3}, {2, 4, 1, 3}, {2, 4, 6, 1, 3, 5}};
    for (int i = 0; i < modes->count(); ++i) {
      modes->setCurrentIndex(i);
      const int mode = modes->currentData().toInt();
      QCOMPARE(turn_order(mode), orders[size_t(i)]);
      // Visible seat rows, top to bottom.
      std::vector<int> shown;
      for (int row = 0; row < form->rowCount(); ++row)
        for (int p = 1; p <= MAX_PLAYERS; ++p)
          if (form->itemAt(row, QFormLayout::FieldRole)->widget() == seat_box(d, p) &&
              form->isRowVisible(row))
            shown.push_back(p);
      QCOMPARE(shown, orders[size_t(i)]);
      for (int p : shown) {
        const QString label = child<QLabel>(d, qPrintable(QStringLiteral("seatLabel%1").arg(p)))->text();
        QVERIFY(label.contains(player_name(p)) && label.contains(player_colour(p).name()));
      }
      // Every seat of the mode as chosen: alternately a person and a computer.
      for (size_t k = 0; k < shown.size(); ++k) seat_box(d, shown[k])->setCurrentIndex(int(k % 2) * 2);
      const Seating s = d.seating();
      QCOMPARE(s.mode, mode);
      QCOMPARE(s.players(), int(shown.size()));
      for (size_t k = 0; k < shown.size(); ++k) {
        QCOMPARE(s.computer(shown[k]), k % 2 == 1);
        if (k % 2 == 1) QCOMPARE(s.seats[size_t(shown[k])].think_ms, THINK_LEVELS[1].ms);
      }
      QCOMPARE(s.first_person(), 2);
    }
  }

  // The default seats of each mode: a person on Blue (in 2v2 with Red), the
  // computer elsewhere; the choice of a mode is kept across a restart.
  void defaultSeatsPerMode() {
    for (const GameModeInfo& m : GAME_MODES) {
      const Seating s = default_seating(m.mode);
      QCOMPARE(s.players(), m.players);
      QCOMPARE(s.first_person(), 2);
      for (int p : turn_order(m.mode)) QCOMPARE(s.computer(p), p != 2 && !(m.mode == MODE_2V2 && p == 1));
      QVERIFY(s.any_computer() && s.any_person());
      // Only the mode's seats count.
      Seating other = s;
      for (int p = 1; p <= MAX_PLAYERS; ++p)
        if (!plays_in(m.mode, p)) other.seats[size_t(p)].computer = !other.seats[size_t(p)].computer;
      QVERIFY(other == s);
    }
    Seating six = default_seating(MODE_6P);
    six.seats[5].computer = false;
    six.seats[5].think_ms = 100;
    store_new_game_choice(config(), six);
    QVERIFY(load_new_game_choice(config()) == six);
    Seating three = default_seating(MODE_3P);
    three.seats[6].computer = false;
    store_new_game_choice(config(), three);
    QVERIFY(load_new_game_choice(config()) == three);
  }

  // Six people: clicks move the pieces in turn order; the status bar names
  // the player to move with a dot of its colour, the move list shows one
  // line a ply with the mover's mark, numbered once a round, and whole texts.
  void sixPeoplePlayInTurn() {
    cmd("moveListAction")->trigger();
    start_game(MODE_6P);
    QVERIFY(!w->controller().seating().any_computer());
    QCOMPARE(board()->rotation(), 0);  // Blue, the first mover, at the bottom
    const std::vector<int> order{2, 4, 6, 1, 3, 5};
    constexpr int PLIES = 14;
    for (int ply = 0; ply < PLIES; ++ply) {
      const int side = order[size_t(ply % 6)];
      QCOMPARE(w->game().side_to_move(), side);
      QCOMPARE(panel_text(*w, TURN_PANEL), to_move_text(side));
      QCOMPARE(status_bar(*w)->panel(TURN_PANEL).mark, player_colour(side));
      const auto [from, to] = first_move();
      move(from, to);
      QCOMPARE(w->game().ply(), ply + 1);
      QCOMPARE(int(w->game().board()[to]), side);
    }
    MoveListPanel* list = move_list();
    QCOMPARE(list->rowCount(), 1 + PLIES);
    QCOMPARE(list->columnCount(), 2);
    for (int ply = 1; ply <= PLIES; ++ply) {
      const QPoint c = list->cell_of(ply);
      QCOMPARE(c, QPoint(1, ply));
      QCOMPARE(list->ply_at(c.y(), c.x()), ply);
      const QTableWidgetItem* it = list->item(c.y(), c.x());
      QCOMPARE(it->data(Qt::UserRole).toInt(), order[size_t((ply - 1) % 6)]);
      const QColor dot = it->icon().pixmap(8, 8).toImage().pixelColor(4, 4);
      QVERIFY(delta_e(lab(dot), lab(player_colour(order[size_t((ply - 1) % 6)]))) < 5);
      // Readable: the whole text fits beside the mark.
      const int needed = list->iconSize().width() + list->fontMetrics().horizontalAdvance(it->text()) + 12;
      QVERIFY2(list->columnWidth(1) >= needed, qPrintable(it->text()));
      QVERIFY(!list->line(ply).contains(QChar(0x2026)));
    }
    QCOMPARE(list->item(1, 0)->text(), QStringLiteral("1."));
    QCOMPARE(list->item(7, 0)->text(), QStringLiteral("2."));
    QCOMPARE(list->item(13, 0)->text(), QStringLiteral("3."));
    QVERIFY(list->item(2, 0)->text().isEmpty());
    QCOMPARE(list->line(2), QString::fromStdString(move_text(w->game().moves()[1])));
    QCOMPARE(move_list_lines(w->game()), [&] {
      QStringList lines;
      for (int row = 0; row < list->rowCount(); ++row) lines << list->line(row);
      return lines;
    }());
    QCOMPARE(list->highlighted_ply(), PLIES);
  }

  // The board turns so that the first person in turn order sits at the
  // bottom: in 3p (turn order 2, 6, 3) and in 6p (2, 4, 6, 1, 3, 5).
  void firstPersonAtTheBottom_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QList<int>>("computers");
    QTest::addColumn<int>("bottom");
    QTest::newRow("3p all people") << MODE_3P << QList<int>{} << 2;
    QTest::newRow("3p Blue computer") << MODE_3P << QList<int>{2} << 6;
    QTest::newRow("3p Green alone") << MODE_3P << QList<int>{2, 6} << 3;
    QTest::newRow("6p Purple alone") << MODE_6P << QList<int>{1, 2, 3, 4, 6} << 5;
    QTest::newRow("6p Red first person") << MODE_6P << QList<int>{2, 4, 6} << 1;
  }
  void firstPersonAtTheBottom() {
    QFETCH(int, mode);
    QFETCH(QList<int>, computers);
    QFETCH(int, bottom);
    start_game(mode, std::vector<int>(computers.begin(), computers.end()));
    QCOMPARE(w->controller().seating().first_person(), bottom);
    QCOMPARE(board()->rotation(), rotation_for_bottom(bottom));
    const QPoint p = board()->cell_centre(start_cells[size_t(bottom)][0]);
    QVERIFY(p.y() > board()->height() * 3 / 4);
    QVERIFY(std::abs(p.x() - board()->width() / 2) < board()->width() / 4);
  }

  // Leaving edit mode in 3p offers the players of the game, in turn order,
  // and the one chosen moves next, also player 6; a player not in the game
  // is refused.
  void editModeSideToMoveIn3p() {
    start_game(MODE_3P);
    cmd("editModeAction")->trigger();  // in; leaving asks
    QStringList offered;
    answer_dialog(
        "sideToMoveDialog", [this] { cmd("editModeAction")->trigger(); },
        [&offered](QDialog* d) {
          auto* box = static_cast<QInputDialog*>(d);
          offered = box->comboBoxItems();
          box->setTextValue(QStringLiteral("黄方"));
          box->accept();
        });
    QCOMPARE(offered, QStringList({"蓝方", "黄方", "绿方"}));
    QCOMPARE(w->game().side_to_move(), 6);
    w->controller().set_side_to_move(1);  // Red does not play in 3p
    QCOMPARE(w->game().side_to_move(), 6);
    w->controller().set_side_to_move(3);
    QCOMPARE(w->game().side_to_move(), 3);
  }
};

QTEST_MAIN(PlayersTest)
#include "players_test.moc"
