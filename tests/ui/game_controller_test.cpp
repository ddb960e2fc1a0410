// The game controller without any widget: who moves after each change, for
// every kind of seating; the computer's moves arriving by signal; undo, seat
// changes, pondering, the hint and shutting down during a search.
#include "ui/game_controller.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

#include "board/rules.h"
#include "ui/search_runner.h"

using namespace qingshi;
using namespace qingshi::ui;

Q_DECLARE_METATYPE(qingshi::ui::Seating)

namespace {

// Watchdog for waits on the computer; generous for sanitizer builds.
constexpr int WAIT_MS = 60000;
constexpr uint32_t QUICK_MS = 20;         // 入门: the computer moves at once
constexpr uint32_t FOREVER_MS = 3600000;  // the computer thinks until stopped

// A seating of `mode` with the computer at the players listed.
Seating seated(int mode, std::initializer_list<int> computers, uint32_t ms = QUICK_MS) {
  Seating s;
  s.mode = mode;
  for (Seat& seat : s.seats) seat = {false, ms, FULL_STRENGTH};
  for (int p : computers) s.seats[static_cast<size_t>(p)].computer = true;
  return s;
}

// The first legal move of the side to move, as a person would play it.
std::pair<int, int> some_move(const Game& game) {
  for (int cell = 1; cell <= NUM_CELLS; ++cell) {
    if (game.board()[cell] != game.side_to_move()) continue;
    const DestList dests = legal_dests(game.rule(), game.board(), cell);
    if (dests.count > 0) return {cell, dests.cells[0]};
  }
  return {0, 0};
}

}  // namespace

class GameControllerTest : public QObject {
  Q_OBJECT

  std::unique_ptr<GameController> game;

  // A person's move through the controller's command.
  void person_moves() {
    QVERIFY(!game->thinking());
    const auto [from, to] = some_move(game->game());
    QVERIFY(from != 0);
    QVERIFY(game->move(from, to));
  }

 private slots:
  void init() { game = std::make_unique<GameController>(); }
  void cleanup() { game.reset(); }

  // After every change exactly the computer seats think: a person's move
  // hands the turn on, a computer's arrives through gameChanged.
  void whoMovesAfterEachChange_data() {
    QTest::addColumn<Seating>("seating");
    QTest::newRow("person / person") << seated(MODE_1V1, {});
    QTest::newRow("person Blue / computer Red") << seated(MODE_1V1, {1});
    QTest::newRow("computer Blue / person Red") << seated(MODE_1V1, {2});
    QTest::newRow("computer / computer") << seated(MODE_1V1, {1, 2});
    QTest::newRow("2v2 person with a computer partner") << seated(MODE_2V2, {1, 4});
    QTest::newRow("2v2 computers in every seat") << seated(MODE_2V2, {1, 2, 3, 4});
  }
  void whoMovesAfterEachChange() {
    QFETCH(Seating, seating);
    QSignalSpy turns(game.get(), &GameController::turnStarted);
    game->new_game(seating);
    QCOMPARE(game->game().mode(), seating.mode);
    QSignalSpy changes(game.get(), &GameController::gameChanged);
    const int plies = 2 * seating.players();
    // Computers in a row may play several moves while the test waits.
    for (int ply = 0; ply < plies; ply = game->game().ply()) {
      const int side = game->game().side_to_move();
      QCOMPARE(turns.last().at(0).toInt(), side);  // announced
      QCOMPARE(game->thinking(), seating.computer(side));
      QCOMPARE(game->computer_to_move(), seating.computer(side));
      QCOMPARE(game->may_select(some_move(game->game()).first), !seating.computer(side));
      if (seating.computer(side)) {
        // The board refuses a person's move while the computer thinks.
        const auto [from, to] = some_move(game->game());
        QVERIFY(!game->move(from, to));
        QTRY_VERIFY_WITH_TIMEOUT(game->game().ply() > ply, WAIT_MS);
      } else {
        person_moves();
        QCOMPARE(game->game().ply(), ply + 1);
      }
      // Each move, the person's or the computer's, came as one signal.
      QCOMPARE(changes.size(), qsizetype(game->game().ply()));
      for (const QList<QVariant>& change : changes)
        QCOMPARE(change.at(0).value<GameChange>(), GameChange::Moved);
    }
  }

  // Undo against the computer goes back to the person's last turn, also
  // while the computer thinks about its reply (which is dropped); redo
  // brings both moves back.
  void undoWithAComputerSeat() {
    game->new_game(seated(MODE_1V1, {1}));
    person_moves();
    QVERIFY(game->thinking());
    QTRY_VERIFY_WITH_TIMEOUT(game->game().ply() == 2, WAIT_MS);
    QCOMPARE(game->undo_target(), 0);
    game->undo();
    QCOMPARE(game->game().ply(), 0);
    QVERIFY(!game->thinking() && !game->search().running());  // a person is to move, no move to redo waits
    QCOMPARE(game->redo_target(), 2);
    game->redo();
    QCOMPARE(game->game().ply(), 2);
    QVERIFY(!game->thinking());  // Blue, the person, to move

    game->set_think_time(FOREVER_MS);
    person_moves();
    QVERIFY(game->thinking());
    QVERIFY(game->may_undo());
    game->undo();
    QCOMPARE(game->game().ply(), 2);
    QVERIFY(!game->thinking() && !game->search().running());
    // Only the computer's moves before the person's first: nothing to undo.
    game->new_game(seated(MODE_1V1, {2}, FOREVER_MS));
    QVERIFY(game->thinking());
    QCOMPARE(game->undo_target(), -1);
  }

  // Seats change in a running game: the computer takes over the side to
  // move at once, and stops without moving when a person takes it back.
  void seatChangedMidGame() {
    game->new_game(seated(MODE_1V1, {}));
    person_moves();
    QCOMPARE(game->game().side_to_move(), 1);
    QVERIFY(!game->thinking());
    QSignalSpy seats(game.get(), &GameController::seatingChanged);
    game->set_seating(seated(MODE_1V1, {1}, FOREVER_MS));
    QCOMPARE(seats.size(), 1);
    QVERIFY(game->thinking());
    game->set_seating(seated(MODE_1V1, {2}, FOREVER_MS));  // Red to move is a person again
    QVERIFY(!game->thinking() && !game->search().running());
    QCOMPARE(game->game().ply(), 1);
    // The mode of the game stays whatever the seating says.
    game->set_seating(seated(MODE_2V2, {}));
    QCOMPARE(game->seating().mode, MODE_1V1);
  }

  // Move now plays the computer's best move so far, with people at the
  // table or not, and keeps the seats; stop_computers seats people and the
  // game stays as it is.
  void moveNowAndStopComputers() {
    game->new_game(seated(MODE_1V1, {2}, FOREVER_MS));
    QVERIFY(game->thinking());
    game->move_now();
    QTRY_VERIFY_WITH_TIMEOUT(game->game().ply() == 1, WAIT_MS);
    QVERIFY(!game->thinking());

    const Seating computers = seated(MODE_1V1, {1, 2}, FOREVER_MS);
    game->new_game(computers);
    QVERIFY(game->thinking());
    game->move_now();
    QTRY_VERIFY_WITH_TIMEOUT(game->game().ply() == 1, WAIT_MS);
    QVERIFY(game->seating() == computers);
    QVERIFY(game->thinking());  // the other computer's turn
    game->stop_computers();
    QVERIFY(!game->thinking() && !game->search().running());
    QCOMPARE(game->game().ply(), 1);
    QVERIFY(!game->seating().any_computer());
  }

  // Pondering runs on the person's time once the computer has moved, stops
  // at the person's move, and makes way for the hint, which comes as a
  // signal with a legal move.
  void ponderingAndTheHint() {
    game->set_pondering_enabled(true);
    game->new_game(seated(MODE_1V1, {1}));
    QCOMPARE(game->ponder_state(), PonderState::NotYet);
    QVERIFY(!game->search().running());  // no pondering before the computer's first move
    person_moves();
    QTRY_VERIFY_WITH_TIMEOUT(game->game().ply() == 2, WAIT_MS);
    QCOMPARE(game->ponder_state(), PonderState::Allowed);
    QVERIFY(game->search().pondering());

    QSignalSpy hints(game.get(), &GameController::hintChanged);
    game->show_hint();
    QVERIFY(game->hint_searching() && !game->search().pondering());
    QVERIFY(!game->may_hint());
    QTRY_VERIFY_WITH_TIMEOUT(!game->hint_searching(), WAIT_MS);
    QVERIFY(!hints.isEmpty());
    const HintMove hint = hints.last().at(0).value<HintMove>();
    QVERIFY(is_legal_move(game->game().rule(), game->game().board(), hint.from, hint.to));
    QCOMPARE(int(game->game().board()[hint.from]), 2);
    QVERIFY(!game->search().running());  // pondering waits for the next change

    // The person's move takes the hint off and hands over to the computer.
    QVERIFY(game->move(hint.from, hint.to));
    QCOMPARE(hints.last().at(0).value<HintMove>().from, 0);
    QVERIFY(game->thinking());
    QTRY_VERIFY_WITH_TIMEOUT(game->game().ply() == 4, WAIT_MS);
    QVERIFY(game->search().pondering());
    game->set_pondering_enabled(false);
    QVERIFY(!game->search().running());
    // No hint for the computer's turn or at a game's end.
    game->set_seating(seated(MODE_1V1, {2}, FOREVER_MS));
    QVERIFY(game->thinking() && !game->may_hint());
  }

  // Shutting down during a search: the worker is joined, the computer's
  // move never arrives, and nothing starts again by itself.
  void shutDownDuringASearch() {
    game->new_game(seated(MODE_1V1, {2}, FOREVER_MS));
    QVERIFY(game->thinking() && game->search().running());
    QSignalSpy changes(game.get(), &GameController::gameChanged);
    game->shut_down();
    QVERIFY(!game->search().running() && !game->thinking());
    QTest::qWait(50);
    QCOMPARE(changes.size(), 0);
    QVERIFY(!game->search().running());
    // Destroyed while searching: the destructor stops and joins the worker.
    game->set_seating(seated(MODE_1V1, {2}, FOREVER_MS));
    QVERIFY(game->search().running());
    game.reset();
  }

  void seatingBasics() {
    QVERIFY(default_seating() == seated(MODE_1V1, {1}, 100));
    QCOMPARE(seated(MODE_1V1, {1}).first_person(), 2);
    QCOMPARE(seated(MODE_1V1, {2}).first_person(), 1);
    QCOMPARE(seated(MODE_2V2, {2, 4}).first_person(), 1);  // turn order 2, 4, 1, 3
    QCOMPARE(seated(MODE_2V2, {1, 2, 4}).first_person(), 3);
    QCOMPARE(seated(MODE_2V2, {1, 2, 3, 4}).first_person(), 0);
    // Each player's start triangle turned to the bottom (zone 3).
    for (int p = 1; p <= 6; ++p) {
      int cell = start_cells[static_cast<size_t>(p)][0];
      for (int k = 0; k < rotation_for_bottom(p); ++k) cell = rotate60[cell];
      QCOMPARE(int(cell_zone[cell]), 3);
    }
    for (const GameModeInfo& m : GAME_MODES) QCOMPARE(players_of(m.mode), m.players);
  }
};

QTEST_GUILESS_MAIN(GameControllerTest)
#include "game_controller_test.moc"
