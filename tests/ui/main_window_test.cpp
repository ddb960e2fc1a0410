// The main window under the offscreen platform: start-up state, commands,
// menus and tool bars, rotation, blink, and move entry through mouse events.
#include <QMenuBar>
#include <QtTest>
#include <memory>

#include "ui/main_window.h"

using namespace qingshi;
using namespace qingshi::ui;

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

std::vector<int> dests_of(const TA& w, int cell) {
  int8_t buf[128] = {};
  const Board& b = w.board();
  const LegalDestsFn fn = b[cell] < 3 ? w.jump_rule_in_force().legal_dests_12 : w.jump_rule_in_force().legal_dests_34;
  const int n = fn(b.data(), static_cast<int8_t>(cell), buf);
  return std::vector<int>(buf, buf + n);
}

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> folder;  // program and settings folder: no MORV.INI left behind
  std::unique_ptr<TA> w;

  void click(int cell, Qt::MouseButton button = Qt::LeftButton, QPoint offset = {}) {
    QTest::mouseClick(w->pb, button, {}, w->CellCentre(cell) + offset);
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
    QCOMPARE(w->side_to_move(), 2);
    QCOMPARE(w->computer_side(), 1);
    QCOMPARE(w->game_mode(), 1);
    QVERIFY(w->CompRed->isChecked());
    QVERIFY(!w->CompBlue->isChecked());
    QCOMPARE(w->board(), start_board(1));
    QCOMPARE(w->rotation_count(), 0);
    QCOMPARE(w->selected_cell(), 0);
    QCOMPARE(w->last_from(), 0);
    QCOMPARE(w->last_to(), 0);
    QCOMPARE(w->think_time(), 50u);
    QCOMPARE(w->ponder_state(), 0);
    QVERIFY(w->jump_rule_in_force().legal_dests_12 == legal_dests_far_12);
    QVERIFY(!w->miNearJump->isChecked());
    QVERIFY(!w->N13->isChecked());
    QVERIFY(!w->ShowBoardNb->isChecked());
    QVERIFY(!w->Action1->isChecked());
    QCOMPARE(w->windowTitle(), QStringLiteral("青石跳棋"));
    QVERIFY(w->program_folder().endsWith('/'));
    // Nothing is being searched: only StopThink is off.
    QVERIFY(!w->StopThink->isEnabled());
    QVERIFY(w->NewGame1->isEnabled() && w->ActPass->isEnabled() && w->CompRed->isEnabled());
    QVERIFY(w->Timer1->isActive() && w->Timer2->isActive() && w->Timer3->isActive());
    QCOMPARE(w->Timer1->interval(), 100);
    QCOMPARE(w->Timer2->interval(), 100);
    QCOMPARE(w->Timer3->interval(), 400);
  }

  void fixedSizeAndLayout() {
    QCOMPARE(w->pb->size(), QSize(499, 555));
    QCOMPARE(w->sb->height(), 20);
    QCOMPARE(w->CoolBar1->height(), 28);
    QCOMPARE(w->minimumSize(), w->maximumSize());
    const QSize before = w->size();
    w->resize(800, 800);
    QCOMPARE(w->size(), before);
    const Qt::WindowFlags f = w->windowFlags();
    QVERIFY(!(f & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(f & Qt::WindowMaximizeButtonHint));
    QVERIFY(f & Qt::WindowCloseButtonHint);
    QVERIFY(w->findChildren<QMenuBar*>().isEmpty());
    QCOMPARE(w->pb->cursor().shape(), Qt::PointingHandCursor);
  }

  void statusPanels() {
    StatusBar* sb = w->sb;
    QCOMPARE(sb->panelCount(), 6);
    const int widths[] = {40, 100, 40, 88, 40, 200};
    const char* texts[] = {"时.速", "", "当前", "", "最佳", ""};
    for (int i = 0; i < 6; ++i) {
      QCOMPARE(sb->panel(i).width, widths[i]);
      QCOMPARE(sb->panel(i).text, QString::fromUtf8(texts[i]));
      QCOMPARE(sb->panel(i).lowered, i % 2 == 1);
      QCOMPARE(sb->panel(i).alignment, i % 2 == 1 ? Qt::Alignment(Qt::AlignLeft) : Qt::AlignHCenter);
    }
    w->set_panel_text(3, "61-50");
    QCOMPARE(sb->panel(3).text, QStringLiteral("61-50"));
    const QRect last = sb->panelRect(5);
    QCOMPARE(last.left(), 308);
    QCOMPARE(last.left() + last.width() + 2, sb->width());  // the last panel reaches the edge
  }

  void commandTable_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<bool>("checkable");
    QTest::addColumn<bool>("visible");
    QTest::newRow("NewGame1") << "NewGame1" << "新游戏 (1v1)" << "重新开始游戏" << false << true;
    QTest::newRow("NewGame2") << "NewGame2" << "新游戏 (2v2)" << "重新开始2v2游戏" << false << false;
    QTest::newRow("CompRed") << "CompRed" << "电脑接管红方" << "计算机执红方" << true << true;
    QTest::newRow("CompBlue") << "CompBlue" << "电脑接管蓝方" << "计算机执蓝方" << true << true;
    QTest::newRow("StopThink") << "StopThink" << "停止思考立即出招" << "电脑停止思考立即出招" << false << true;
    QTest::newRow("ShowBoardNb") << "ShowBoardNb" << "显示棋盘坐标" << "显示棋盘坐标位置" << true << true;
    QTest::newRow("ActPass") << "ActPass" << "当前方Pass" << "当前方Pass一手" << false << true;
    QTest::newRow("Act60") << "Act60" << "棋盘逆时针旋转" << "棋盘逆时针旋转60度" << false << true;
    QTest::newRow("Action1") << "Action1" << "电脑利用对手时间思考(&B)" << "启用对手时间思考功能" << true << true;
  }
  void commandTable() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, hint);
    QFETCH(bool, checkable);
    QFETCH(bool, visible);
    auto* a = w->findChild<QAction*>(name);
    QVERIFY(a);
    QCOMPARE(a->text(), caption);
    QCOMPARE(a->toolTip(), hint);
    QCOMPARE(a->isCheckable(), checkable);
    QCOMPARE(a->isVisible(), visible);
    QVERIFY(!a->icon().isNull());
  }

  void iconsAreDistinct() {
    QSet<QByteArray> seen;
    for (const QIcon& icon : w->ImageList1) {
      const QImage img = icon.pixmap(16, 16).toImage();
      QCOMPARE(img.size(), QSize(16, 16));
      seen.insert(QByteArray(reinterpret_cast<const char*>(img.constBits()), int(img.sizeInBytes())));
    }
    QCOMPARE(seen.size(), ICON_COUNT);
  }

  void computerSideRadioGroup() {
    w->CompBlue->trigger();
    QVERIFY(w->CompBlue->isChecked());
    QVERIFY(!w->CompRed->isChecked());
    QCOMPARE(w->computer_side(), 2);
    w->CompBlue->trigger();  // both may be off: two people play
    QVERIFY(!w->CompBlue->isChecked() && !w->CompRed->isChecked());
    QCOMPARE(w->computer_side(), 0);
    w->CompRed->trigger();
    QCOMPARE(w->computer_side(), 1);
    QVERIFY(w->CompRed->isChecked() && !w->CompBlue->isChecked());
  }

  void menusInOrder() {
    QCOMPARE(action_names(w->G1->actions()),
             QStringList({"N1v11", "NewGame2", "-", "StopThink", "Pass1", "-", "X1"}));
    QCOMPARE(action_names(w->S1->actions()),
             QStringList({"CompRed", "CompBlue", "-", "N6", "-", "Action1", "miNearJump", "-", "N13"}));
    QCOMPARE(action_names(w->S2->actions()), QStringList({"ShowBoardNb", "Act60"}));
    QCOMPARE(action_names(w->H1->actions()), QStringList({"N16", "N17"}));
    QCOMPARE(w->N1v11->text(), QStringLiteral("新游戏(&N)"));
    QCOMPARE(w->Pass1->text(), QStringLiteral("当前方Pass一手"));
    QCOMPARE(w->X1->text(), QStringLiteral("退出(&X)"));
    QCOMPARE(w->N6->text(), QStringLiteral("设置电脑思考时间(&L)"));
    QCOMPARE(w->miNearJump->text(), QStringLiteral("使用传统的一子跳规则(&O)"));
    QCOMPARE(w->N13->text(), QStringLiteral("允许随意移动棋子(&E)"));
    QCOMPARE(w->N16->text(), QStringLiteral("帮助(&C)"));
    QCOMPARE(w->N17->text(), QStringLiteral("关于(&A)"));
    QVERIFY(w->miNearJump->isCheckable() && w->N13->isCheckable());
    QVERIFY(w->N1v11->isVisible());
  }

  void menuButtonsOpenTheirMenus() {
    const char* captions[] = {"&G游戏", "&O设置", "&V显示", "&H帮助"};
    QMenu* menus[] = {w->G1, w->S1, w->S2, w->H1};
    QCOMPARE(w->ToolBar3->actions().size(), 4);
    for (int i = 0; i < 4; ++i) {
      auto* b = w->ToolBar3->findChild<QToolButton*>(QStringLiteral("button_") + menus[i]->objectName());
      QVERIFY(b);
      QCOMPARE(b->text(), QString::fromUtf8(captions[i]));
      QCOMPARE(b->menu(), menus[i]);
      QCOMPARE(b->size(), QSize(43, 20));
      QCOMPARE(b->popupMode(), QToolButton::InstantPopup);
    }
  }

  void commandToolBarInOrder() {
    QCOMPARE(action_names(w->ToolBar4->actions()),
             QStringList({"NewGame1", "NewGame2", "CompRed", "CompBlue", "Action1", "-", "Act60", "ShowBoardNb", "-",
                          "ActPass", "StopThink"}));
    const char* names[] = {"sbNewGame", "tbPlayRed", "tbPlayBlue", "sbBackThink", "ToolButton15",
                           "ToolButton16", "ToolButton17", "ToolButton18"};
    for (const char* n : names) {
      auto* b = w->ToolBar4->findChild<QToolButton*>(n);
      QVERIFY2(b, n);
      QVERIFY(b->isVisible());
      QCOMPARE(b->size(), QSize(25, 24));
      QCOMPARE(b->toolTip(), b->defaultAction()->toolTip());
    }
    auto* hidden = w->ToolBar4->findChild<QToolButton*>("sbNewGame22");
    QVERIFY(hidden && !hidden->isVisible());
    QVERIFY(w->ToolBar4->findChild<QToolButton*>("tbPlayRed")->isCheckable());
  }

  void rotation() {
    QCOMPARE(w->CellCentre(1), QPoint(249, 35));
    const QColor green_hole = w->picture().pixelColor(40, 156);
    w->Act60->trigger();
    QCOMPARE(w->rotation_count(), 5);
    QCOMPARE(w->CellCentre(1), QPoint(40, 156));
    QCOMPARE(w->CellCentre(23), QPoint(249, 35));
    // Cell 1's orange piece is now drawn where the green hole 11 was.
    const QColor piece = w->picture().pixelColor(43, 159);
    QVERIFY(piece != green_hole);
    QVERIFY2(piece.red() > 150 && piece.blue() < 80, qPrintable(piece.name()));
    const int expected[] = {4, 3, 2, 1, 0};
    for (int k : expected) {
      QCOMPARE(w->CellCentre(61), QPoint(249, 277));
      w->Act60->trigger();
      QCOMPARE(w->rotation_count(), k);
    }
    QCOMPARE(w->CellCentre(1), QPoint(249, 35));
    QCOMPARE(w->CellCentre(11), QPoint(40, 156));
  }

  void turnPassing_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QList<int>>("order");
    QTest::newRow("1v1") << 1 << QList<int>{2, 1, 2};
    QTest::newRow("2v2") << 2 << QList<int>{2, 4, 1, 3, 2};
  }
  void turnPassing() {
    QFETCH(int, mode);
    QFETCH(QList<int>, order);
    (mode == 2 ? w->NewGame2 : w->NewGame1)->trigger();
    QCOMPARE(w->game_mode(), mode);
    QCOMPARE(piece_count(w->board()), mode == 2 ? 40 : 20);
    for (int k = 0; k < order.size(); ++k) {
      QCOMPARE(w->side_to_move(), order[k]);
      w->ActPass->trigger();
    }
  }

  void selectAndMove() {
    click(113);
    QCOMPARE(w->selected_cell(), 113);
    QCOMPARE(w->picture().pixelColor(w->CellCentre(113)), QColor(255, 255, 255));
    const auto dests = dests_of(*w, 113);
    QVERIFY(!dests.empty());
    const int to = dests.front();
    click(to);
    QCOMPARE(int(w->board()[to]), 2);
    QCOMPARE(int(w->board()[113]), 0);
    QCOMPARE(w->last_from(), 113);
    QCOMPARE(w->last_to(), to);
    QCOMPARE(w->side_to_move(), 1);
    QCOMPARE(w->selected_cell(), 0);
    // The green dot shows in the emptied hole.
    const QColor dot = w->picture().pixelColor(w->CellCentre(113));
    QCOMPARE(dot.red(), 0);
    QCOMPARE(dot.blue(), 0);
    QVERIFY(dot.green() > 0);
  }

  void clicksThatChangeNothing() {
    const Board start = w->board();
    click(61);  // empty hole, nothing selected
    QCOMPARE(w->selected_cell(), 0);
    click(1);  // the other side's piece
    QCOMPARE(w->selected_cell(), 0);
    click(113, Qt::RightButton);
    QCOMPARE(w->selected_cell(), 0);
    click(113);
    click(61);  // not a destination
    QCOMPARE(w->selected_cell(), 113);
    click(5);  // a piece of the other side
    QCOMPARE(w->selected_cell(), 113);
    click(61, Qt::RightButton);
    QCOMPARE(w->selected_cell(), 113);
    QCOMPARE(w->board(), start);
    QCOMPARE(w->side_to_move(), 2);
    QCOMPARE(w->last_from(), 0);
  }

  void selectionMovesToAnotherOwnPiece() {
    click(113);
    click(113);
    QCOMPARE(w->selected_cell(), 113);
    click(117);
    QCOMPARE(w->selected_cell(), 117);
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
    QCOMPARE(w->selected_cell(), hits ? 119 : 0);
  }

  void clicksIgnoredWhileComputerSearches() {
    w->Timer1->stop();
    click(113);
    QCOMPARE(w->selected_cell(), 0);
    w->Timer1->start();
    click(113);
    QCOMPARE(w->selected_cell(), 113);
  }

  // After a pass the selected piece may still move; the turn then passes
  // from its owner, so the side that received the pass stays to move.
  void passKeepsSelection() {
    click(113);
    w->ActPass->trigger();
    QCOMPARE(w->side_to_move(), 1);
    QCOMPARE(w->selected_cell(), 113);
    const int to = dests_of(*w, 113).front();
    click(to);
    QCOMPARE(int(w->board()[to]), 2);
    QCOMPARE(w->side_to_move(), 1);
    QCOMPARE(w->selected_cell(), 0);
  }

  void editModeMovesAnywhere() {
    w->N13->setChecked(true);
    click(1);  // the opponent's piece may be picked up
    QCOMPARE(w->selected_cell(), 1);
    click(121);  // clicking a piece selects it rather than moving onto it
    QCOMPARE(w->selected_cell(), 121);
    click(1);
    const auto dests = dests_of(*w, 1);
    QVERIFY(std::find(dests.begin(), dests.end(), 61) == dests.end());
    click(61);  // far away, against the rules
    QCOMPARE(int(w->board()[61]), 1);
    QCOMPARE(int(w->board()[1]), 0);
    QCOMPARE(w->last_from(), 1);
    QCOMPARE(w->last_to(), 61);
    QCOMPARE(w->side_to_move(), 2);  // passed from Red, the owner, back to Blue
    click(121);
    click(60);
    QCOMPARE(int(w->board()[60]), 2);
    QCOMPARE(w->side_to_move(), 1);
  }

  void nearJumpRule() {
    w->miNearJump->trigger();
    QVERIFY(w->miNearJump->isChecked());
    QVERIFY(w->jump_rule_in_force().legal_dests_12 == legal_dests_near_12);
    QVERIFY(w->jump_rule_in_force().legal_dests_34 == legal_dests_near_34);
    w->NewGame1->trigger();  // the rule follows the check mark at a new game
    QVERIFY(w->jump_rule_in_force().legal_dests_12 == legal_dests_near_12);
    w->miNearJump->trigger();
    QVERIFY(w->jump_rule_in_force().legal_dests_12 == legal_dests_far_12);
  }

  void newGameResetsEverything() {
    click(113);
    click(dests_of(*w, 113).front());
    click(5);
    w->CompBlue->trigger();
    w->Act60->trigger();
    w->set_hint_move({10, 20});
    QCOMPARE(w->computer_side(), 2);
    w->N1v11->trigger();  // the menu item runs NewGame1
    QCOMPARE(w->board(), start_board(1));
    QCOMPARE(w->side_to_move(), 2);
    QCOMPARE(w->computer_side(), 1);
    QVERIFY(w->CompRed->isChecked() && !w->CompBlue->isChecked());
    QCOMPARE(w->selected_cell(), 0);
    QCOMPARE(w->last_from(), 0);
    QCOMPARE(w->last_to(), 0);
    QCOMPARE(w->ponder_state(), 0);
    QCOMPARE(w->rotation_count(), 5);  // the turn of the picture is kept
    QCOMPARE(w->game_mode(), 1);
    // No marker left: the hole of cell 10's hint is its plain colour again.
    QCOMPARE(w->picture().pixelColor(w->CellCentre(20) + QPoint(0, 6)).green(),
             QColor(win_colour(zone_colour[5])).green() * 3 / 4);
  }

  void showBoardNumbersRepaints() {
    const QImage before = w->picture();
    w->ShowBoardNb->trigger();
    QVERIFY(w->picture() != before);
    w->ShowBoardNb->trigger();
    QCOMPARE(w->picture(), before);
  }

  // The rings are drawn over the cached picture; a pass leaves the previous
  // side's rings on the screen until the next repaint.
  void blink() {
    const QImage picture = w->picture();
    w->Timer3Timer();
    QVERIFY(w->blink_toggle());
    QCOMPARE(int(w->rings().size()), 10);
    QCOMPARE(w->rings().front().colour, 0xF07000u | 0x777777u);
    QCOMPARE(w->picture(), picture);  // no re-render for a blink
    const QPoint ring = w->CellCentre(121) + QPoint(0, 17);
    QTRY_COMPARE_WITH_TIMEOUT(w->pb->grab().toImage().pixelColor(ring), win_colour(0xF77777), 5000);
    w->Timer3Timer();
    QCOMPARE(w->rings().front().colour, 0xF07000u);
    w->ActPass->trigger();
    w->Timer3Timer();
    QCOMPARE(int(w->rings().size()), 20);
    w->Act60->trigger();
    QVERIFY(w->rings().empty());
  }

  void exitCloses() {
    QVERIFY(w->isVisible());
    w->X1->trigger();
    QVERIFY(!w->isVisible());
  }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
