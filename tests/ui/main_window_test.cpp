// The main window under the offscreen platform, with people on both sides
// or before the computer's turn: start-up state, commands, menus and tool
// bars, rotation, blink, move entry through mouse events, results, undo and
// redo.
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

DestList dests_of(const TA& w, int cell) { return legal_dests(w.game().rule(), w.game().board(), cell); }

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> folder;  // program and settings folder: no MORV.INI left behind
  std::unique_ptr<TA> w;

  BoardWidget* board() const { return board_widget(*w); }
  QAction* cmd(const char* name) const { return command(*w, name); }
  void click(int cell, Qt::MouseButton button = Qt::LeftButton, QPoint offset = {}) {
    test::click(*w, cell, button, offset);
  }
  // Two clicks: pick up the piece on `from`, put it on `to`.
  void move(int from, int to) {
    click(from);
    click(to);
  }
  // Two people play: neither computer side is checked.
  void two_people() {
    cmd("CompRed")->trigger();
    QCOMPARE(w->computer_side(), COMPUTER_NONE);
  }
  // A position where Blue finishes with the step 19 -> 10, set up in edit
  // mode by free moves: Red's piece on 10 leaves for 50, a Blue piece goes
  // to 19, Red's 50 goes to 51 so that Blue is to move. Red's triangle is
  // then full but for hole 10.
  void set_up_blue_finishing() {
    cmd("N13")->trigger();
    move(10, 50);
    move(113, 19);
    move(50, 51);
    cmd("N13")->trigger();
    QCOMPARE(w->game().side_to_move(), 2);
    QCOMPARE(int(w->game().board()[19]), 2);
    QCOMPARE(w->game().ply(), 3);
  }

 private slots:
  void init() {
    folder = std::make_unique<QTemporaryDir>();
    w = std::make_unique<TA>(nullptr, folder->path() + "/", folder->path() + "/config/");
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
  }
  void cleanup() {
    w.reset();
    folder.reset();
  }

  void startUpState() {
    const Game& g = w->game();
    QCOMPARE(g.side_to_move(), 2);
    QCOMPARE(w->computer_side(), COMPUTER_RED);
    QCOMPARE(g.mode(), MODE_1V1);
    QVERIFY(cmd("CompRed")->isChecked());
    QVERIFY(!cmd("CompBlue")->isChecked() && !cmd("CompBoth")->isChecked());
    QCOMPARE(g.board(), start_board(1));
    QCOMPARE(g.ply(), 0);
    QCOMPARE(board()->rotation(), 0);
    QCOMPARE(board()->selected(), 0);
    QVERIFY(board()->last_move().empty());
    QCOMPARE(w->think_time(), 50u);
    QCOMPARE(w->ponder_state(), 0);
    QVERIFY(!g.near_jump());
    QVERIFY(!cmd("miNearJump")->isChecked());
    QVERIFY(!cmd("N13")->isChecked());
    QVERIFY(!cmd("ShowBoardNb")->isChecked());
    QVERIFY(!cmd("Action1")->isChecked());
    QCOMPARE(w->windowTitle(), QStringLiteral("青石跳棋"));
    QCOMPARE(w->objectName(), QStringLiteral("A"));
    QVERIFY(w->program_folder().endsWith('/'));
    // Nothing is being searched: StopThink is off, and so are Undo and Redo
    // with nothing to take back.
    QVERIFY(!w->search().running() && !w->computer_thinking());
    QVERIFY(!cmd("StopThink")->isEnabled());
    QVERIFY(!cmd("ActUndo")->isEnabled() && !cmd("ActRedo")->isEnabled());
    QVERIFY(cmd("NewGame1")->isEnabled() && cmd("ActPass")->isEnabled() && cmd("CompRed")->isEnabled());
    // The blink is the one timer: turns follow events, nothing polls.
    auto* blink = child<QTimer>(*w, "Timer3");
    QVERIFY(blink->isActive());
    QCOMPARE(blink->interval(), 400);
    for (QTimer* t : w->findChildren<QTimer*>()) QCOMPARE(t, blink);
    QCOMPARE(panel_text(*w, TURN_PANEL), QStringLiteral("蓝方走棋"));
    QVERIFY(board()->message().isEmpty());
  }

  // The window opens at 499 x 603 with the board at 499 x 555; it may be
  // minimised, maximised and resized, and stays so.
  void initialSizeAndLayout() {
    QCOMPARE(w->size(), QSize(499, 603));
    QCOMPARE(board()->size(), QSize(499, 555));
    QCOMPARE(status_bar(*w)->height(), 20);
    QCOMPARE(child<QWidget>(*w, "CoolBar1")->height(), 28);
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
    QCOMPARE(child<QWidget>(*w, "CoolBar1")->height(), 28);
    QCOMPARE(double(BoardScale(box.width(), box.height()).s), s);
    QCOMPARE(board()->CellCentre(61), QPoint(box.width() / 2, box.height() / 2));
    const QPoint top = board()->CellCentre(1), bottom = board()->CellCentre(121);
    QVERIFY(qAbs((bottom.y() - top.y()) - 8.0 / 9.2 * s) <= 1.0);
    QCOMPARE(top.x(), box.width() / 2);
    // The picture is drawn at the new size (on the next paint at the latest).
    board()->repaint();
    QCOMPARE(board()->picture().size(), box);
    const QImage pic = board()->picture();
    const QColor zone = win_colour(zone_colour[size_t(cell_zone[61])]);
    QCOMPARE(pic.pixelColor(board()->CellCentre(61)),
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
    QTest::newRow("NewGame1") << "NewGame1" << "新游戏 (1v1)" << "重新开始游戏" << false << true << QKeySequence();
    QTest::newRow("NewGame2") << "NewGame2" << "新游戏 (2v2)" << "重新开始2v2游戏" << false << true << QKeySequence();
    QTest::newRow("CompRed") << "CompRed" << "电脑接管红方" << "计算机执红方" << true << true << QKeySequence();
    QTest::newRow("CompBlue") << "CompBlue" << "电脑接管蓝方" << "计算机执蓝方" << true << true << QKeySequence();
    QTest::newRow("CompBoth") << "CompBoth" << "电脑对弈" << "电脑执双方对弈" << true << false << QKeySequence();
    QTest::newRow("StopThink") << "StopThink" << "停止思考立即出招" << "电脑停止思考立即出招" << false << true
                               << QKeySequence(Qt::Key_Space);
    QTest::newRow("ShowBoardNb") << "ShowBoardNb" << "显示棋盘坐标" << "显示棋盘坐标位置" << true << true
                                 << QKeySequence(Qt::Key_N);
    QTest::newRow("ActPass") << "ActPass" << "当前方Pass" << "当前方Pass一手" << false << true << QKeySequence();
    QTest::newRow("Act60") << "Act60" << "棋盘逆时针旋转" << "棋盘逆时针旋转60度" << false << true
                           << QKeySequence(Qt::Key_R);
    QTest::newRow("Action1") << "Action1" << "电脑利用对手时间思考(&B)" << "启用对手时间思考功能" << true << true
                             << QKeySequence();
    QTest::newRow("ActUndo") << "ActUndo" << "悔棋" << "悔棋：收回上一步" << false << true
                             << QKeySequence(Qt::CTRL | Qt::Key_Z);
    QTest::newRow("ActRedo") << "ActRedo" << "还原" << "还原：重走收回的一步" << false << true
                             << QKeySequence(Qt::CTRL | Qt::Key_Y);
    QTest::newRow("ActOpen") << "ActOpen" << "打开棋局" << "打开保存的棋局" << false << false
                             << QKeySequence(Qt::CTRL | Qt::Key_O);
    QTest::newRow("ActSave") << "ActSave" << "保存棋局" << "把棋局保存到文件" << false << false
                             << QKeySequence(Qt::CTRL | Qt::Key_S);
    QTest::newRow("ActCopyPosition") << "ActCopyPosition" << "复制局面" << "把当前局面复制为文字" << false << false
                                     << QKeySequence(Qt::CTRL | Qt::Key_C);
    QTest::newRow("ActPastePosition") << "ActPastePosition" << "粘贴局面" << "从复制的局面文字开始对局" << false
                                      << false << QKeySequence(Qt::CTRL | Qt::Key_V);
    QTest::newRow("ActHint") << "ActHint" << "提示" << "电脑为你提示一步棋" << false << false << QKeySequence(Qt::Key_H);
    QTest::newRow("ActMoveList") << "ActMoveList" << "棋谱" << "在棋盘旁显示棋谱" << true << false << QKeySequence();
    QTest::newRow("ActAnimate") << "ActAnimate" << "走子动画" << "棋子沿路径逐跳移动" << true << false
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

  // CompRed, CompBlue and CompBoth check one at a time; all may be off.
  void computerSideRadioGroup() {
    QAction* red = cmd("CompRed");
    QAction* blue = cmd("CompBlue");
    QAction* both = cmd("CompBoth");
    auto marks = [&] { return QList<bool>{red->isChecked(), blue->isChecked(), both->isChecked()}; };
    red->trigger();
    QCOMPARE(marks(), QList<bool>({false, false, false}));
    cmd("ActPass")->trigger();  // Red to move: the computer on Blue does not move yet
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

  void menusInOrder() {
    auto menu = [&](const char* name) { return child<QMenu>(*w, name); };
    QCOMPARE(action_names(menu("G1")->actions()),
             QStringList({"N1v11", "NewGame2", "-", "ActOpen", "ActSave", "-", "ActCopyPosition", "ActPastePosition",
                          "-", "ActUndo", "ActRedo", "-", "StopThink", "Pass1", "ActHint", "-", "X1"}));
    QCOMPARE(action_names(menu("S1")->actions()),
             QStringList({"CompRed", "CompBlue", "CompBoth", "-", "miLevel", "N6", "-", "Action1", "miNearJump", "-",
                          "N13", "-", "miLanguage"}));
    QCOMPARE(action_names(menu("LevelMenu")->actions()),
             QStringList({"Level1", "Level2", "Level3", "Level4", "Level5", "-", "LevelCustom"}));
    QCOMPARE(action_names(menu("S2")->actions()),
             QStringList({"ShowBoardNb", "Act60", "-", "ActMoveList", "ActAnimate"}));
    QCOMPARE(action_names(menu("H1")->actions()), QStringList({"N16", "N17"}));
    const std::pair<const char*, const char*> captions[] = {
        {"N1v11", "新游戏(&N)"},   {"Pass1", "当前方Pass一手"},           {"X1", "退出(&X)"},
        {"N6", "设置电脑思考时间(&L)"}, {"miNearJump", "使用传统的一子跳规则(&O)"}, {"N13", "允许随意移动棋子(&E)"},
        {"N16", "帮助(&C)"},       {"N17", "关于(&A)"}};
    for (auto [name, caption] : captions) QCOMPARE(cmd(name)->text(), QString::fromUtf8(caption));
    QVERIFY(cmd("miNearJump")->isCheckable() && cmd("N13")->isCheckable());
    QVERIFY(cmd("N1v11")->isVisible() && cmd("NewGame2")->isVisible());
  }

  void menuButtonsOpenTheirMenus() {
    const char* captions[] = {"&G游戏", "&O设置", "&V显示", "&H帮助"};
    const char* menus[] = {"G1", "S1", "S2", "H1"};
    auto* bar = child<QToolBar>(*w, "ToolBar3");
    QCOMPARE(bar->actions().size(), 4);
    for (int i = 0; i < 4; ++i) {
      auto* b = bar->findChild<QToolButton*>(QStringLiteral("button_") + menus[i]);
      QVERIFY(b);
      QCOMPARE(b->text(), QString::fromUtf8(captions[i]));
      QCOMPARE(b->menu(), child<QMenu>(*w, menus[i]));
      QCOMPARE(b->size(), QSize(43, 20));
      QCOMPARE(b->popupMode(), QToolButton::InstantPopup);
    }
  }

  // Every command button is on the bar, none pushed into an overflow menu.
  void commandToolBarInOrder() {
    auto* bar = child<QToolBar>(*w, "ToolBar4");
    QCOMPARE(action_names(bar->actions()),
             QStringList({"NewGame1", "NewGame2", "CompRed", "CompBlue", "Action1", "-", "Act60", "ShowBoardNb", "-",
                          "ActUndo", "ActRedo", "ActPass", "StopThink"}));
    const char* names[] = {"sbNewGame",    "sbNewGame22",  "tbPlayRed", "tbPlayBlue", "sbBackThink", "ToolButton15",
                           "ToolButton16", "tbUndo",       "tbRedo",    "ToolButton17", "ToolButton18"};
    for (const char* n : names) {
      auto* b = bar->findChild<QToolButton*>(n);
      QVERIFY2(b, n);
      QVERIFY2(b->isVisible(), n);
      QCOMPARE(b->size(), QSize(25, 24));
      QVERIFY2(b->geometry().right() < bar->width(), n);
      QCOMPARE(b->toolTip(), b->defaultAction()->toolTip());
    }
    QVERIFY(bar->findChild<QToolButton*>("tbPlayRed")->isCheckable());
  }

  void rotation() {
    QCOMPARE(board()->CellCentre(1), QPoint(249, 35));
    const QColor green_hole = board()->picture().pixelColor(40, 156);
    cmd("Act60")->trigger();
    QCOMPARE(board()->rotation(), 5);
    QCOMPARE(board()->CellCentre(1), QPoint(40, 156));
    QCOMPARE(board()->CellCentre(23), QPoint(249, 35));
    // Cell 1's orange piece is now drawn where the green hole 11 was.
    const QColor piece = board()->picture().pixelColor(43, 159);
    QVERIFY(piece != green_hole);
    QVERIFY2(piece.red() > 150 && piece.blue() < 80, qPrintable(piece.name()));
    const int expected[] = {4, 3, 2, 1, 0};
    for (int k : expected) {
      QCOMPARE(board()->CellCentre(61), QPoint(249, 277));
      cmd("Act60")->trigger();
      QCOMPARE(board()->rotation(), k);
    }
    QCOMPARE(board()->CellCentre(1), QPoint(249, 35));
    QCOMPARE(board()->CellCentre(11), QPoint(40, 156));
  }

  // Passes go round in turn order; the status bar names the side to move.
  void turnPassing_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QList<int>>("order");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("1v1") << 1 << QList<int>{2, 1, 2} << QStringList{"蓝方走棋", "红方走棋", "蓝方走棋"};
    QTest::newRow("2v2") << 2 << QList<int>{2, 4, 1, 3, 2}
                         << QStringList{"蓝方走棋", "朱方走棋", "红方走棋", "绿方走棋", "蓝方走棋"};
  }
  void turnPassing() {
    QFETCH(int, mode);
    QFETCH(QList<int>, order);
    QFETCH(QStringList, names);
    two_people();
    cmd(mode == 2 ? "NewGame2" : "NewGame1")->trigger();
    two_people();  // a new game hands Red (team 2 in 2v2) to the computer again
    QCOMPARE(w->game().mode(), mode);
    QCOMPARE(piece_count(w->game().board()), mode == 2 ? 40 : 20);
    for (int k = 0; k < order.size(); ++k) {
      QCOMPARE(w->game().side_to_move(), order[k]);
      QCOMPARE(panel_text(*w, TURN_PANEL), names[k]);
      cmd("ActPass")->trigger();
    }
    QCOMPARE(w->game().ply(), order.size());
  }

  void selectAndMove() {
    click(113);
    QCOMPARE(board()->selected(), 113);
    QCOMPARE(board()->picture().pixelColor(board()->CellCentre(113)), QColor(255, 255, 255));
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
    const QColor dot = board()->picture().pixelColor(board()->CellCentre(113));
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
    cmd("ActPass")->trigger();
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
    cmd("N13")->trigger();
    QVERIFY(cmd("N13")->isChecked());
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
    cmd("miNearJump")->trigger();
    QVERIFY(cmd("miNearJump")->isChecked());
    QVERIFY(w->game().near_jump());
    QVERIFY(w->game().rule().legal_dests_12 == legal_dests_near_12);
    QVERIFY(w->engine().near_jump());
    cmd("NewGame1")->trigger();  // the rule follows the check mark at a new game
    QVERIFY(w->game().near_jump());
    cmd("miNearJump")->trigger();
    QVERIFY(w->game().rule().legal_dests_12 == legal_dests_far_12);
    QVERIFY(!w->engine().near_jump());
  }

  // The history starts afresh under a new rule: nothing to undo.
  void ruleChangeStartsAFreshHistory() {
    two_people();
    move(113, dests_of(*w, 113).cells[0]);
    QVERIFY(cmd("ActUndo")->isEnabled());
    const Board position = w->game().board();
    cmd("miNearJump")->trigger();
    QCOMPARE(w->game().ply(), 0);
    QCOMPARE(w->game().board(), position);
    QCOMPARE(w->game().side_to_move(), 1);
    QVERIFY(!cmd("ActUndo")->isEnabled());
  }

  void newGameResetsEverything() {
    two_people();
    move(113, dests_of(*w, 113).cells[0]);
    click(5);
    cmd("CompBlue")->trigger();  // Red to move: the computer on Blue waits
    cmd("Act60")->trigger();
    board()->set_hint({10, 20});
    board()->refresh();
    status_bar(*w)->setPanelText(SPEED_PANEL, "1.2s 345k/s");
    status_bar(*w)->setPanelText(BEST_PANEL, "61=>50 [5] 12");
    cmd("N1v11")->trigger();  // the menu item runs NewGame1
    QCOMPARE(w->game().board(), start_board(1));
    QCOMPARE(w->game().side_to_move(), 2);
    QCOMPARE(w->game().ply(), 0);
    QCOMPARE(w->computer_side(), COMPUTER_RED);
    QVERIFY(cmd("CompRed")->isChecked() && !cmd("CompBlue")->isChecked());
    QCOMPARE(board()->selected(), 0);
    QVERIFY(board()->last_move().empty());
    QCOMPARE(board()->hint().from, 0);
    QCOMPARE(w->ponder_state(), 0);
    QCOMPARE(board()->rotation(), 5);  // the turn of the picture is kept
    QCOMPARE(w->game().mode(), MODE_1V1);
    // The panels of the last search are cleared.
    QCOMPARE(panel_text(*w, SPEED_PANEL), QString());
    QCOMPARE(panel_text(*w, BEST_PANEL), QString());
    QCOMPARE(panel_text(*w, TURN_PANEL), QStringLiteral("蓝方走棋"));
    // No marker left: the hole of cell 10's hint is its plain colour again.
    QCOMPARE(board()->picture().pixelColor(board()->CellCentre(20) + QPoint(0, 6)).green(),
             QColor(win_colour(zone_colour[5])).green() * 3 / 4);
  }

  void showBoardNumbersRepaints() {
    const QImage before = board()->picture();
    cmd("ShowBoardNb")->trigger();
    QVERIFY(board()->show_numbers());
    QVERIFY(board()->picture() != before);
    cmd("ShowBoardNb")->trigger();
    QCOMPARE(board()->picture(), before);
  }

  // The rings are drawn over the cached picture; a pass leaves the previous
  // side's rings on the screen until the next repaint.
  void blink() {
    two_people();
    // The test blinks by hand: the real timer stops, and a tick it may have
    // given already is undone by a repaint and a second step.
    child<QTimer>(*w, "Timer3")->stop();
    if (board()->blink_toggle()) board()->blink();
    board()->refresh();
    QVERIFY(!board()->blink_toggle() && board()->rings().empty());
    const QImage picture = board()->picture();
    board()->blink();
    QVERIFY(board()->blink_toggle());
    QCOMPARE(int(board()->rings().size()), 10);
    QCOMPARE(board()->rings().front().colour, 0xF07000u | 0x777777u);
    QCOMPARE(board()->picture(), picture);  // no re-render for a blink
    const QPoint ring = board()->CellCentre(121) + QPoint(0, 17);
    QTRY_COMPARE_WITH_TIMEOUT(board()->grab().toImage().pixelColor(ring), win_colour(0xF77777), 5000);
    board()->blink();
    QCOMPARE(board()->rings().front().colour, 0xF07000u);
    cmd("ActPass")->trigger();
    board()->blink();
    QCOMPARE(int(board()->rings().size()), 20);
    cmd("Act60")->trigger();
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
    QVERIFY(cmd("ActUndo")->isEnabled() && !cmd("ActRedo")->isEnabled());
    QTest::keyClick(w.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(w->game().board(), after_blue);
    QCOMPARE(w->game().side_to_move(), 1);
    QCOMPARE(board()->last_move().from, 113);
    cmd("ActUndo")->trigger();
    QCOMPARE(w->game().board(), start);
    QVERIFY(board()->last_move().empty());
    QVERIFY(!cmd("ActUndo")->isEnabled() && cmd("ActRedo")->isEnabled());
    QTest::keyClick(w.get(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(w->game().board(), after_blue);
    cmd("ActRedo")->trigger();
    QCOMPARE(w->game().board(), after_red);
    QVERIFY(!cmd("ActRedo")->isEnabled());
    cmd("ActUndo")->trigger();
    move(9, dests_of(*w, 9).cells[0]);
    QCOMPARE(w->game().ply(), 2);
    QVERIFY(!w->game().can_redo() && !cmd("ActRedo")->isEnabled());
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
    const QPoint middle = board()->CellCentre(61);
    QTRY_VERIFY_WITH_TIMEOUT(board()->grab().toImage().pixelColor(middle) != board()->picture().pixelColor(middle),
                             5000);
    QVERIFY(open_screen.pixelColor(middle) == board()->picture().pixelColor(middle));
    // Nothing moves: no selection, no pass; blinking stops.
    const Board final_board = w->game().board();
    click(1);
    click(114);
    QCOMPARE(board()->selected(), 0);
    QVERIFY(!cmd("ActPass")->isEnabled());
    cmd("ActPass")->trigger();
    QCOMPARE(w->game().board(), final_board);
    QCOMPARE(w->game().ply(), 4);
    board()->blink();
    QVERIFY(board()->rings().empty());
    // Undo reopens the game.
    cmd("ActUndo")->trigger();
    QVERIFY(!w->game().over());
    QVERIFY(board()->message().isEmpty());
    QCOMPARE(panel_text(*w, BEST_PANEL), QString());
    QCOMPARE(panel_text(*w, TURN_PANEL), QStringLiteral("蓝方走棋"));
    QVERIFY(cmd("ActPass")->isEnabled());
    cmd("ActRedo")->trigger();
    QCOMPARE(w->game().result(), Result::Blue);
    QCOMPARE(board()->message(), QStringLiteral("蓝方胜"));
    // Edit mode may still move pieces after the end.
    cmd("N13")->trigger();
    move(10, 61);
    QVERIFY(!w->game().over());
    QVERIFY(board()->message().isEmpty());
  }

  void resultTexts() {
    const std::pair<Result, const char*> cases[] = {{Result::None, ""},           {Result::Red, "红方胜"},
                                                    {Result::Blue, "蓝方胜"},     {Result::Team1, "红蓝队胜"},
                                                    {Result::Team2, "绿朱队胜"}, {Result::Draw, "和棋"}};
    for (auto [result, text] : cases) QCOMPARE(result_message(result), QString::fromUtf8(text));
    // Players 3 and 4 are named by their pieces' colours, apart from 红方 and 蓝方.
    QSet<QString> names;
    for (int p = 1; p <= 4; ++p) names.insert(player_name(p));
    QCOMPARE(names.size(), 4);
  }

  void exitCloses() {
    QVERIFY(w->isVisible());
    cmd("X1")->trigger();
    QVERIFY(!w->isVisible());
  }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
