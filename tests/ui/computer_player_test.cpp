// The computer as a player in the window, offscreen: its turns, pondering,
// stopping, undo and redo against it, the end of a game, the computer
// playing both sides and the 2v2 team game; closing during a search; the
// settings file, the think-time box and the About box.
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "version.h"
#include "ui/about_box.h"
#include "ui/think_time.h"
#include "ui/game_texts.h"
#include "ui/search_runner.h"
#include "window_driver.h"

using namespace qingshi;
using namespace qingshi::ui;
using namespace qingshi::ui::test;

namespace {

// Every move of the game's record was legal for its mover where it was
// played (free moves and passes aside).
bool record_is_legal(const Game& g) {
  for (int k = 0; k < g.ply(); ++k) {
    const GameMove& m = g.moves()[static_cast<size_t>(k)];
    if (m.kind != MoveKind::Normal) continue;
    if (m.player != g.side_at(k) || !is_legal_for(g, g.board_at(k), m.player, m.from, m.to())) return false;
  }
  return true;
}

}  // namespace

class ComputerPlayerTest : public WindowFixture {
  Q_OBJECT


  // Two clicks by the side to move: from -> to.
  void human_move(int from, int to) {
    const int ply = w->game().ply();
    click(from);
    QCOMPARE(board()->selected(), from);
    click(to);
    QCOMPARE(w->game().ply(), ply + 1);
    QCOMPARE(board()->last_move().to(), to);
  }

  // Waits until the computer has moved and it is `side`'s turn again; its
  // move must have been legal where it was played.
  void wait_for_reply(int side) {
    QTRY_VERIFY_WITH_TIMEOUT(!w->computer_thinking() && w->game().side_to_move() == side, WAIT_MS);
    const Game& g = w->game();
    QVERIFY(g.ply() >= 1);
    const GameMove& m = g.moves()[static_cast<size_t>(g.ply() - 1)];
    QVERIFY2(m.kind == MoveKind::Normal, "the computer passed");
    QVERIFY2(is_legal_for(g, g.board_at(g.ply() - 1), m.player, m.from, m.to()),
             qPrintable(QString("%1=>%2").arg(m.from).arg(m.to())));
    QCOMPARE(board()->last_move().from, int(m.from));
  }

  // Blue plays from -> to and the computer (Red) answers.
  void human_move_and_answer(int from, int to) {
    human_move(from, to);
    QCOMPARE(w->game().side_to_move(), 1);
    wait_for_reply(2);
  }

  void start_pondering() {
    cmd("ponderAction")->trigger();
    QVERIFY(cmd("ponderAction")->isChecked());
    human_move_and_answer(116, 105);
    QCOMPARE(w->ponder_state(), PonderState::Allowed);
    QTRY_VERIFY_WITH_TIMEOUT(w->search().pondering(), WAIT_MS);
    QVERIFY(!w->computer_thinking());  // pondering leaves the board open
    QVERIFY(cmd("newGame1v1Action")->isEnabled() && !cmd("stopAction")->isEnabled());
  }

  // The game-changing commands and the stop command in one state.
  void expect_thinking_state(bool on) {
    QCOMPARE(w->computer_thinking(), on);
    for (const char* name : {"newGame1v1Action", "newGame2v2Action", "passAction", "computerRedAction", "computerBlueAction", "nearJumpAction", "redoAction"})
      QVERIFY2(!on || !cmd(name)->isEnabled(), name);
    for (const char* name : {"newGame1v1Action", "newGame2v2Action", "passAction", "computerRedAction", "computerBlueAction", "nearJumpAction"})
      QVERIFY2(on || cmd(name)->isEnabled(), name);
    QCOMPARE(cmd("stopAction")->isEnabled(), on);
    QCOMPARE(board()->cursor().shape(), on ? Qt::WaitCursor : Qt::PointingHandCursor);
  }

  // With a long think time, Blue moves and the computer starts thinking.
  void start_long_think() {
    human_move(116, 105);
    QVERIFY(w->computer_thinking());  // at once: the turn follows the move
    QVERIFY(w->search().running() && !w->search().pondering());
  }

 private slots:
  void init() { make_folders(); }
  void cleanup() { close_window(); }

  void computerAnswersAHumanMove() {
    open_window();
    QCOMPARE(w->ponder_state(), PonderState::NotYet);
    human_move_and_answer(116, 105);
    QCOMPARE(w->ponder_state(), PonderState::Allowed);
    QCOMPARE(board()->selected(), 0);
    expect_thinking_state(false);
    QCOMPARE(w->search().searches_started(), 1);
    // The progress texts reached their panels; the turn panel names the side
    // to move again.
    QVERIFY2(QRegularExpression("^(\\d+-\\d+ )+(\u2026 )?\\([+-]?\\d+\\)$").match(panel_text(*w, BEST_PANEL)).hasMatch(),
             qPrintable(panel_text(*w, BEST_PANEL)));
    QCOMPARE(panel_text(*w, TURN_PANEL), QStringLiteral("蓝方走棋"));
    QCOMPARE(board()->hint().from, 0);  // no hint once the search is over
    // A second human move gets a second answer.
    human_move_and_answer(113, 104);
    QCOMPARE(w->search().searches_started(), 2);
    QVERIFY(record_is_legal(w->game()));
  }

  // While the computer searches its own move the board refuses clicks, the
  // game-changing commands do nothing, the turn panel keeps naming the side
  // to move and the speed panel shows the search; the stop command makes it
  // move at once.
  void stopThinkMovesAtOnce() {
    open_window("SearchTimeInMs: 3600000\n");
    QCOMPARE(w->think_time(), 3600000u);
    start_long_think();
    expect_thinking_state(true);
    click(113);
    QCOMPARE(board()->selected(), 0);
    answer_replace_question([&] { cmd("newGame1v1Action")->trigger(); });
    pass_turn(cmd("passAction"));
    QCOMPARE(w->game().ply(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(panel_text(*w, SPEED_PANEL).endsWith("k/s"), WAIT_MS);
    QCOMPARE(panel_text(*w, TURN_PANEL), QStringLiteral("红方走棋"));
    QCOMPARE(w->game().side_to_move(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(board()->hint().from != 0, WAIT_MS);  // a move to play
    cmd("stopAction")->trigger();
    wait_for_reply(2);
    expect_thinking_state(false);
    QCOMPARE(w->game().ply(), 2);
    // The board takes clicks again.
    click(113);
    QCOMPARE(board()->selected(), 113);
  }

  void noComputerWithoutAComputerSide() {
    open_window("OppTimeThink: 1\n");
    cmd("computerRedAction")->trigger();  // unchecks it: both sides are human
    QCOMPARE(w->computer_side(), COMPUTER_NONE);
    QVERIFY(!w->computer_to_move() && !w->human_to_move());
    human_move(116, 105);
    QTest::qWait(300);
    QCOMPARE(w->game().side_to_move(), 1);
    QCOMPARE(w->search().searches_started(), 0);
    // Red is played by hand.
    human_move(7, 16);
    QCOMPARE(w->game().side_to_move(), 2);
    QCOMPARE(w->search().searches_started(), 0);
  }

  void checkingComputerBlueWhileBlueIsToMove() {
    open_window();
    cmd("computerBlueAction")->trigger();
    QCOMPARE(w->computer_side(), COMPUTER_BLUE);
    QVERIFY(!cmd("computerRedAction")->isChecked());
    wait_for_reply(1);
  }

  void ponderStateFollowsTheScore() {
    constexpr PonderState ALLOWED = PonderState::Allowed, STOPPED = PonderState::Stopped;
    const std::pair<int, PonderState> cases[] = {{0, ALLOWED},     {4999, ALLOWED},  {-4999, ALLOWED},
                                                 {5000, STOPPED},  {-5000, STOPPED}, {10000, STOPPED},
                                                 {-10000, STOPPED}};
    for (auto [score, state] : cases) QCOMPARE(GameController::ponder_state_after(score), state);
  }

  // No pondering before the computer's first move of a game.
  void noPonderingBeforeTheFirstComputerMove() {
    open_window("OppTimeThink: 1\n");
    QVERIFY(cmd("ponderAction")->isChecked());
    QVERIFY(w->human_to_move());
    QCOMPARE(w->ponder_state(), PonderState::NotYet);
    QVERIFY(!w->search().running());
    QCOMPARE(w->search().searches_started(), 0);
  }

  void ponderingShowsThePredictedHumanMove() {
    open_window();
    start_pondering();
    QTRY_VERIFY_WITH_TIMEOUT(board()->hint().from != 0, WAIT_MS);
    const HintMove hint = board()->hint();
    QVERIFY(is_legal_for(w->game(), w->game().board(), 2, hint.from, hint.to));
    // Pondering keeps the turn panel on whose turn it is.
    QCOMPARE(panel_text(*w, TURN_PANEL), QStringLiteral("蓝方走棋"));
  }

  // Unchecking the ponder command stops pondering at once and takes its hint off the
  // board; no new pondering starts.
  void uncheckingPonderingEndsIt() {
    open_window();
    start_pondering();
    QTRY_VERIFY_WITH_TIMEOUT(board()->hint().from != 0, WAIT_MS);
    const QImage with_hint = board()->picture();
    const int started = w->search().searches_started();
    cmd("ponderAction")->trigger();
    QVERIFY(!w->search().running());
    QCOMPARE(board()->hint().from, 0);
    QVERIFY(board()->picture() != with_hint);
    QTest::qWait(300);
    QCOMPARE(w->search().searches_started(), started);
  }

  void humanMoveDuringPonderingLetsTheComputerMove() {
    open_window();
    start_pondering();
    const int started = w->search().searches_started();
    human_move(113, 104);
    QVERIFY(w->computer_thinking());  // the pondering search made way at once
    QCOMPARE(w->search().searches_started(), started + 1);
    wait_for_reply(2);
    QCOMPARE(w->ponder_state(), PonderState::Allowed);
    // Then pondering goes on, on the new position.
    QVERIFY(w->search().pondering());
    QCOMPARE(w->search().searches_started(), started + 2);
  }

  void newGameDuringPondering() {
    open_window();
    start_pondering();
    answer_replace_question([&] { cmd("newGame1v1Action")->trigger(); });
    QVERIFY(!w->search().running());  // the search has returned before the game changed
    QCOMPARE(w->game().board(), start_board(1));
    QCOMPARE(w->ponder_state(), PonderState::NotYet);
    QCOMPARE(w->game().side_to_move(), 2);
    QTest::qWait(300);  // nothing stale arrives from the old search
    QCOMPARE(board()->hint().from, 0);
    QVERIFY(!w->search().running());
  }

  // The rule changes only after the pondering search has returned; then a
  // fresh pondering search starts under the new rule.
  void jumpRuleToggleDuringPondering() {
    open_window();
    start_pondering();
    const int started = w->search().searches_started();
    const int ended = w->search().searches_ended();
    cmd("nearJumpAction")->trigger();
    QCOMPARE(w->search().searches_ended(), ended + 1);
    QCOMPARE(w->search().searches_started(), started + 1);
    QVERIFY(w->search().pondering());
    QVERIFY(w->game().near_jump());
    QVERIFY(w->engine().near_jump());
  }

  void closingDuringTheComputersSearch() {
    open_window("SearchTimeInMs: 3600000\n");
    start_long_think();
    w->close();
    QVERIFY(!w->search().running());
    QVERIFY(read_text(program() + "MORV.INI").startsWith("SearchTimeInMs: 3600000\n"));
    w.reset();  // joins nothing more: the worker is gone
  }

  void newGameClearsThePanels() {
    open_window("SearchTimeInMs: 3600000\n");
    start_long_think();
    QTRY_VERIFY_WITH_TIMEOUT(
        QRegularExpression("^\\d+\\.\\d+s  \\d+k/s$").match(panel_text(*w, SPEED_PANEL)).hasMatch(), WAIT_MS);
    QTRY_VERIFY_WITH_TIMEOUT(board()->hint().from != 0, WAIT_MS);
    cmd("stopAction")->trigger();
    wait_for_reply(2);
    QVERIFY(!panel_text(*w, BEST_PANEL).isEmpty());
    answer_replace_question([&] { cmd("newGame1v1Action")->trigger(); });
    QCOMPARE(panel_text(*w, SPEED_PANEL), QString());
    QCOMPARE(panel_text(*w, BEST_PANEL), QString());
    QCOMPARE(panel_text(*w, TURN_PANEL), QStringLiteral("蓝方走棋"));
  }

  // Undo takes back the human's move with the computer's reply; Redo
  // replays both; a new move drops what could be redone.
  void undoAndRedoAgainstTheComputer() {
    open_window();
    const Board start = w->game().board();
    human_move_and_answer(116, 105);
    const Board after_two = w->game().board();
    human_move_and_answer(113, 104);
    const Board after_four = w->game().board();
    QVERIFY(cmd("undoAction")->isEnabled() && !cmd("redoAction")->isEnabled());
    cmd("undoAction")->trigger();
    QCOMPARE(w->game().ply(), 2);
    QCOMPARE(w->game().board(), after_two);
    QCOMPARE(w->game().side_to_move(), 2);
    QVERIFY(!w->search().running());  // the human is to move: nothing to search
    cmd("undoAction")->trigger();
    QCOMPARE(w->game().ply(), 0);
    QCOMPARE(w->game().board(), start);
    QVERIFY(board()->last_move().empty());
    QVERIFY(!cmd("undoAction")->isEnabled());
    const int started = w->search().searches_started();
    cmd("redoAction")->trigger();
    QCOMPARE(w->game().ply(), 2);
    QCOMPARE(w->game().board(), after_two);
    cmd("redoAction")->trigger();
    QCOMPARE(w->game().board(), after_four);
    QVERIFY(!cmd("redoAction")->isEnabled());
    QCOMPARE(w->search().searches_started(), started);  // replayed, not searched again
    cmd("undoAction")->trigger();
    human_move_and_answer(117, 106);
    QVERIFY(!w->game().can_redo() && !cmd("redoAction")->isEnabled());
    QVERIFY(record_is_legal(w->game()));
  }

  // Undo while the computer thinks: the search stops, its move is dropped
  // and the human's move is taken back; Redo replays it and the computer
  // thinks again.
  void undoDuringTheComputersThink() {
    open_window("SearchTimeInMs: 3600000\n");
    start_long_think();
    QVERIFY(cmd("undoAction")->isEnabled());
    cmd("undoAction")->trigger();
    QVERIFY(!w->search().running());
    expect_thinking_state(false);
    QCOMPARE(w->game().ply(), 0);
    QCOMPARE(w->game().board(), start_board(1));
    QCOMPARE(w->game().side_to_move(), 2);
    QTest::qWait(300);  // the dropped move never arrives
    QCOMPARE(w->game().ply(), 0);
    QVERIFY(cmd("redoAction")->isEnabled());
    cmd("redoAction")->trigger();
    QCOMPARE(w->game().ply(), 1);
    QVERIFY(w->computer_thinking());
    QTRY_VERIFY_WITH_TIMEOUT(board()->hint().from != 0, WAIT_MS);
    cmd("stopAction")->trigger();
    wait_for_reply(2);
  }

  // After the result the window refuses moves and starts no search, however
  // the computer side is set; Undo reopens the game and the computer plays on.
  void theEndAgainstTheComputer() {
    open_window();
    // Set up by free moves in edit mode, people on both sides: Red's piece on
    // 10 goes to 50, a Blue piece to 19, Red's 50 on to 51; Blue to move.
    cmd("computerRedAction")->trigger();
    toggle_edit_mode(cmd("editModeAction"));
    for (auto [from, to] : {std::pair{10, 50}, {113, 19}, {50, 51}}) {
      click(from);
      click(to);
    }
    toggle_edit_mode(cmd("editModeAction"));
    cmd("computerRedAction")->trigger();
    QCOMPARE(w->game().side_to_move(), 2);
    const int started = w->search().searches_started();
    human_move(19, 10);  // Red's triangle is full and holds a Blue piece
    QCOMPARE(w->game().result(), Result::Blue);
    QCOMPARE(board()->message(), QStringLiteral("蓝方胜"));
    QCOMPARE(panel_text(*w, BEST_PANEL), QStringLiteral("蓝方胜"));
    QVERIFY(!w->search().running() && !w->computer_to_move());
    cmd("computerBlueAction")->trigger();
    cmd("computerRedAction")->trigger();
    click(5);
    QCOMPARE(board()->selected(), 0);
    QTest::qWait(300);
    QCOMPARE(w->search().searches_started(), started);
    QCOMPARE(w->game().ply(), 4);
    // Undo takes back Blue's winning move: the game is open, Blue to move.
    cmd("undoAction")->trigger();
    QVERIFY(!w->game().over());
    QVERIFY(board()->message().isEmpty());
    QCOMPARE(w->game().side_to_move(), 2);
    human_move(117, legal_dests(w->game().rule(), w->game().board(), 117).cells[0]);
    wait_for_reply(2);
  }

  // The computer plays both sides to the end of the game, which it then
  // announces; the record is legal throughout.
  void computerPlaysBothSidesToTheResult() {
    open_window("SearchTimeInMs: 1\n");
    cmd("computerBothAction")->trigger();
    QVERIFY(w->computer_thinking());
    QTRY_VERIFY_WITH_TIMEOUT(w->game().over(), 10 * WAIT_MS);
    QVERIFY(!w->search().running() && !w->computer_thinking());
    QVERIFY(!cmd("stopAction")->isEnabled() && cmd("newGame1v1Action")->isEnabled() && !cmd("passAction")->isEnabled());
    QCOMPARE(board()->message(), result_message(w->game().result()));
    QCOMPARE(panel_text(*w, BEST_PANEL), result_message(w->game().result()));
    QVERIFY(record_is_legal(w->game()));
    QVERIFY(w->game().ply() > 20);
    qInfo("computer against computer: %s after %d plies", result_text(w->game().result()), w->game().ply());
  }

  // The team game played by the computer on all four seats ends with a
  // result like any game.
  void computerPlaysTheTeamGameToTheResult() {
    open_window("SearchTimeInMs: 1\n");
    answer_replace_question([&] { cmd("newGame2v2Action")->trigger(); });
    cmd("computerBothAction")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(w->game().over(), 5 * WAIT_MS);
    QVERIFY(!w->search().running());
    QCOMPARE(board()->message(), result_message(w->game().result()));
    QVERIFY(record_is_legal(w->game()));
    qInfo("2v2, computer on every seat: %s after %d plies", result_text(w->game().result()), w->game().ply());
  }

  // Move now (Space) plays the computer's move and keeps the seats, also
  // with computers in every seat; 停止电脑 hands the board back to people.
  void moveNowKeepsSeatsAndStopComputersHandsTheBoardBack() {
    open_window("SearchTimeInMs: 3600000\n");
    cmd("computerBothAction")->trigger();
    QVERIFY(w->computer_thinking());
    QVERIFY(cmd("computerRedAction")->isEnabled() && cmd("stopAction")->isEnabled());
    QTest::keyClick(board(), Qt::Key_Space);
    QTRY_VERIFY_WITH_TIMEOUT(w->game().ply() == 1, WAIT_MS);
    QCOMPARE(w->computer_side(), COMPUTER_BOTH);
    QVERIFY(w->computer_thinking());  // the other computer's turn
    cmd("stopComputersAction")->trigger();
    QVERIFY(!w->search().running());
    QCOMPARE(w->computer_side(), COMPUTER_NONE);
    QVERIFY(!cmd("computerBothAction")->isChecked());
    QCOMPARE(w->game().ply(), 1);
    QVERIFY(!cmd("stopComputersAction")->isEnabled());
    expect_thinking_state(false);
    // Choosing a side: the computer takes Blue; Red is to move and is human.
    cmd("computerBothAction")->trigger();
    QVERIFY(w->computer_thinking());
    cmd("computerBlueAction")->trigger();
    QVERIFY(!w->search().running());
    QCOMPARE(w->computer_side(), COMPUTER_BLUE);
    QCOMPARE(w->game().side_to_move(), 1);
    human_move(7, 16);
    QVERIFY(w->computer_thinking());
  }

  // 2v2 with the computer on Red: the computer plays team 2 (players 3 and 4), the human
  // team 1; turns go 2, 4, 1, 3, and the status bar names the side to move.
  void teamGameTurnCycle() {
    open_window();
    answer_replace_question([&] { cmd("newGame2v2Action")->trigger(); });
    QCOMPARE(w->game().mode(), MODE_2V2);
    QCOMPARE(w->computer_side(), COMPUTER_RED);
    QCOMPARE(w->game().side_to_move(), 2);
    QVERIFY(w->human_to_move());
    human_move(116, 105);  // player 2
    wait_for_reply(1);     // player 4 has moved
    QCOMPARE(int(w->game().moves().back().player), 4);
    QCOMPARE(panel_text(*w, TURN_PANEL), QStringLiteral("红方走棋"));
    board()->blink();
    QCOMPARE(board()->rings().back().cell, int(start_cells[1].back()));
    const auto [from, to] = first_move();
    QCOMPARE(int(w->game().board()[from]), 1);
    human_move(from, to);  // player 1
    wait_for_reply(2);  // player 3 has moved
    QCOMPARE(int(w->game().moves().back().player), 3);
    QCOMPARE(panel_text(*w, TURN_PANEL), QStringLiteral("蓝方走棋"));
    QVERIFY(record_is_legal(w->game()));
    // Undo goes back to player 1's turn, the human's latest.
    cmd("undoAction")->trigger();
    QCOMPARE(w->game().side_to_move(), 1);
    QCOMPARE(w->game().ply(), 2);
  }

  void settingsAreReadAtShowAndWrittenAtClose() {
    open_window("EditMode: 1\nShowBoardNumber: 7\n");
    QVERIFY(cmd("editModeAction")->isChecked());
    QVERIFY(cmd("numbersAction")->isChecked());
    QVERIFY(!cmd("ponderAction")->isChecked());
    QCOMPARE(w->think_time(), 100u);
    w->close();
    QCOMPARE(read_text(program() + "MORV.INI"),
             QStringLiteral("SearchTimeInMs: 100\nShowBoardNumber: 1\nOppTimeThink: 0\nEditMode: 1\nNearJump: 0\nSkill: 20\n"));
    // The next start reads what was saved.
    w.reset();
    open_window();
    QVERIFY(cmd("editModeAction")->isChecked());
  }

  // ShowBoardNumber from MORV.INI shows on the first picture.
  void numbersOnTheFirstPicture() {
    open_window("ShowBoardNumber: 1\n");
    QVERIFY(board()->show_numbers());
    const QImage first = board()->picture();
    cmd("numbersAction")->trigger();
    const QImage plain = board()->picture();
    QVERIFY(first != plain);
    cmd("numbersAction")->trigger();
    QCOMPARE(board()->picture(), first);
  }

  // The box takes whole numbers from 1 to 3600000 ms. Anything else shows a
  // message that quotes the text, keeps the box open and the old time; the
  // level check follows the time set.
  void thinkTimeBox_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<uint>("expected");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("level");
    QTest::newRow("number") << "1500" << true << 1500u << "" << "LevelCustom";
    QTest::newRow("one millisecond") << "1" << true << 1u << "" << "LevelCustom";
    QTest::newRow("one hour") << "3600000" << true << 3600000u << "" << "LevelCustom";
    QTest::newRow("a level's time") << "2000" << true << 2000u << "" << "Level4";
    QTest::newRow("blanks around") << " 100 " << true << 100u << "" << "Level2";
    QTest::newRow("full-width digits") << "５００" << true << 500u << "" << "Level3";
    QTest::newRow("cancel") << "1500" << false << 100u << "" << "Level2";
    QTest::newRow("empty") << "" << true << 100u << "请输入思考时间：1 到 3600000 之间的整数(毫秒)。" << "Level2";
    QTest::newRow("text") << "abc" << true << 100u << "'abc' 不是整数：请输入 1 到 3600000 之间的整数(毫秒)。" << "Level2";
    QTest::newRow("decimal") << "1.5" << true << 100u << "'1.5' 不是整数：请输入 1 到 3600000 之间的整数(毫秒)。" << "Level2";
    QTest::newRow("space inside") << "1 000" << true << 100u << "'1 000' 不是整数：请输入 1 到 3600000 之间的整数(毫秒)。"
                                  << "Level2";
    QTest::newRow("control character quoted") << "1\t2" << true << 100u
                                              << "'1\\t2' 不是整数：请输入 1 到 3600000 之间的整数(毫秒)。" << "Level2";
    QTest::newRow("zero") << "0" << true << 100u << "'0' 超出范围：思考时间须为 1 到 3600000 毫秒(一小时)。" << "Level2";
    QTest::newRow("negative") << "-5" << true << 100u << "'-5' 超出范围：思考时间须为 1 到 3600000 毫秒(一小时)。" << "Level2";
    QTest::newRow("above one hour") << "3600001" << true << 100u
                                    << "'3600001' 超出范围：思考时间须为 1 到 3600000 毫秒(一小时)。" << "Level2";
    QTest::newRow("beyond 32 bits") << "99999999999" << true << 100u
                                    << "'99999999999' 超出范围：思考时间须为 1 到 3600000 毫秒(一小时)。" << "Level2";
  }
  void thinkTimeBox() {
    QFETCH(QString, typed);
    QFETCH(bool, accept);
    QFETCH(uint, expected);
    QFETCH(QString, message);
    QFETCH(QString, level);
    open_window();
    QString caption, prompt, initial, shown;
    bool stayed_open = false;
    QTimer::singleShot(0, this, [&] {
      auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
      QVERIFY(box);
      QCOMPARE(box->objectName(), QStringLiteral("ThinkTimeBox"));
      caption = box->windowTitle();
      prompt = box->labelText();
      initial = box->textValue();
      box->setTextValue(typed);
      if (!accept) return box->reject();
      // A refused text brings up a message over the box, which is read and
      // closed.
      QTimer::singleShot(0, this, [&] {
        if (auto* m = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
          if (m->objectName() == QLatin1String("ThinkTimeError")) shown = m->text();
          m->accept();
        }
      });
      box->accept();
      stayed_open = box->isVisible();
      if (stayed_open) {
        QCOMPARE(box->textValue(), typed);  // there to be corrected
        box->reject();
      }
    });
    cmd("thinkTimeAction")->trigger();
    QCOMPARE(caption, QStringLiteral("设置"));
    QCOMPARE(prompt, QStringLiteral("请输入电脑的思考时间(单位:毫秒)，\n思考时间越长电脑水平越高。"));
    QCOMPARE(initial, QStringLiteral("100"));
    QCOMPARE(shown, message);
    QCOMPARE(stayed_open, !message.isEmpty());
    QCOMPARE(w->think_time(), expected);
    for (const char* name : {"Level0", "Level1", "Level2", "Level3", "Level4", "Level5", "LevelCustom"})
      QCOMPARE(cmd(name)->isChecked(), level == QLatin1String(name));
    // A custom time in force shows on 自定义.
    QCOMPARE(cmd("LevelCustom")->text(),
             level == QLatin1String("LevelCustom") ? QStringLiteral("自定义 (%1)…").arg(think_time_text(expected))
                                                   : QStringLiteral("自定义…"));
  }

  void aboutBox() {
    open_window();
    auto* box = child<AboutBox>(*w, "AboutBox");
    QVERIFY(!box->isVisible());
    bool shown_modal = false;
    QTimer::singleShot(0, this, [&] {
      shown_modal = box->isVisible() && box->isModal();
      QTest::mouseClick(box->close_button(), Qt::LeftButton);
    });
    cmd("aboutAction")->trigger();
    QVERIFY(shown_modal);
    QVERIFY(!box->isVisible());
    QCOMPARE(box->windowTitle(), QStringLiteral("青石跳棋"));
    QCOMPARE(box->name_label()->text(), QStringLiteral("青石跳棋"));
    QVERIFY(box->name_label()->font().bold());
    QCOMPARE(box->version_label()->text(), QStringLiteral("版本 " QINGSHI_VERSION));
    QCOMPARE(box->close_button()->text(), QStringLiteral("关闭"));
    QCOMPARE(box->icon_label()->size(), QSize(32, 32));
    // The layout: icon, then the name over the version, then the button;
    // nothing overlaps and everything lies inside the box.
    const QRect icon = box->icon_label()->geometry(), name = box->name_label()->geometry(),
                version = box->version_label()->geometry(), close = box->close_button()->geometry();
    QVERIFY(icon.right() < name.left() && name.right() < close.left());
    QVERIFY(name.bottom() < version.top() && version.left() == name.left());
    for (const QRect& r : {icon, name, version, close}) QVERIFY(box->rect().contains(r));
  }
};

QTEST_MAIN(ComputerPlayerTest)
#include "computer_player_test.moc"
