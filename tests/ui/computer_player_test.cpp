// The computer as a player in the window, offscreen: its turns, pondering,
// stopping, closing during a search; the settings file, the think-time box
// and the About box.
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <memory>

#include "ui/about_box.h"
#include "ui/main_window.h"
#include "ui/search_runner.h"

using namespace qingshi;
using namespace qingshi::ui;

namespace {

// Watchdog for waits on the computer; generous so that slow sanitizer builds
// pass. Nothing here measures time.
constexpr int WAIT_MS = 30000;

std::vector<int> dests_of(const JumpRule& rule, const Board& b, int cell) {
  int8_t buf[128] = {};
  const LegalDestsFn fn = b[cell] < 3 ? rule.legal_dests_12 : rule.legal_dests_34;
  return std::vector<int>(buf, buf + fn(b.data(), static_cast<int8_t>(cell), buf));
}

bool is_legal(const JumpRule& rule, const Board& b, int side, int from, int to) {
  if (from < 1 || from > NUM_CELLS || b[from] != side) return false;
  const std::vector<int> d = dests_of(rule, b, from);
  return std::find(d.begin(), d.end(), to) != d.end();
}

QString read_file(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

void write_file(const QString& path, const QByteArray& text) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(text);
}

}  // namespace

class ComputerPlayerTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> folder;
  std::unique_ptr<TA> w;

  QString program() const { return folder->path() + "/"; }

  void open_window(const QByteArray& settings = {}) {
    if (!settings.isEmpty()) write_file(program() + "MORV.INI", settings);
    w = std::make_unique<TA>(nullptr, program(), folder->path() + "/config/");
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
  }

  void click(int cell) { QTest::mouseClick(w->pb, Qt::LeftButton, {}, w->CellCentre(cell)); }

  // Blue plays from -> to with two clicks.
  void human_move(int from, int to) {
    click(from);
    QCOMPARE(w->selected_cell(), from);
    click(to);
    QCOMPARE(w->last_to(), to);
  }

  // Plays a human move and waits for the computer's answer, which must be
  // a legal move of Red on the board as the human left it.
  void human_move_and_answer(int from, int to) {
    human_move(from, to);
    const Board before = w->board();
    QCOMPARE(w->side_to_move(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(w->side_to_move(), 2, WAIT_MS);
    const int f = w->last_from(), t = w->last_to();
    QVERIFY2(is_legal(w->jump_rule_in_force(), before, 1, f, t), qPrintable(QString("%1=>%2").arg(f).arg(t)));
    QCOMPARE(w->board()[f], 0);
    QCOMPARE(w->board()[t], 1);
  }

  void start_pondering() {
    w->Action1->trigger();
    QVERIFY(w->Action1->isChecked());
    human_move_and_answer(116, 105);
    QCOMPARE(w->ponder_state(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(w->search().pondering(), WAIT_MS);
    QVERIFY(w->Timer1->isActive());  // pondering leaves the board open
    QVERIFY(w->NewGame1->isEnabled() && !w->StopThink->isEnabled());
  }

  // The game-changing commands and the stop command in one state (the
  // hidden NewGame2 always reads as disabled).
  static void expect_thinking_state(TA& a, bool on) {
    QCOMPARE(a.NewGame1->isEnabled(), !on);
    QCOMPARE(a.ActPass->isEnabled(), !on);
    QCOMPARE(a.CompRed->isEnabled(), !on);
    QCOMPARE(a.CompBlue->isEnabled(), !on);
    QCOMPARE(a.miNearJump->isEnabled(), !on);
    QCOMPARE(a.StopThink->isEnabled(), on);
    QCOMPARE(a.pb->cursor().shape(), on ? Qt::WaitCursor : Qt::PointingHandCursor);
  }

 private slots:
  void init() { folder = std::make_unique<QTemporaryDir>(); }
  void cleanup() {
    w.reset();
    folder.reset();
  }

  void computerAnswersAHumanMove() {
    open_window();
    QCOMPARE(w->ponder_state(), 0);
    human_move_and_answer(116, 105);
    QCOMPARE(w->ponder_state(), 1);
    QCOMPARE(w->selected_cell(), 0);
    expect_thinking_state(*w, false);
    QVERIFY(w->Timer1->isActive());
    QCOMPARE(w->search().searches_started(), 1);
    // The progress texts reached their panels.
    QVERIFY(QRegularExpression("^\\d+=>\\d+ \\[\\d+\\]$").match(w->sb->panel(3).text).hasMatch());
    QVERIFY(QRegularExpression("^\\d+=>\\d+ \\[\\d+\\] -?\\d+$").match(w->sb->panel(5).text).hasMatch());
    QCOMPARE(w->hint_move().from, 0);  // no hint once the search is over
    // A second human move gets a second answer.
    human_move_and_answer(113, 104);
  }

  void stopThinkMovesAtOnce() {
    open_window("SearchTimeInMs: 3600000\n");
    QCOMPARE(w->think_time(), 3600000u);
    human_move(116, 105);
    QTRY_VERIFY_WITH_TIMEOUT(w->search().running(), WAIT_MS);
    expect_thinking_state(*w, true);
    QVERIFY(!w->Timer1->isActive());
    // The board refuses clicks, and the disabled commands do nothing.
    click(113);
    QCOMPARE(w->selected_cell(), 0);
    w->NewGame1->trigger();
    QCOMPARE(w->last_to(), 105);
    QTest::qWait(200);
    QCOMPARE(w->side_to_move(), 1);
    w->StopThink->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(w->side_to_move(), 2, WAIT_MS);
    QVERIFY(w->board()[w->last_to()] == 1 && w->board()[w->last_from()] == 0);
    expect_thinking_state(*w, false);
  }

  void noComputerWithoutAComputerSide() {
    open_window("OppTimeThink: 1\n");
    w->CompRed->trigger();  // unchecks it: both sides are human
    QCOMPARE(w->computer_side(), 0);
    QVERIFY(!w->computer_to_move() && !w->human_to_move());
    human_move(116, 105);
    QTest::qWait(500);
    QCOMPARE(w->side_to_move(), 1);
    QCOMPARE(w->search().searches_started(), 0);
    // Red is played by hand.
    human_move(7, 16);
    QCOMPARE(w->side_to_move(), 2);
  }

  void checkingCompBlueWhileBlueIsToMove() {
    open_window();
    w->CompBlue->trigger();
    QCOMPARE(w->computer_side(), 2);
    QVERIFY(!w->CompRed->isChecked());
    const Board before = w->board();
    QTRY_COMPARE_WITH_TIMEOUT(w->side_to_move(), 1, WAIT_MS);
    QVERIFY(is_legal(w->jump_rule_in_force(), before, 2, w->last_from(), w->last_to()));
  }

  void ponderStateFollowsTheScore() {
    const std::pair<int, int> cases[] = {{0, 1},    {4999, 1},  {-4999, 1},  {5000, 2},
                                         {-5000, 2}, {10000, 2}, {-10000, 2}};
    for (auto [score, state] : cases) QCOMPARE(TA::ponder_state_after(score), state);
  }

  void ponderingShowsThePredictedHumanMove() {
    open_window();
    start_pondering();
    QTRY_VERIFY_WITH_TIMEOUT(w->hint_move().from != 0, WAIT_MS);
    const HintMove hint = w->hint_move();
    QVERIFY(is_legal(w->jump_rule_in_force(), w->board(), 2, hint.from, hint.to));
  }

  void uncheckingAction1EndsPondering() {
    open_window();
    start_pondering();
    w->Action1->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!w->search().running(), WAIT_MS);
    const int started = w->search().searches_started();
    QTest::qWait(400);
    QCOMPARE(w->search().searches_started(), started);
  }

  void humanMoveDuringPonderingLetsTheComputerMove() {
    open_window();
    start_pondering();
    const int started = w->search().searches_started();
    human_move_and_answer(113, 104);
    QVERIFY(w->search().searches_started() >= started + 1);
    QCOMPARE(w->ponder_state(), 1);
  }

  void newGameDuringPondering() {
    open_window();
    start_pondering();
    w->NewGame1->trigger();
    QVERIFY(!w->search().running());  // the search has returned before the game changed
    QCOMPARE(w->board(), start_board(1));
    QCOMPARE(w->ponder_state(), 0);
    QCOMPARE(w->side_to_move(), 2);
    QTest::qWait(400);  // nothing stale arrives from the old search
    QCOMPARE(w->hint_move().from, 0);
    QVERIFY(!w->search().running());
  }

  void jumpRuleToggleDuringPondering() {
    open_window();
    start_pondering();
    w->miNearJump->trigger();
    QVERIFY(!w->search().running() || w->search().pondering());
    QVERIFY(w->jump_rule_in_force().legal_dests_12 == legal_dests_near_12);
    QVERIFY(w->engine().legal_dests_12 == legal_dests_near_12);
    // Pondering resumes under the new rule.
    QTRY_VERIFY_WITH_TIMEOUT(w->search().pondering(), WAIT_MS);
  }

  void closingDuringTheComputersSearch() {
    open_window("SearchTimeInMs: 3600000\n");
    human_move(116, 105);
    QTRY_VERIFY_WITH_TIMEOUT(w->search().running(), WAIT_MS);
    w->close();
    QVERIFY(!w->search().running());
    QVERIFY(read_file(program() + "MORV.INI").startsWith("SearchTimeInMs: 3600000\n"));
    w.reset();  // joins nothing more: the worker is gone
  }

  void settingsAreReadAtShowAndWrittenAtClose() {
    open_window("EditMode: 1\nShowBoardNumber: 7\n");
    QVERIFY(w->N13->isChecked());
    QVERIFY(w->ShowBoardNb->isChecked());
    QVERIFY(!w->Action1->isChecked());
    QCOMPARE(w->think_time(), 50u);
    w->close();
    QCOMPARE(read_file(program() + "MORV.INI"),
             QStringLiteral("SearchTimeInMs: 50\nShowBoardNumber: 1\nOppTimeThink: 0\nEditMode: 1\n"));
    // The next start reads what was saved.
    w.reset();
    open_window();
    QVERIFY(w->N13->isChecked());
  }

  void thinkTimeBox_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<uint>("expected");
    QTest::newRow("number") << "1500" << true << 1500u;
    QTest::newRow("no digits") << "abc" << true << 0u;
    QTest::newRow("negative") << "-5" << true << 4294967291u;
    QTest::newRow("above one hour, kept") << "3600001" << true << 3600001u;
    QTest::newRow("cancel") << "1500" << false << 50u;
  }
  void thinkTimeBox() {
    QFETCH(QString, typed);
    QFETCH(bool, accept);
    QFETCH(uint, expected);
    open_window();
    QString caption, prompt, initial;
    QTimer::singleShot(0, this, [&] {
      auto* box = w->findChild<QInputDialog*>("ThinkTimeBox");
      QVERIFY(box);
      caption = box->windowTitle();
      prompt = box->labelText();
      initial = box->textValue();
      box->setTextValue(typed);
      accept ? box->accept() : box->reject();
    });
    w->N6->trigger();
    QCOMPARE(caption, QStringLiteral("设置"));
    QCOMPARE(prompt, QStringLiteral("请输入电脑的思考时间(单位:毫秒)，\n思考时间越长电脑水平越高。"));
    QCOMPARE(initial, QStringLiteral("50"));
    QCOMPARE(w->think_time(), expected);
  }

  void aboutBox() {
    open_window();
    TAboutBox* box = w->AboutBox;
    QVERIFY(box && !box->isVisible());
    bool shown_modal = false;
    QTimer::singleShot(0, this, [&] {
      shown_modal = box->isVisible() && box->isModal();
      QTest::mouseClick(box->BitBtn1, Qt::LeftButton);
    });
    w->N17->trigger();
    QVERIFY(shown_modal);
    QVERIFY(!box->isVisible());
    QCOMPARE(box->windowTitle(), QStringLiteral("青石跳棋"));
    QCOMPARE(box->size(), QSize(372, 135));
    QCOMPARE(box->ProductName->text(), QStringLiteral("青石跳棋"));
    QCOMPARE(box->ProductName->geometry(), QRect(76, 16, 200, 25));
    QVERIFY(box->ProductName->font().bold());
    QCOMPARE(box->Version->text(), QStringLiteral("Ver2.1 Build 2188"));
    QCOMPARE(box->Version->geometry(), QRect(76, 44, 200, 13));
    QCOMPARE(box->BitBtn1->text(), QStringLiteral("关闭"));
    QCOMPARE(box->BitBtn1->geometry(), QRect(280, 20, 75, 25));
    QCOMPARE(box->ProgramIcon->geometry(), QRect(16, 16, 32, 32));
  }
};

QTEST_MAIN(ComputerPlayerTest)
#include "computer_player_test.moc"
