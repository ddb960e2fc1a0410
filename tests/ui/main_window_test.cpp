// The main window under the offscreen platform, with people on both sides
// or before the computer's turn: start-up state, commands, menus and tool
// bars, rotation, blink, move entry through mouse events, results, undo and
// redo.
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "ui/artwork.h"
#include "ui/game_texts.h"
#include "ui/search_runner.h"
#include "ui/think_time.h"
#include "window_driver.h"

using namespace qingshi;
using namespace qingshi::ui;
using namespace qingshi::ui::test;

namespace {

int piece_count(const Board& b) {
  int n = 0;
  for (int8_t v : b) n += v != 0;
  return n;
}

QStringList action_names(const QList<QAction*>& actions) {
  QStringList names;
  for (QAction* a : actions) names << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
  return names;
}

DestList dests_of(const MainWindow& w, int cell) { return legal_dests(w.game().rule(), w.game().board(), cell); }

}  // namespace

class MainWindowTest : public WindowFixture {
  Q_OBJECT
  // A position where Blue finishes with the step 19 -> 10, set up in edit
  // mode by free moves: Red's piece on 10 leaves for 50, a Blue piece goes
  // to 19, Red's 50 goes to 51 so that Blue is to move. Red's triangle is
  // then full but for hole 10.
  void set_up_blue_finishing() {
    toggle_edit_mode(cmd("editModeAction"));
    move(10, 50);
    move(113, 19);
    move(50, 51);
    toggle_edit_mode(cmd("editModeAction"));
    QCOMPARE(w->game().side_to_move(), 2);
    QCOMPARE(int(w->game().board()[19]), 2);
    QCOMPARE(w->game().ply(), 3);
  }

 private slots:
  void init() {
    make_folders();  // program and settings folder: no MORV.INI left behind
    open_window();
  }
  void cleanup() { close_window(); }

  void startUpState() {
    const Game& g = w->game();
    QCOMPARE(g.side_to_move(), 2);
    QCOMPARE(w->computer_side(), COMPUTER_RED);
    QCOMPARE(g.mode(), MODE_1V1);
    QVERIFY(cmd("computerRedAction")->isChecked());
    QVERIFY(!cmd("computerBlueAction")->isChecked() && !cmd("computerBothAction")->isChecked());
    QCOMPARE(g.board(), start_board(1));
    QCOMPARE(g.ply(), 0);
    QCOMPARE(board()->rotation(), 0);
    QCOMPARE(board()->selected(), 0);
    QVERIFY(board()->last_move().empty());
    QCOMPARE(w->think_time(), 100u);
    QVERIFY(cmd("Level2")->isChecked());  // 初级
    QCOMPARE(w->ponder_state(), PonderState::NotYet);
    QVERIFY(!g.near_jump());
    QVERIFY(!cmd("nearJumpAction")->isChecked());
    QVERIFY(!cmd("editModeAction")->isChecked());
    QVERIFY(!cmd("numbersAction")->isChecked());
    QVERIFY(!cmd("ponderAction")->isChecked());
    QCOMPARE(w->windowTitle(), QStringLiteral("青石跳棋"));
    QCOMPARE(w->objectName(), QStringLiteral("mainWindow"));
    QVERIFY(w->program_folder().endsWith('/'));
    // Nothing is being searched: the stop command is off, and so are Undo and Redo
    // with nothing to take back.
    QVERIFY(!w->search().running() && !w->computer_thinking());
    QVERIFY(!cmd("stopAction")->isEnabled());
    QVERIFY(!cmd("undoAction")->isEnabled() && !cmd("redoAction")->isEnabled());
    QVERIFY(cmd("newGame1v1Action")->isEnabled() && cmd("passAction")->isEnabled() && cmd("computerRedAction")->isEnabled());
    // The blink is the one timer running: turns follow events, nothing polls.
    auto* blink = child<QTimer>(*w, "blinkTimer");
    QVERIFY(blink->isActive());
    QCOMPARE(blink->interval(), 400);
    for (QTimer* t : w->findChildren<QTimer*>())
      if (t != blink) QVERIFY2(!t->isActive(), qPrintable(t->objectName()));
    QCOMPARE(panel_text(*w, TURN_PANEL), QStringLiteral("蓝方走棋"));
    QVERIFY(board()->message().isEmpty());
  }

  // The window opens at 499 x 603 with the board at 499 x 555; it may be
  // minimised, maximised and resized, and stays so.
  void initialSizeAndLayout() {
    QCOMPARE(w->size(), QSize(499, 603));
    QCOMPARE(board()->size(), QSize(499, 555));
    QCOMPARE(status_bar(*w)->height(), 20);
    QCOMPARE(child<QWidget>(*w, "topBar")->height(), 28);
    QVERIFY(w->minimumSize() != w->maximumSize());
    w->resize(100, 100);  // no smaller than a board of 360 x 400
    QCOMPARE(w->size(), QSize(360, 448));
    QCOMPARE(board()->size(), QSize(360, 400));
    w->resize(499, 603);
    QCOMPARE(board()->size(), QSize(499, 555));
    const Qt::WindowFlags f = w->windowFlags();
    QVERIFY(f & Qt::WindowMinimizeButtonHint);
    QVERIFY(f & Qt::WindowMaximizeButtonHint);
    QVERIFY(f & Qt::WindowCloseButtonHint);
    QVERIFY(!w->windowIcon().isNull());
    QVERIFY(w->findChildren<QMenuBar*>().isEmpty());
    QCOMPARE(board()->cursor().shape(), Qt::PointingHandCursor);
    for (Qt::WindowState state : {Qt::WindowMaximized, Qt::WindowMinimized}) {
      w->setWindowState(state);
      QCoreApplication::processEvents();  // nothing undoes the new state
      QCOMPARE(w->windowState(), Qt::WindowStates(state));
      w->setWindowState(Qt::WindowNoState);
      QCoreApplication::processEvents();
    }
  }

  // Resized, the board takes the extra room and the bars keep their
  // heights; the picture follows: cell 61 at the board's centre, the scale s
  // from the narrow side (H, or 1.2 W in a tall board), pieces where their
  // holes are, clicks on the cells they show.
  void resizedBoard_data() {
    QTest::addColumn<QSize>("window");
    QTest::addColumn<double>("s");
    QTest::newRow("larger, height narrow") << QSize(800, 900) << 852.0;
    QTest::newRow("wide") << QSize(1000, 600) << 552.0;
    QTest::newRow("tall, width narrow") << QSize(600, 1000) << 720.0;
  }
  void resizedBoard() {
    QFETCH(QSize, window);
    QFETCH(double, s);
    two_people();
    w->resize(window);
    QCOMPARE(w->size(), window);
    const QSize box(window.width(), window.height() - 48);
    QCOMPARE(board()->size(), box);
    QCOMPARE(status_bar(*w)->height(), 20);
    QCOMPARE(child<QWidget>(*w, "topBar")->height(), 28);
    QCOMPARE(double(BoardScale(box.width(), box.height()).extent), s);
    QCOMPARE(board()->cell_centre(61), QPoint(box.width() / 2, box.height() / 2));
    const QPoint top = board()->cell_centre(1), bottom = board()->cell_centre(121);
    QVERIFY(qAbs((bottom.y() - top.y()) - 8.0 / 9.2 * s) <= 1.0);
    QCOMPARE(top.x(), box.width() / 2);
    // The picture is drawn at the new size (on the next paint at the latest).
    board()->repaint();
    QCOMPARE(board()->picture().size(), box);
    const QImage pic = board()->picture();
    const QColor zone = win_colour(zone_colour[size_t(cell_zone[61])]);
    QCOMPARE(pic.pixelColor(board()->cell_centre(61)),
             QColor(int(zone.red() * 0.75), int(zone.green() * 0.75), int(zone.blue() * 0.75)));
    const QColor orange = pic.pixelColor(top);
    QVERIFY2(orange.red() > 150 && orange.blue() < 80, qPrintable(orange.name()));
    QCOMPARE(pic.pixelColor(0, 0), win_colour(BACKGROUND_COLOUR));
    // A click lands on the cell under the pointer.
    click(113);
    QCOMPARE(board()->selected(), 113);
  }

  void statusPanels() {
    StatusBar* sb = status_bar(*w);
    QCOMPARE(sb->panelCount(), 6);
    const int widths[] = {40, 100, 40, 88, 40, 200};
    const char* labels[] = {"时.速", nullptr, "当前", nullptr, "最佳", nullptr};
    for (int i = 0; i < 6; ++i) {
      QCOMPARE(sb->panel(i).width, widths[i]);
      if (labels[i]) QCOMPARE(sb->panel(i).text, QString::fromUtf8(labels[i]));
      QCOMPARE(sb->panel(i).lowered, i % 2 == 1);
      QCOMPARE(sb->panel(i).alignment, i % 2 == 1 ? Qt::Alignment(Qt::AlignLeft) : Qt::AlignHCenter);
    }
    QCOMPARE(sb->panel(SPEED_PANEL).text, QString());
    QCOMPARE(sb->panel(BEST_PANEL).text, QString());
    const QRect last = sb->panelRect(5);
    QCOMPARE(last.left(), 308);
    QCOMPARE(last.left() + last.width() + 2, sb->width());  // the last panel reaches the edge
  }

  void commandTable_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<bool>("checkable");
    QTest::addColumn<bool>("icon");
    QTest::addColumn<QKeySequence>("shortcut");
    QTest::newRow("newGame1v1Action") << "newGame1v1Action" << "新游戏 (1v1)" << "重新开始游戏" << false << true << QKeySequence();
    QTest::newRow("newGame2v2Action") << "newGame2v2Action" << "新游戏 (2v2)" << "重新开始2v2游戏" << false << true << QKeySequence();
    QTest::newRow("computerRedAction") << "computerRedAction" << "电脑接管红方" << "计算机执红方" << true << true << QKeySequence();
    QTest::newRow("computerBlueAction") << "computerBlueAction" << "电脑接管蓝方" << "计算机执蓝方" << true << true << QKeySequence();
    QTest::newRow("computerBothAction") << "computerBothAction" << "电脑对弈" << "电脑执双方对弈" << true << false << QKeySequence();
    QTest::newRow("stopAction") << "stopAction" << "停止思考立即出招" << "电脑停止思考立即出招" << false << true
                               << QKeySequence(Qt::Key_Space);
    QTest::newRow("numbersAction") << "numbersAction" << "显示棋盘坐标" << "显示棋盘坐标位置" << true << true
                                 << QKeySequence(Qt::Key_N);
    QTest::newRow("passAction") << "passAction" << "当前方Pass" << "当前方Pass一手" << false << true << QKeySequence();
    QTest::newRow("rotateAction") << "rotateAction" << "棋盘逆时针旋转" << "棋盘逆时针旋转60度" << false << true
                           << QKeySequence(Qt::Key_R);
    QTest::newRow("ponderAction") << "ponderAction" << "电脑利用对手时间思考(&B)" << "启用对手时间思考功能" << true << true
                             << QKeySequence();
    QTest::newRow("undoAction") << "undoAction" << "悔棋" << "悔棋：收回上一步" << false << true
                             << QKeySequence(Qt::CTRL | Qt::Key_Z);
    QTest::newRow("redoAction") << "redoAction" << "还原" << "还原：重走收回的一步" << false << true
                             << QKeySequence(Qt::CTRL | Qt::Key_Y);
    QTest::newRow("openAction") << "openAction" << "打开棋局" << "打开保存的棋局" << false << false
                             << QKeySequence(Qt::CTRL | Qt::Key_O);
    QTest::newRow("saveAction") << "saveAction" << "保存棋局" << "把棋局保存到文件" << false << false
                             << QKeySequence(Qt::CTRL | Qt::Key_S);
    QTest::newRow("copyPositionAction") << "copyPositionAction" << "复制局面" << "把当前局面复制为文字" << false << false
                                     << QKeySequence(Qt::CTRL | Qt::Key_C);
    QTest::newRow("pastePositionAction") << "pastePositionAction" << "粘贴局面" << "从复制的局面文字开始对局" << false
                                      << false << QKeySequence(Qt::CTRL | Qt::Key_V);
    QTest::newRow("hintAction") << "hintAction" << "提示" << "电脑为你提示一步棋" << false << false << QKeySequence(Qt::Key_H);
    QTest::newRow("moveListAction") << "moveListAction" << "棋谱" << "在棋盘旁显示棋谱" << true << false << QKeySequence();
    QTest::newRow("animationAction") << "animationAction" << "走子动画" << "棋子沿路径逐跳移动" << true << false
                                << QKeySequence();
  }
  void commandTable() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, hint);
    QFETCH(bool, checkable);
    QFETCH(bool, icon);
    QFETCH(QKeySequence, shortcut);
    QAction* a = cmd(qPrintable(name));
    QCOMPARE(a->text(), caption);
    QCOMPARE(a->toolTip(), hint);
    QCOMPARE(a->isCheckable(), checkable);
    QVERIFY(a->isVisible());
    QCOMPARE(!a->icon().isNull(), icon);
    QCOMPARE(a->shortcut(), shortcut);
  }

  void iconsAreDistinct() {
    QSet<QByteArray> seen;
    for (int i = 0; i < ICON_COUNT; ++i) {
      const QImage img = tool_icon(i);
      QCOMPARE(img.size(), QSize(16, 16));
      seen.insert(QByteArray(reinterpret_cast<const char*>(img.constBits()), int(img.sizeInBytes())));
    }
    QCOMPARE(seen.size(), ICON_COUNT);
  }

  // The side shortcuts (Red, Blue, both) check one at a time; all may be off.
  void computerSideRadioGroup() {
    QAction* red = cmd("computerRedAction");
    QAction* blue = cmd("computerBlueAction");
    QAction* both = cmd("computerBothAction");
    auto marks = [&] { return QList<bool>{red->isChecked(), blue->isChecked(), both->isChecked()}; };
    red->trigger();
    QCOMPARE(marks(), QList<bool>({false, false, false}));
    pass_turn(cmd("passAction"));  // Red to move: the computer on Blue does not move yet
    blue->trigger();
    QCOMPARE(marks(), QList<bool>({false, true, false}));
    QCOMPARE(w->computer_side(), COMPUTER_BLUE);
    QVERIFY(w->human_to_move() && !w->search().running());
    blue->trigger();
    QCOMPARE(marks(), QList<bool>({false, false, false}));
    QCOMPARE(w->computer_side(), COMPUTER_NONE);
    QVERIFY(!w->human_to_move() && !w->computer_to_move());
    // Playing both sides, the computer thinks at once; the side commands stay
    // open to hand the board back.
    both->trigger();
    QCOMPARE(marks(), QList<bool>({false, false, true}));
    QCOMPARE(w->computer_side(), COMPUTER_BOTH);
    QVERIFY(w->computer_to_move() && !w->human_to_move());
    QVERIFY(red->isEnabled() && blue->isEnabled() && both->isEnabled());
    red->trigger();
    QCOMPARE(marks(), QList<bool>({true, false, false}));
    QCOMPARE(w->computer_side(), COMPUTER_RED);
  }

  // --- The new-game dialog and the seats ---------------------------------

  // F2 opens the dialog on the last choice (at first the default: 1v1, Blue
  // a person at the bottom, Red the computer at 初级); Enter starts.
  void newGameDialogStartsTheDefault() {
    two_people();
    move(113, dests_of(*w, 113).cells[0]);
    Seating shown;
    answer_new_game_dialog([&](NewGameDialog* d) { shown = d->seating(); });
    answer_replace_question([&] { QTest::keyClick(w.get(), Qt::Key_F2); });
    QVERIFY(shown == default_seating());
    QVERIFY(shown.computer(1) && !shown.computer(2) && shown.seats[1].think_ms == 100);
    QCOMPARE(w->game().ply(), 0);
    QVERIFY(w->controller().seating() == default_seating());
    QCOMPARE(w->computer_side(), COMPUTER_RED);
    QCOMPARE(board()->rotation(), 0);
  }

  // Any mix of seats: the game starts with them, the board turns so that
  // the first person's seat is at the bottom, and the choice is remembered.
  void newGameDialogSeatsAnyMix_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QList<int>>("seats");  // combo index per player: 0 a person, 1.. the levels
    QTest::addColumn<int>("bottom");         // the player at the bottom
    QTest::newRow("1v1 you play Red") << MODE_1V1 << QList<int>{0, 2} << 1;
    QTest::newRow("two people") << MODE_1V1 << QList<int>{0, 0} << 2;
    QTest::newRow("2v2 with a computer partner") << MODE_2V2 << QList<int>{1, 0, 1, 1} << 2;
    QTest::newRow("2v2 people against people") << MODE_2V2 << QList<int>{0, 0, 0, 0} << 2;
    QTest::newRow("2v2 one person on green") << MODE_2V2 << QList<int>{1, 1, 0, 1} << 3;
  }
  void newGameDialogSeatsAnyMix() {
    QFETCH(int, mode);
    QFETCH(QList<int>, seats);
    QFETCH(int, bottom);
    answer_new_game_dialog([&](NewGameDialog* d) {
      d->set_mode(mode);
      for (int p = 1; p <= seats.size(); ++p)
        child<QComboBox>(*d, qPrintable(QStringLiteral("seatBox%1").arg(p)))->setCurrentIndex(seats[p - 1]);
    });
    answer_replace_question([&] { cmd("newGameAction")->trigger(); });
    const Seating& s = w->controller().seating();
    QCOMPARE(w->game().mode(), mode);
    QCOMPARE(s.mode, mode);
    for (int p = 1; p <= seats.size(); ++p) {
      QCOMPARE(s.computer(p), seats[p - 1] != 0);
      if (seats[p - 1] != 0) QCOMPARE(s.seats[static_cast<size_t>(p)].think_ms, THINK_LEVELS[seats[p - 1] - 1].ms);
    }
    QCOMPARE(board()->rotation(), rotation_for_bottom(bottom));
    // The board's bottom holds that player's start triangle.
    QVERIFY(board()->cell_centre(start_cells[static_cast<size_t>(bottom)][0]).y() > board()->height() * 3 / 4);
    // Remembered: the next dialog shows the same choice, also after a restart.
    QVERIFY(load_new_game_choice(folder->path() + "/config/") == s);
    QTRY_VERIFY_WITH_TIMEOUT(!w->computer_thinking(), WAIT_MS);  // new games wait for the computer's move
    Seating shown;
    answer_new_game_dialog([&](NewGameDialog* d) { shown = d->seating(); });
    answer_replace_question([&] { cmd("newGameAction")->trigger(); });
    QVERIFY(shown == s);
  }

  // Escape keeps the game as it is.
  void newGameDialogCancels() {
    two_people();
    move(113, dests_of(*w, 113).cells[0]);
    QTimer::singleShot(0, [] { QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape); });
    answer_replace_question([&] { cmd("newGameAction")->trigger(); });
    QCOMPARE(w->game().ply(), 1);
    QCOMPARE(w->computer_side(), COMPUTER_NONE);
  }

  // The side shortcuts seat the computer in a running game, and their marks
  // follow any seating; a mix none stands for checks none.
  void sideShortcutsAreSeatings() {
    QVERIFY(seating_for(COMPUTER_RED, MODE_1V1, 100) == default_seating());
    cmd("computerBlueAction")->trigger();
    QVERIFY(!w->controller().seating().computer(1) && w->controller().seating().computer(2));
    Seating partner = default_seating(MODE_2V2);
    partner.seats[1].computer = true;  // Blue's partner
    partner.seats[3].computer = false;
    w->controller().new_game(partner);
    QCOMPARE(w->computer_side(), COMPUTER_NONE);
    QVERIFY(!cmd("computerRedAction")->isChecked() && !cmd("computerBlueAction")->isChecked() &&
            !cmd("computerBothAction")->isChecked());
    cmd("computerBothAction")->trigger();
    QCOMPARE(w->computer_side(), COMPUTER_BOTH);
    for (int p = 1; p <= 4; ++p) QVERIFY(w->controller().seating().computer(p));
  }

  // 难度 sets every computer seat's think time; the quick new-game buttons
  // keep it, the dialog sets each seat's own.
  void levelSetsTheComputerSeats() {
    cmd("computerBothAction")->trigger();
    cmd("computerBothAction")->trigger();  // people again, nothing searching
    cmd("Level4")->trigger();
    QCOMPARE(w->think_time(), 2000u);
    answer_replace_question([&] { cmd("newGame2v2Action")->trigger(); });
    const Seating& s = w->controller().seating();
    QCOMPARE(s.mode, MODE_2V2);
    QVERIFY(s.computer(3) && s.computer(4) && !s.computer(1) && !s.computer(2));
    QCOMPARE(s.seats[3].think_ms, 2000u);
    QCOMPARE(s.seats[4].think_ms, 2000u);
    cmd("Level1")->trigger();
    QCOMPARE(w->controller().seating().seats[3].think_ms, 20u);
  }

  void menusInOrder() {
    auto menu = [&](const char* name) { return child<QMenu>(*w, name); };
    QCOMPARE(action_names(menu("gameMenu")->actions()),
             QStringList({"newGameAction", "newGame1v1Action", "newGame2v2Action", "-", "openAction", "saveAction", "-", "copyPositionAction", "pastePositionAction",
                          "-", "undoAction", "redoAction", "-", "stopAction", "passItem", "hintAction", "-", "analyseAction",
                          "-", "firstPlyAction", "previousPlyAction", "nextPlyAction", "lastPlyAction", "-", "statisticsAction", "-", "exitAction"}));
    QCOMPARE(action_names(menu("settingsMenu")->actions()),
             QStringList({"computerRedAction", "computerBlueAction", "computerBothAction", "stopComputersAction", "-", "miLevel", "thinkTimeAction", "-", "ponderAction", "nearJumpAction", "-",
                          "editModeAction", "coachAction", "-", "miLanguage", "soundAction"}));
    QCOMPARE(action_names(menu("LevelMenu")->actions()),
             QStringList({"Level0", "Level1", "Level2", "Level3", "Level4", "Level5", "-", "LevelCustom"}));
    QCOMPARE(action_names(menu("viewMenu")->actions()),
             QStringList({"numbersAction", "rotateAction", "-", "moveListAction", "animationAction"}));
    QCOMPARE(action_names(menu("helpMenu")->actions()), QStringList({"helpAction", "aboutAction"}));
    const std::pair<const char*, const char*> captions[] = {
        {"newGameAction", "新游戏(&N)…"},   {"passItem", "当前方Pass一手"},           {"exitAction", "退出(&X)"},
        {"thinkTimeAction", "设置电脑思考时间(&L)"}, {"nearJumpAction", "使用传统的一子跳规则(&O)"}, {"editModeAction", "允许随意移动棋子(&E)"},
        {"helpAction", "帮助(&C)"},       {"aboutAction", "关于(&A)"}};
    for (auto [name, caption] : captions) QCOMPARE(cmd(name)->text(), QString::fromUtf8(caption));
    QVERIFY(cmd("nearJumpAction")->isCheckable() && cmd("editModeAction")->isCheckable());
    QVERIFY(cmd("newGameAction")->isVisible() && cmd("newGame2v2Action")->isVisible());
  }

  void menuButtonsOpenTheirMenus() {
    const char* captions[] = {"&G游戏", "&O设置", "&V显示", "&H帮助"};
    const char* menus[] = {"gameMenu", "settingsMenu", "viewMenu", "helpMenu"};
    auto* bar = child<QToolBar>(*w, "menuButtonBar");
    QCOMPARE(bar->actions().size(), 4);
    for (int i = 0; i < 4; ++i) {
      auto* b = bar->findChild<QToolButton*>(QString(menus[i]) + "Button");
      QVERIFY(b);
      QCOMPARE(b->text(), QString::fromUtf8(captions[i]));
      QCOMPARE(b->menu(), child<QMenu>(*w, menus[i]));
      QCOMPARE(b->size(), QSize(43, 20));
      QCOMPARE(b->popupMode(), QToolButton::InstantPopup);
    }
  }

  // Every command button is on the bar, none pushed into an overflow menu.
  void commandToolBarInOrder() {
    auto* bar = child<QToolBar>(*w, "commandBar");
    QCOMPARE(action_names(bar->actions()),
             QStringList({"newGame1v1Action", "newGame2v2Action", "computerRedAction", "computerBlueAction", "ponderAction", "-", "rotateAction", "numbersAction", "-",
                          "undoAction", "redoAction", "passAction", "stopAction"}));
    const char* names[] = {"newGame1v1Button",    "newGame2v2Button",  "computerRedButton", "computerBlueButton", "ponderButton", "rotateButton",
                           "numbersButton", "undoButton",       "redoButton",    "passButton", "stopButton"};
    for (const char* n : names) {
      auto* b = bar->findChild<QToolButton*>(n);
      QVERIFY2(b, n);
      QVERIFY2(b->isVisible(), n);
      QCOMPARE(b->size(), QSize(25, 24));
      QVERIFY2(b->geometry().right() < bar->width(), n);
      QCOMPARE(b->toolTip(), b->defaultAction()->toolTip());
    }
    QVERIFY(bar->findChild<QToolButton*>("computerRedButton")->isCheckable());
  }

  void rotation() {
    QCOMPARE(board()->cell_centre(1), QPoint(249, 35));
    const QColor green_hole = board()->picture().pixelColor(40, 156);
    cmd("rotateAction")->trigger();
    QCOMPARE(board()->rotation(), 5);
    QCOMPARE(board()->cell_centre(1), QPoint(40, 156));
    QCOMPARE(board()->cell_centre(23), QPoint(249, 35));
    // Cell 1's red piece is now drawn where the green hole 11 was.
    const QColor piece = board()->picture().pixelColor(43, 159);
    QVERIFY(piece != green_hole);
    QVERIFY2(piece.red() > 100 && piece.green() < 60 && piece.blue() < 60, qPrintable(piece.name()));
    const int expected[] = {4, 3, 2, 1, 0};
    for (int k : expected) {
      QCOMPARE(board()->cell_centre(61), QPoint(249, 277));
      cmd("rotateAction")->trigger();
      QCOMPARE(board()->rotation(), k);
    }
    QCOMPARE(board()->cell_centre(1), QPoint(249, 35));
    QCOMPARE(board()->cell_centre(11), QPoint(40, 156));
  }

  // Passes go round in turn order; the status bar names the side to move.
  void turnPassing_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QList<int>>("order");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("1v1") << 1 << QList<int>{2, 1, 2} << QStringList{"蓝方走棋", "红方走棋", "蓝方走棋"};
    QTest::newRow("2v2") << 2 << QList<int>{2, 4, 1, 3, 2}
                         << QStringList{"蓝方走棋", "橙方走棋", "红方走棋", "绿方走棋", "蓝方走棋"};
  }
  void turnPassing() {
    QFETCH(int, mode);
    QFETCH(QList<int>, order);
    QFETCH(QStringList, names);
    two_people();
    answer_replace_question([&] { cmd(mode == 2 ? "newGame2v2Action" : "newGame1v1Action")->trigger(); });
    two_people();  // a new game hands Red (team 2 in 2v2) to the computer again
    QCOMPARE(w->game().mode(), mode);
    QCOMPARE(piece_count(w->game().board()), mode == 2 ? 40 : 20);
    for (int k = 0; k < order.size(); ++k) {
      QCOMPARE(w->game().side_to_move(), order[k]);
      QCOMPARE(panel_text(*w, TURN_PANEL), names[k]);
      pass_turn(cmd("passAction"));
    }
    QCOMPARE(w->game().ply(), order.size());
  }

  void selectAndMove() {
    click(113);
    QCOMPARE(board()->selected(), 113);
    QCOMPARE(board()->picture().pixelColor(board()->cell_centre(113)), QColor(255, 255, 255));
    const DestList dests = dests_of(*w, 113);
    QVERIFY(dests.count > 0);
    const int to = dests.cells[0];
    click(to);
    QCOMPARE(int(w->game().board()[to]), 2);
    QCOMPARE(int(w->game().board()[113]), 0);
    QCOMPARE(board()->last_move().from, 113);
    QCOMPARE(board()->last_move().to(), to);
    QCOMPARE(w->game().side_to_move(), 1);
    QCOMPARE(board()->selected(), 0);
    // The move is in the game's record with its mover and path.
    QCOMPARE(w->game().ply(), 1);
    const GameMove& m = w->game().moves()[0];
    QCOMPARE(int(m.player), 2);
    QCOMPARE(m.kind, MoveKind::Normal);
    QCOMPARE(m.to(), to);
    // The green dot shows in the emptied hole.
    const QColor dot = board()->picture().pixelColor(board()->cell_centre(113));
    QCOMPARE(dot.red(), 0);
    QCOMPARE(dot.blue(), 0);
    QVERIFY(dot.green() > 0);
  }

  void clicksThatChangeNothing() {
    const Board start = w->game().board();
    click(61);  // empty hole, nothing selected
    QCOMPARE(board()->selected(), 0);
    click(1);  // the other side's piece
    QCOMPARE(board()->selected(), 0);
    click(113, Qt::RightButton);
    QCOMPARE(board()->selected(), 0);
    click(113);
    click(61);  // not a destination
    QCOMPARE(board()->selected(), 113);
    click(5);  // a piece of the other side
    QCOMPARE(board()->selected(), 113);
    click(61, Qt::RightButton);
    QCOMPARE(board()->selected(), 113);
    QCOMPARE(w->game().board(), start);
    QCOMPARE(w->game().side_to_move(), 2);
    QCOMPARE(w->game().ply(), 0);
  }

  void selectionMovesToAnotherOwnPiece() {
    click(113);
    click(113);
    QCOMPARE(board()->selected(), 113);
    click(117);
    QCOMPARE(board()->selected(), 117);
  }

  // The hit radius is the piece radius (about 15.1), inside the hole's rim.
  void hitRadius_data() {
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<bool>("hits");
    QTest::newRow("centre") << QPoint(0, 0) << true;
    QTest::newRow("15 right") << QPoint(15, 0) << true;
    QTest::newRow("15 up") << QPoint(0, -15) << true;
    QTest::newRow("15 right 3 down") << QPoint(15, 3) << false;
    QTest::newRow("16 left, on the rim") << QPoint(-16, 0) << false;
  }
  void hitRadius() {
    QFETCH(QPoint, offset);
    QFETCH(bool, hits);
    click(119, Qt::LeftButton, offset);
    QCOMPARE(board()->selected(), hits ? 119 : 0);
  }

  // A pass keeps the selection, but the selected Blue piece may not move on
  // Red's turn: the game refuses a move out of turn.
  void passKeepsSelectionButNotTheTurn() {
    two_people();
    click(113);
    pass_turn(cmd("passAction"));
    QCOMPARE(w->game().side_to_move(), 1);
    QCOMPARE(board()->selected(), 113);
    const Board before = w->game().board();
    const int to = dests_of(*w, 113).cells[0];
    click(to);
    QCOMPARE(w->game().board(), before);
    QCOMPARE(w->game().side_to_move(), 1);
    QCOMPARE(w->game().ply(), 1);  // the pass only
    // Red moves as usual.
    move(7, 16);
    QCOMPARE(int(w->game().board()[16]), 1);
    QCOMPARE(w->game().side_to_move(), 2);
  }

  // In edit mode any piece goes to any empty hole; a move the rules allow
  // is recorded as an ordinary move, anything else as a free move.
  void editModeMovesAnywhere() {
    two_people();
    toggle_edit_mode(cmd("editModeAction"));
    QVERIFY(cmd("editModeAction")->isChecked());
    click(1);  // the opponent's piece may be picked up
    QCOMPARE(board()->selected(), 1);
    click(121);  // clicking a piece selects it rather than moving onto it
    QCOMPARE(board()->selected(), 121);
    click(1);
    QVERIFY(!dests_of(*w, 1).contains(61));
    click(61);  // far away, against the rules
    QCOMPARE(int(w->game().board()[61]), 1);
    QCOMPARE(int(w->game().board()[1]), 0);
    QCOMPARE(board()->last_move().from, 1);
    QCOMPARE(board()->last_move().to(), 61);
    QCOMPARE(w->game().side_to_move(), 2);  // passed from Red, the owner, back to Blue
    QCOMPARE(w->game().moves().back().kind, MoveKind::Free);
    move(121, 60);
    QCOMPARE(int(w->game().board()[60]), 2);
    QCOMPARE(w->game().side_to_move(), 1);
    QCOMPARE(w->game().moves().back().kind, MoveKind::Free);
    // A legal move of the side to move stays an ordinary move.
    const int to = dests_of(*w, 8).cells[0];
    move(8, to);
    QCOMPARE(w->game().moves().back().kind, MoveKind::Normal);
    QCOMPARE(w->game().side_to_move(), 2);
  }

  void nearJumpRule() {
    cmd("nearJumpAction")->trigger();
    QVERIFY(cmd("nearJumpAction")->isChecked());
    QVERIFY(w->game().near_jump());
    QVERIFY(w->game().rule().legal_dests_12 == legal_dests_near_12);
    QVERIFY(w->engine().near_jump());
    answer_replace_question([&] { cmd("newGame1v1Action")->trigger(); });  // the rule follows the check mark at a new game
    QVERIFY(w->game().near_jump());
    cmd("nearJumpAction")->trigger();
    QVERIFY(w->game().rule().legal_dests_12 == legal_dests_far_12);
    QVERIFY(!w->engine().near_jump());
  }

  // The history starts afresh under a new rule: nothing to undo.
  void ruleChangeStartsAFreshHistory() {
    two_people();
    move(113, dests_of(*w, 113).cells[0]);
    QVERIFY(cmd("undoAction")->isEnabled());
    const Board position = w->game().board();
    cmd("nearJumpAction")->trigger();
    QCOMPARE(w->game().ply(), 0);
    QCOMPARE(w->game().board(), position);
    QCOMPARE(w->game().side_to_move(), 1);
    QVERIFY(!cmd("undoAction")->isEnabled());
  }

  void newGameResetsEverything() {
    two_people();
    move(113, dests_of(*w, 113).cells[0]);
    click(5);
    cmd("computerBlueAction")->trigger();  // Red to move: the computer on Blue waits
    cmd("rotateAction")->trigger();
    board()->set_hint({10, 20});
    board()->refresh();
    status_bar(*w)->setPanelText(SPEED_PANEL, "1.2s 345k/s");
    status_bar(*w)->setPanelText(BEST_PANEL, "61=>50 [5] 12");
    answer_replace_question([&] { cmd("newGame1v1Action")->trigger(); });
    QCOMPARE(w->game().board(), start_board(1));
    QCOMPARE(w->game().side_to_move(), 2);
    QCOMPARE(w->game().ply(), 0);
    QCOMPARE(w->computer_side(), COMPUTER_RED);
    QVERIFY(cmd("computerRedAction")->isChecked() && !cmd("computerBlueAction")->isChecked());
    QCOMPARE(board()->selected(), 0);
    QVERIFY(board()->last_move().empty());
    QCOMPARE(board()->hint().from, 0);
    QCOMPARE(w->ponder_state(), PonderState::NotYet);
    QCOMPARE(board()->rotation(), 0);  // the first person's seat, Blue's, at the bottom
    QCOMPARE(w->game().mode(), MODE_1V1);
    // The panels of the last search are cleared.
    QCOMPARE(panel_text(*w, SPEED_PANEL), QString());
    QCOMPARE(panel_text(*w, BEST_PANEL), QString());
    QCOMPARE(panel_text(*w, TURN_PANEL), QStringLiteral("蓝方走棋"));
    // No marker left: the hole of cell 10's hint is its plain colour again.
    QCOMPARE(board()->picture().pixelColor(board()->cell_centre(20) + QPoint(0, 6)).green(),
             QColor(win_colour(hole_colour(5))).green() * 3 / 4);
  }

  void showBoardNumbersRepaints() {
    const QImage before = board()->picture();
    cmd("numbersAction")->trigger();
    QVERIFY(board()->show_numbers());
    QVERIFY(board()->picture() != before);
    cmd("numbersAction")->trigger();
    QCOMPARE(board()->picture(), before);
  }

  // The rings are drawn over the cached picture; a pass leaves the previous
  // side's rings on the screen until the next repaint.
  void blink() {
    two_people();
    // The test blinks by hand: the real timer stops, and a tick it may have
    // given already is undone by a repaint and a second step.
    child<QTimer>(*w, "blinkTimer")->stop();
    if (board()->blink_toggle()) board()->blink();
    board()->refresh();
    QVERIFY(!board()->blink_toggle() && board()->rings().empty());
    const QImage picture = board()->picture();
    board()->blink();
    QVERIFY(board()->blink_toggle());
    QCOMPARE(int(board()->rings().size()), 10);
    QCOMPARE(board()->rings().front().colour, player_bgr(2) | 0x777777u);
    QCOMPARE(board()->picture(), picture);  // no re-render for a blink
    const QPoint ring = board()->cell_centre(121) + QPoint(0, 17);
    QTRY_COMPARE_WITH_TIMEOUT(board()->grab().toImage().pixelColor(ring),
                              win_colour(player_bgr(2) | 0x777777u), 5000);
    board()->blink();
    QCOMPARE(board()->rings().front().colour, player_bgr(2));
    pass_turn(cmd("passAction"));
    board()->blink();
    QCOMPARE(int(board()->rings().size()), 20);
    cmd("rotateAction")->trigger();
    QVERIFY(board()->rings().empty());
  }

  // Between two people Undo and Redo go one ply at a time; a new move drops
  // what could be redone.
  void undoAndRedoBetweenPeople() {
    two_people();
    const Board start = w->game().board();
    move(113, dests_of(*w, 113).cells[0]);
    const Board after_blue = w->game().board();
    move(8, dests_of(*w, 8).cells[0]);
    const Board after_red = w->game().board();
    QVERIFY(cmd("undoAction")->isEnabled() && !cmd("redoAction")->isEnabled());
    QTest::keyClick(w.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(w->game().board(), after_blue);
    QCOMPARE(w->game().side_to_move(), 1);
    QCOMPARE(board()->last_move().from, 113);
    cmd("undoAction")->trigger();
    QCOMPARE(w->game().board(), start);
    QVERIFY(board()->last_move().empty());
    QVERIFY(!cmd("undoAction")->isEnabled() && cmd("redoAction")->isEnabled());
    QTest::keyClick(w.get(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(w->game().board(), after_blue);
    cmd("redoAction")->trigger();
    QCOMPARE(w->game().board(), after_red);
    QVERIFY(!cmd("redoAction")->isEnabled());
    cmd("undoAction")->trigger();
    move(9, dests_of(*w, 9).cells[0]);
    QCOMPARE(w->game().ply(), 2);
    QVERIFY(!w->game().can_redo() && !cmd("redoAction")->isEnabled());
  }

  // Blue's step into the last hole of Red's triangle ends the game: the
  // result shows on the board and in the status bar at once, moves are
  // refused, Undo reopens the game and Redo ends it again.
  void resultAnnouncedAndMovesRefused() {
    two_people();
    set_up_blue_finishing();
    QVERIFY(board()->message().isEmpty());
    const QImage open_screen = board()->grab().toImage();
    move(19, 10);
    QCOMPARE(w->game().result(), Result::Blue);
    QCOMPARE(board()->message(), QStringLiteral("蓝方胜"));
    QCOMPARE(panel_text(*w, BEST_PANEL), QStringLiteral("蓝方胜"));
    QCOMPARE(panel_text(*w, TURN_PANEL), QString::fromUtf8(GAME_OVER_TEXT));
    // The message is drawn over the picture in the middle of the board.
    const QPoint middle = board()->cell_centre(61);
    QTRY_VERIFY_WITH_TIMEOUT(board()->grab().toImage().pixelColor(middle) != board()->picture().pixelColor(middle),
                             5000);
    QVERIFY(open_screen.pixelColor(middle) == board()->picture().pixelColor(middle));
    // Nothing moves: no selection, no pass; blinking stops.
    const Board final_board = w->game().board();
    click(1);
    click(114);
    QCOMPARE(board()->selected(), 0);
    QVERIFY(!cmd("passAction")->isEnabled());
    pass_turn(cmd("passAction"));
    QCOMPARE(w->game().board(), final_board);
    QCOMPARE(w->game().ply(), 4);
    board()->blink();
    QVERIFY(board()->rings().empty());
    // Undo reopens the game.
    cmd("undoAction")->trigger();
    QVERIFY(!w->game().over());
    QVERIFY(board()->message().isEmpty());
    QCOMPARE(panel_text(*w, BEST_PANEL), QString());
    QCOMPARE(panel_text(*w, TURN_PANEL), QStringLiteral("蓝方走棋"));
    QVERIFY(cmd("passAction")->isEnabled());
    cmd("redoAction")->trigger();
    QCOMPARE(w->game().result(), Result::Blue);
    QCOMPARE(board()->message(), QStringLiteral("蓝方胜"));
    // Edit mode may still move pieces after the end.
    toggle_edit_mode(cmd("editModeAction"));
    move(10, 61);
    QVERIFY(!w->game().over());
    QVERIFY(board()->message().isEmpty());
  }

  void resultTexts() {
    const std::pair<Result, const char*> cases[] = {{Result::None, ""},          {Result::Red, "红方胜"},
                                                    {Result::Blue, "蓝方胜"},    {Result::Team1, "红蓝队胜"},
                                                    {Result::Team2, "绿橙队胜"}, {Result::Draw, "和棋"}};
    for (auto [result, text] : cases) QCOMPARE(result_message(result), QString::fromUtf8(text));
    // Every player is named by its pieces' colour, apart from the others.
    QSet<QString> names;
    for (int p = 1; p <= 6; ++p) names.insert(player_name(p));
    QCOMPARE(names.size(), 6);
  }

  void exitCloses() {
    QVERIFY(w->isVisible());
    cmd("exitAction")->trigger();
    QVERIFY(!w->isVisible());
  }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
