// Sounds, statistics and play again, through the window's commands and
// clicks. The test machine has no audio output: the sounds stay silent, and
// SoundPlayer::last_played says what the window asked for.
#include "ui/feedback.h"

#include <QComboBox>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include "game/notation.h"
#include "ui/app_paths.h"
#include "ui/sound_player.h"
#include "ui/statistics_dialog.h"
#include "ui/think_time.h"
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
    const std::string level = level_key(static_cast<int>(seats.seats[1].think_ms), seats.seats[1].skill);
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

  // A game won against the 新手 seat counts under "beginner", not under 入门
  // (the level of the same think time at full strength), whether the level
  // comes from the 难度 menu or from the new-game dialog; the dialog keeps
  // the level for the next game.
  void beginnerGameCountsAsBeginner_data() {
    QTest::addColumn<bool>("by_dialog");
    QTest::newRow("难度 menu") << false;
    QTest::newRow("new-game dialog") << true;
  }
  void beginnerGameCountsAsBeginner() {
    QFETCH(bool, by_dialog);
    open_window();
    if (by_dialog) {
      answer_new_game_dialog([](NewGameDialog* d) {
        d->set_mode(MODE_1V1);
        child<QComboBox>(*d, "seatBox1")->setCurrentIndex(1);  // 电脑 · 新手
        child<QComboBox>(*d, "seatBox2")->setCurrentIndex(0);
      });
      answer_replace_question([&] { cmd("newGameAction")->trigger(); });
      QVERIFY(load_new_game_choice(config()).seats[1].skill == 0);
    } else {
      cmd("Level0")->trigger();
    }
    const Seat red = w->controller().seating().seats[1];
    QVERIFY(red.computer);
    QCOMPARE(red.think_ms, THINK_LEVELS[0].ms);
    QCOMPARE(red.skill, THINK_LEVELS[0].skill);
    paste_blue_one_move_from_winning();
    move(19, 10);
    QCOMPARE(w->game().result(), Result::Blue);
    QCOMPARE(feedback().statistics().tally("1v1", "beginner"), (Tally{1, 0, 0}));
    QCOMPARE(feedback().statistics().total(), (Tally{1, 0, 0}));
    Statistics saved;
    std::string error;
    QVERIFY(saved.load((config() + STATISTICS_FILE).toStdString(), error));
    QCOMPARE(saved.tally("1v1", "beginner"), (Tally{1, 0, 0}));
    if (by_dialog) {
      Seating shown;
      answer_new_game_dialog([&](NewGameDialog* d) { shown = d->seating(); });
      answer_replace_question([&] { cmd("newGameAction")->trigger(); });
      QCOMPARE(shown.seats[1].skill, THINK_LEVELS[0].skill);
      QCOMPARE(shown.seats[1].think_ms, THINK_LEVELS[0].ms);
    }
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

  // The level counted is that of the first computer seat playing in the
  // mode, at its own think time and skill.
  void tallyLevelOfTheComputerSeat_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QList<int>>("computers");  // players at the computer
    QTest::addColumn<int>("think_ms");
    QTest::addColumn<int>("skill");
    QTest::addColumn<QString>("level");
    QTest::newRow("1v1 新手") << MODE_1V1 << QList<int>{1} << 20 << 0 << "beginner";
    QTest::newRow("1v1 入门") << MODE_1V1 << QList<int>{1} << 20 << 20 << "novice";
    QTest::newRow("1v1 大师") << MODE_1V1 << QList<int>{1} << 10000 << 20 << "master";
    QTest::newRow("1v1 custom") << MODE_1V1 << QList<int>{1} << 750 << 20 << "custom";
    QTest::newRow("3p, computer on player 6 only") << MODE_3P << QList<int>{6} << 20 << 0 << "beginner";
    QTest::newRow("2v2, computer partner") << MODE_2V2 << QList<int>{1, 3, 4} << 500 << 20 << "intermediate";
  }
  void tallyLevelOfTheComputerSeat() {
    QFETCH(int, mode);
    QFETCH(QList<int>, computers);
    QFETCH(int, think_ms);
    QFETCH(int, skill);
    QFETCH(QString, level);
    Seating s;
    s.mode = mode;
    // Seats outside the mode are ignored, whatever they hold.
    for (Seat& seat : s.seats) seat = Seat{true, 2000, FULL_STRENGTH};
    for (int p : turn_order(mode)) s.seats[size_t(p)] = Seat{false, 100, FULL_STRENGTH};
    for (int p : computers) s.seats[size_t(p)] = Seat{true, uint32_t(think_ms), skill};
    const std::optional<TallyPlace> place = tally_place(s);
    QVERIFY(place);
    QCOMPARE(QString::fromStdString(place->level), level);
    QCOMPARE(QString::fromStdString(place->mode), QString::fromUtf8(mode_name(mode)));
    QCOMPARE(place->person, 2);
  }
};

QTEST_MAIN(FeedbackTest)
#include "feedback_test.moc"
