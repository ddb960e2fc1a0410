// Sounds, statistics and play again, through the window's commands and
// clicks. The test machine has no audio output: the sounds stay silent, and
// SoundPlayer::last_played says what the window asked for.
#include "ui/feedback.h"

#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include "game/notation.h"
#include "ui/app_paths.h"
#include "ui/sound_player.h"
#include "ui/statistics_dialog.h"
#include "window_driver.h"

using namespace qingshi;
using namespace qingshi::ui;
using namespace qingshi::ui::test;

class FeedbackTest : public WindowFixture {
  Q_OBJECT

  Feedback& feedback() const {
    auto* f = w->findChild<Feedback*>("feedback");
    if (!f) qFatal("no feedback object");
    return *f;
  }
  // A legal step or jump of the side to move, as a click on each end plays it.
  GameMove first_move(bool jump) const {
    for (const GameMove& m : w->game().legal_moves()) {
      bool step = false;
      for (int d = 0; d < 6; ++d) step = step || cell_along(m.from, d, 1) == m.to();
      if (m.kind == MoveKind::Normal && step != jump && w->game().path_of(m.from, m.to()) == m.path) return m;
    }
    return {};
  }
  void step() {
    const GameMove m = first_move(false);
    QVERIFY(m.from != 0);
    move(m.from, m.to());
  }
  QPushButton* play_again() const { return child<QPushButton>(*board(), "playAgainButton"); }

  // Blue to move, one step from filling Red's start triangle: Red's piece
  // from 10 stands on 51, Blue's from 113 on 19. Blue wins with 19-10.
  void paste_blue_one_move_from_winning() {
    Board b = start_board(MODE_1V1);
    b[10] = 0;
    b[51] = 1;
    b[113] = 0;
    b[19] = 2;
    QVERIFY(w->paste_position_text(QString::fromStdString(position_text(b, 2))));
  }

 private slots:
  void init() { make_folders(); }
  void cleanup() { close_window(); }

  // 声音 is on at first, kept in view.ini when turned off, and off at the
  // next start; while off, nothing plays.
  void soundSwitchIsKept() {
    open_window();
    QAction* sound = cmd("soundAction");
    QVERIFY(sound->isCheckable() && sound->isChecked());
    QVERIFY(feedback().sounds().enabled());
    two_people();
    step();
    QCOMPARE(feedback().sounds().last_played(), SoundPlayer::Sound::Step);
    sound->trigger();
    QVERIFY(!feedback().sounds().enabled());
    QCOMPARE(QSettings(config() + VIEW_SETTINGS_FILE, QSettings::IniFormat).value("Sound").toBool(), false);
    w.reset();
    open_window();
    QVERIFY(!cmd("soundAction")->isChecked());
    QVERIFY(!feedback().sounds().enabled());
    two_people();
    step();
    QCOMPARE(feedback().sounds().last_played(), SoundPlayer::Sound::None);
    cmd("soundAction")->trigger();
    step();
    QCOMPARE(feedback().sounds().last_played(), SoundPlayer::Sound::Step);
  }

  // A jump ticks once per hop (with the animation on and off), and the end
  // of the game chimes after the last tick.
  void jumpsTickAndTheEndChimes_data() {
    QTest::addColumn<bool>("animation");
    QTest::newRow("animated") << true;
    QTest::newRow("at once") << false;
  }
  void jumpsTickAndTheEndChimes() {
    QFETCH(bool, animation);
    open_window();
    if (cmd("animationAction")->isChecked() != animation) cmd("animationAction")->trigger();
    two_people();
    step();
    step();
    const GameMove jump = first_move(true);
    QVERIFY(jump.from != 0);
    move(jump.from, jump.to());
    QTRY_COMPARE_WITH_TIMEOUT(feedback().sounds().last_played(), SoundPlayer::Sound::Hop, 2000);
    paste_blue_one_move_from_winning();
    move(19, 10);
    QCOMPARE(w->game().result(), Result::Blue);
    QTRY_COMPARE_WITH_TIMEOUT(feedback().sounds().last_played(), SoundPlayer::Sound::GameEnd, 2000);
  }

  // A game against the computer counts for the person when it ends by a
  // move; the dialog shows it; play again starts the same seats afresh.
  void finishedGameCountsAndPlaysAgain() {
    open_window();
    const Seating seats = w->controller().seating();
    QVERIFY(seats.computer(1) && !seats.computer(2));
    QVERIFY(!play_again()->isVisible());
    paste_blue_one_move_from_winning();
    move(19, 10);
    QCOMPARE(w->game().result(), Result::Blue);
    const std::string level = level_key(static_cast<int>(seats.seats[1].think_ms), 20);
    QCOMPARE(feedback().statistics().tally("1v1", level), (Tally{1, 0, 0}));
    Statistics saved;
    std::string error;
    QVERIFY(saved.load((config() + STATISTICS_FILE).toStdString(), error));
    QCOMPARE(saved.tally("1v1", level), (Tally{1, 0, 0}));
    // Undo and the same win again: one game still.
    cmd("undoAction")->trigger();
    move(19, 10);
    QCOMPARE(feedback().statistics().total().played(), 1);

    QTRY_VERIFY(play_again()->isVisible());
    QVERIFY(board()->rect().contains(play_again()->geometry()));
    int rows = -1;
    QTimer::singleShot(0, this, [&] {
      auto* dialog = qobject_cast<StatisticsDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      rows = dialog->table()->rowCount();
      dialog->close();
    });
    cmd("statisticsAction")->trigger();
    QVERIFY2(rows >= 2, "a row for the level and the total");

    QTest::mouseClick(play_again(), Qt::LeftButton);
    QCOMPARE(w->game().ply(), 0);
    QCOMPARE(w->game().board(), start_board(MODE_1V1));
    QVERIFY(w->controller().seating() == seats);
    QVERIFY(!play_again()->isVisible());
  }

  // Games that are not counted: two people, and a position set up by hand.
  void gamesNotCounted_data() {
    QTest::addColumn<bool>("two_people");
    QTest::newRow("two people") << true;
    QTest::newRow("edit mode") << false;
  }
  void gamesNotCounted() {
    QFETCH(bool, two_people);
    open_window();
    if (two_people) this->two_people();
    paste_blue_one_move_from_winning();
    // In edit mode the last move is a free move from Blue's start.
    if (!two_people) cmd("editModeAction")->trigger();
    move(two_people ? 19 : 120, 10);
    QCOMPARE(w->game().result(), Result::Blue);
    QVERIFY(feedback().statistics().empty());
    QVERIFY(!QFileInfo::exists(config() + STATISTICS_FILE));
  }

  // The outcome for a seat, teams included.
  void outcomes() {
    QCOMPARE(outcome_for(Result::Blue, 2), Outcome::Won);
    QCOMPARE(outcome_for(Result::Red, 2), Outcome::Lost);
    QCOMPARE(outcome_for(Result::Draw, 1), Outcome::Drawn);
    QCOMPARE(outcome_for(Result::Team1, 2), Outcome::Won);
    QCOMPARE(outcome_for(Result::Team1, 4), Outcome::Lost);
    QCOMPARE(outcome_for(Result::Team2, 3), Outcome::Won);
    QVERIFY(!outcome_for(Result::None, 2));
    Seating people = default_seating();
    people.seats[1].computer = false;
    QVERIFY(!tally_place(people));
    const std::optional<TallyPlace> place = tally_place(default_seating());
    QVERIFY(place && place->person == 2 && place->mode == "1v1");
  }
};

QTEST_MAIN(FeedbackTest)
#include "feedback_test.moc"
