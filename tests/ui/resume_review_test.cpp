// The game kept across a quit, the question before a game in progress is
// replaced, review with the arrow keys, and the settings and seats that
// stay as they were.
#include <QClipboard>
#include <QDate>
#include <QFileDialog>
#include <QMessageBox>
#include <QtTest>

#include "ui/game_texts.h"
#include "ui/resume_store.h"
#include "ui/search_runner.h"
#include "window_driver.h"

namespace qingshi::ui::test {

class ResumeReviewTest : public WindowFixture {
  Q_OBJECT

  QString resume_file() const { return config() + RESUME_FILE; }

  // Waits until the computer has moved and a person is to move.
  void wait_for_person() {
    QTRY_VERIFY_WITH_TIMEOUT(!w->computer_thinking() && !w->computer_to_move(), WAIT_MS);
  }
  // The person (Blue) and the computer (Red, 初级) play `rounds` moves each.
  void play_rounds(int rounds) {
    for (int k = 0; k < rounds; ++k) {
      const auto [from, to] = first_move();
      move(from, to);
      wait_for_person();
    }
  }
  // Quits with Ctrl+Q and starts again over the same folders.
  void quit_and_start_again() {
    QTest::keyClick(w.get(), Qt::Key_Q, Qt::ControlModifier);
    QVERIFY(!w->isVisible());
    w.reset();
    open_window();
  }

 private slots:
  void init() { make_folders(); }
  void cleanup() { close_window(); }

  // The game in progress comes back as it was: moves, the ply shown, seats
  // and their think time.
  void quitAndStartAgain() {
    open_window("SearchTimeInMs: 20\n");
    play_rounds(2);
    cmd("previousPlyAction")->trigger();  // reviewing one move back
    const std::vector<GameMove> moves = w->game().moves();
    const Seating seating = w->controller().seating();
    QCOMPARE(w->game().ply(), 3);
    quit_and_start_again();
    QCOMPARE(w->game().moves(), moves);
    QCOMPARE(w->game().ply(), 3);
    QVERIFY(w->controller().seating() == seating);
    QVERIFY(w->controller().seating().computer(1) && !w->controller().seating().computer(2));
    QCOMPARE(w->controller().seating().seats[1].think_ms, 20u);
    QVERIFY(!w->computer_thinking());  // Red to move at an earlier position: the computer waits
    QCOMPARE(panel_text(*w, SPEED_PANEL), QStringLiteral("第 3 手 / 共 4 手"));
  }

  // Modes whose players are not 1 to N come back with their seats too: in
  // 3p players 2, 6 and 3.
  void threePlayersComeBack() {
    open_window("SearchTimeInMs: 20\n");
    Seating seating = default_seating(MODE_3P);
    seating.seats[6] = {false, 100};
    seating.seats[3] = {true, 750};
    w->controller().new_game(seating);
    const auto [from, to] = first_move();
    move(from, to);  // Blue; the person at player 6 is next
    QVERIFY(!w->computer_thinking());
    quit_and_start_again();
    QCOMPARE(w->game().mode(), MODE_3P);
    QCOMPARE(w->game().ply(), 1);
    QVERIFY(w->controller().seating() == seating);
    QVERIFY(panel_text(*w, BEST_PANEL).isEmpty());  // no word of a damaged file
  }

  // A quit while the computer thinks: the move in the making is dropped and
  // the computer thinks again at the next start.
  void quitDuringTheComputersSearch() {
    open_window("SearchTimeInMs: 3600000\n");
    move(116, 105);
    QVERIFY(w->computer_thinking());
    quit_and_start_again();
    QCOMPARE(w->game().ply(), 1);
    QCOMPARE(int(w->game().moves().front().from), 116);
    QVERIFY(w->computer_thinking());
    QCOMPARE(w->controller().seating().seats[1].think_ms, 3600000u);
  }

  // A game with no moves, or with a result, leaves no resume file; a corrupt
  // one starts a new game with a word in the status bar.
  void nothingToResumeOrACorruptFile() {
    open_window();
    QVERIFY(panel_text(*w, BEST_PANEL).isEmpty());
    w->close();
    QVERIFY(!QFile::exists(resume_file()));
    w.reset();

    QVERIFY(QDir().mkpath(config()));
    write_file(resume_file(), "[Seats \"2:human,1:computer:100\"]\n[Ply \"9\"]\n1. 116-105 ???\n");
    open_window();
    QCOMPARE(w->game().ply(), 0);
    QVERIFY(w->game().moves().empty());
    QVERIFY(!panel_text(*w, BEST_PANEL).isEmpty());
    QCOMPARE(w->computer_side(), COMPUTER_RED);
    // Playing on and quitting replaces the bad file with the game.
    move(116, 105);
    wait_for_person();
    quit_and_start_again();
    QCOMPARE(w->game().ply(), 2);
  }

  // New Game, Open and Paste over a game in progress ask first: Cancel and
  // Escape keep the game, Discard replaces it, Save writes it and goes on.
  void replacingAGameInProgressAsks_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("replaced");
    for (const char* command : {"newGame1v1Action", "pastePositionAction"}) {
      QTest::addRow("%s, cancel", command) << command << "cancel" << false;
      QTest::addRow("%s, escape", command) << command << "escape" << false;
      QTest::addRow("%s, discard", command) << command << "discard" << true;
      QTest::addRow("%s, save", command) << command << "save" << true;
    }
    QTest::addRow("open, cancel") << "openAction"
                                  << "cancel" << false;
    QTest::addRow("open, escape") << "openAction"
                                  << "escape" << false;
  }
  void replacingAGameInProgressAsks() {
    QFETCH(QString, command);
    QFETCH(QString, answer);
    QFETCH(bool, replaced);
    open_window();
    two_people();
    QGuiApplication::clipboard()->setText("start");
    move(116, 105);
    const std::vector<GameMove> moves = w->game().moves();
    const QString saved = file("saved.qsg");
    QString proposed;
    bool asked = false;
    QTimer::singleShot(0, this, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      QVERIFY(box && box->objectName() == QLatin1String("replaceGameQuestion"));
      asked = true;
      if (answer == "escape") return QTest::keyClick(box, Qt::Key_Escape);
      if (answer == "save")
        QTimer::singleShot(0, this, [&] {
          auto* dialog = w->findChild<QFileDialog*>("saveGameDialog");
          QVERIFY(dialog);
          proposed = dialog->selectedFiles().value(0);
          dialog->selectFile(saved);
          static_cast<QDialog*>(dialog)->accept();
        });
      const auto button = answer == "cancel"    ? QMessageBox::Cancel
                          : answer == "discard" ? QMessageBox::Discard
                                                : QMessageBox::Save;
      box->button(button)->click();
    });
    cmd(qPrintable(command))->trigger();
    QVERIFY(asked);
    QCOMPARE(w->game().moves().empty(), replaced);
    if (!replaced) QCOMPARE(w->game().moves(), moves);
    QCOMPARE(QFile::exists(saved), answer == "save");
    if (answer == "save") {
      // The proposed name: the date and the players, in a folder.
      QCOMPARE(QFileInfo(proposed).fileName(),
               QDate::currentDate().toString("yyyy-MM-dd") + QStringLiteral(" 玩家 vs 玩家.qsg"));
      QVERIFY(read_text(saved).contains("116-105"));
    }
  }

  // ←/→/Home/End step through the game from the board; the computer waits
  // at an earlier position and the move list follows.
  void reviewWithTheArrowKeys() {
    open_window("SearchTimeInMs: 20\n");
    play_rounds(2);
    QCOMPARE(w->game().ply(), 4);
    board()->setFocus();
    const struct {
      Qt::Key key;
      int ply;
    } steps[] = {{Qt::Key_Left, 3},  {Qt::Key_Left, 2}, {Qt::Key_Home, 0},  {Qt::Key_Left, 0},
                 {Qt::Key_Right, 1}, {Qt::Key_End, 4},  {Qt::Key_Right, 4}, {Qt::Key_Left, 3}};
    for (const auto& step : steps) {
      QTest::keyClick(board(), step.key);
      QCOMPARE(w->game().ply(), step.ply);
      QCOMPARE(w->game().moves().size(), size_t(4));
      QVERIFY(!w->computer_thinking());
      QCOMPARE(panel_text(*w, SPEED_PANEL),
               step.ply < 4 ? QStringLiteral("第 %1 手 / 共 4 手").arg(step.ply) : QString());
    }
    // Red, the computer, is to move at ply 3 and waits.
    QCOMPARE(w->game().side_to_move(), 1);
    QTest::qWait(100);
    QCOMPARE(w->game().ply(), 3);
    QVERIFY(!w->search().running());
    QVERIFY(cmd("stopAction")->isEnabled());
    // Space: the computer plays on from here and the later move goes.
    const std::vector<GameMove> before(w->game().moves().begin(), w->game().moves().begin() + 3);
    QTest::keyClick(board(), Qt::Key_Space);
    wait_for_person();
    QCOMPARE(w->game().ply(), 4);
    QVERIFY(!w->game().can_redo());
    QVERIFY(std::equal(before.begin(), before.end(), w->game().moves().begin()));
    QVERIFY(panel_text(*w, SPEED_PANEL).isEmpty() || !panel_text(*w, SPEED_PANEL).startsWith("第"));
  }

  // A person's move at an earlier position drops the later moves, and the
  // computer answers it.
  void aPersonsMoveAtAnEarlierPosition() {
    open_window("SearchTimeInMs: 20\n");
    play_rounds(2);
    cmd("firstPlyAction")->trigger();
    QCOMPARE(w->game().side_to_move(), 2);
    move(113, 104);
    QVERIFY(w->game().moves().size() <= 2);
    QCOMPARE(int(w->game().moves().front().from), 113);
    wait_for_person();
    QCOMPARE(w->game().moves().size(), size_t(2));
  }

  // The jump rule is kept like the other settings.
  void theJumpRuleIsKept() {
    open_window();
    QVERIFY(!cmd("nearJumpAction")->isChecked());
    cmd("nearJumpAction")->trigger();
    QVERIFY(w->game().near_jump());
    w->close();
    w.reset();
    open_window();
    QVERIFY(cmd("nearJumpAction")->isChecked());
    QVERIFY(w->game().near_jump());
  }

  // In edit mode the computer does not move; out of it, it moves again.
  void editModeWithoutComputerMoves() {
    open_window("SearchTimeInMs: 20\n");
    toggle_edit_mode(cmd("editModeAction"));
    move(116, 105);
    QCOMPARE(w->game().side_to_move(), 1);
    QTest::qWait(100);
    QVERIFY(!w->search().running());
    QCOMPARE(w->game().ply(), 1);
    move(1, 50);  // a free move of the computer's piece
    QCOMPARE(w->game().ply(), 2);
    QVERIFY(!w->search().running());
    QCOMPARE(w->game().side_to_move(), 2);  // the turn passed on from the free Red move
    // Leaving edit mode asks whose turn it is: Red, the computer, which moves.
    toggle_edit_mode(cmd("editModeAction"), player_name(1));
    QVERIFY(!cmd("editModeAction")->isChecked());
    QCOMPARE(w->game().moves().back().kind, MoveKind::Pass);
    wait_for_person();
    QCOMPARE(w->game().ply(), 4);
    QCOMPARE(w->game().side_to_move(), 2);
  }

  // Pass while the side to move could still move asks first.
  void passAsksWhileAMoveIsLeft() {
    open_window();
    two_people();
    for (const auto button : {QMessageBox::No, QMessageBox::Yes}) {
      QVERIFY(answer_dialog(
          "passQuestion", [&] { cmd("passAction")->trigger(); },
          [button](QDialog* box) { static_cast<QMessageBox*>(box)->button(button)->click(); }));
      QCOMPARE(w->game().ply(), button == QMessageBox::Yes ? 1 : 0);
    }
    QCOMPARE(w->game().side_to_move(), 1);
  }
};

}  // namespace qingshi::ui::test

QTEST_MAIN(qingshi::ui::test::ResumeReviewTest)
#include "resume_review_test.moc"
