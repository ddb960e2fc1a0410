// The window as a desktop program, offscreen: the help window, the levels
// of the think time, the keyboard, where MORV.INI goes and what a failed
// save says, the icons painted per size, and the picture at the screen's
// device-pixel ratio (also run at QT_SCALE_FACTOR=2).
#include <QActionGroup>
#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>
#include <memory>

#include "ui/artwork.h"
#include "ui/help_window.h"
#include "ui/language.h"
#include "ui/search_runner.h"
#include "ui/think_time.h"
#include "window_driver.h"

using namespace qingshi;
using namespace qingshi::ui;
using namespace qingshi::ui::test;

namespace {

// True when every 2 x 2 block of `image` holds one colour: an enlargement.
bool all_blocks_uniform(const QImage& image) {
  for (int y = 0; y + 1 < image.height(); y += 2)
    for (int x = 0; x + 1 < image.width(); x += 2) {
      const QRgb c = image.pixel(x, y);
      if (image.pixel(x + 1, y) != c || image.pixel(x, y + 1) != c || image.pixel(x + 1, y + 1) != c) return false;
    }
  return true;
}

// Closes the modal box that comes up next and hands back its text.
void close_next_message(QObject* context, QString* text, QString* name) {
  QTimer::singleShot(0, context, [=] {
    if (auto* m = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      *text = m->text();
      *name = m->objectName();
      m->accept();
    }
  });
}

}  // namespace

class DesktopTest : public WindowFixture {
  Q_OBJECT

 public:
  DesktopTest() : WindowFixture("program/") {}

 private:
  void open_window(const QByteArray& settings = {}) { WindowFixture::open_window(settings, true); }

  QList<QAction*> levels() const {
    QList<QAction*> list;
    for (const ThinkLevel& level : THINK_LEVELS) list << cmd(level.name);
    return list << cmd("LevelCustom");
  }
  QString checked_level() const {
    QString name;
    for (QAction* a : levels())
      if (a->isChecked()) name += a->objectName();
    return name;
  }

 private slots:
  void initTestCase() {
    // No installed help: the program folder's readme.txt is the only one.
    static QTemporaryDir data;
    qputenv("XDG_DATA_HOME", (data.path() + "/home").toUtf8());
    qputenv("XDG_DATA_DIRS", (data.path() + "/system").toUtf8());
  }
  void init() { make_folders(); }
  void cleanup() { close_window(); }

  // --- Help ---------------------------------------------------------------

  // F1 and 帮助 show readme.txt in the program's own window, read as UTF-8.
  void helpWindowShowsTheFile() {
    const QByteArray text = "青石跳棋 使用说明\n\n  F1 帮助\n第二行: 123\n";
    write_file(program() + "readme.txt", text);
    open_window();
    QVERIFY(w->findChildren<HelpWindow*>().isEmpty());
    QTest::keyClick(w.get(), Qt::Key_F1);
    auto* help = child<HelpWindow>(*w, "HelpWindow");
    QVERIFY(help->isVisible());
    QVERIFY(!help->isModal());
    QCOMPARE(help->text()->toPlainText(), QString::fromUtf8(text));
    QCOMPARE(help->path(), program() + "readme.txt");
    QVERIFY(help->findChild<QTextBrowser*>("HelpText"));
    // Closed and asked again: the same window, with the file read anew.
    child<QPushButton>(*help, "HelpClose")->click();
    QVERIFY(!help->isVisible());
    write_file(program() + "readme.txt", "新的说明\n");
    cmd("helpAction")->trigger();
    QVERIFY(help->isVisible());
    QCOMPARE(help->text()->toPlainText(), QStringLiteral("新的说明\n"));
    QCOMPARE(w->findChildren<HelpWindow*>().size(), 1);
  }

  // No readme.txt: a message names the path where it was looked for.
  void missingHelpFileNamesThePath_data() {
    QTest::addColumn<bool>("folder_in_the_way");
    QTest::newRow("missing") << false;
    QTest::newRow("a folder of that name") << true;
  }
  void missingHelpFileNamesThePath() {
    QFETCH(bool, folder_in_the_way);
    if (folder_in_the_way) QVERIFY(QDir().mkpath(program() + "readme.txt"));
    open_window();
    QString text, name;
    close_next_message(this, &text, &name);
    cmd("helpAction")->trigger();
    QCOMPARE(name, QStringLiteral("HelpMissing"));
    QVERIFY2(text.contains(program() + "readme.txt"), qPrintable(text));
    QVERIFY2(text.startsWith(folder_in_the_way ? "无法读取帮助文件" : "找不到帮助文件"), qPrintable(text));
    for (HelpWindow* help : w->findChildren<HelpWindow*>()) QVERIFY(!help->isVisible());
  }

  // Installed (PREFIX/bin without a help file beside it), the help comes
  // from PREFIX/share/qingshi/ and MORV.INI goes to the configuration
  // folder, never into bin/.
  void installedLayout() {
    const QString prefix = folder->path() + "/prefix";
    QVERIFY(QDir().mkpath(prefix + "/bin") && QDir().mkpath(prefix + "/share/qingshi"));
    write_file(prefix + "/share/qingshi/readme.txt", "已安装的说明\n");
    w = std::make_unique<MainWindow>(nullptr, prefix + "/bin/", config());
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    cmd("helpAction")->trigger();
    auto* help = child<HelpWindow>(*w, "HelpWindow");
    QVERIFY(help->isVisible());
    QCOMPARE(help->text()->toPlainText(), QStringLiteral("已安装的说明\n"));
    cmd("Level2")->trigger();
    QVERIFY(read_text(config() + "MORV.INI").startsWith("SearchTimeInMs: 100\n"));
    QVERIFY(!QFileInfo::exists(prefix + "/bin/MORV.INI"));
    QCOMPARE(panel_text(*w, BEST_PANEL), QString());  // the configuration folder is the usual place
    w->close();
    w = std::make_unique<MainWindow>(nullptr, prefix + "/bin/", config());
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QCOMPARE(w->think_time(), 100u);
    QVERIFY(cmd("Level2")->isChecked());
  }

  // --- Levels -------------------------------------------------------------

  // Each level sets its think time and checks itself alone; choosing it
  // again keeps it checked; the time is saved at once.
  void levelsSetTheirTime_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<uint>("ms");
    QTest::addColumn<QString>("caption");
    QTest::newRow("新手") << "Level0" << 20u << "新手 (20 毫秒)";
    QTest::newRow("入门") << "Level1" << 20u << "入门 (20 毫秒)";
    QTest::newRow("初级") << "Level2" << 100u << "初级 (100 毫秒)";
    QTest::newRow("中级") << "Level3" << 500u << "中级 (500 毫秒)";
    QTest::newRow("高级") << "Level4" << 2000u << "高级 (2 秒)";
    QTest::newRow("大师") << "Level5" << 10000u << "大师 (10 秒)";
  }
  void levelsSetTheirTime() {
    QFETCH(QString, name);
    QFETCH(uint, ms);
    QFETCH(QString, caption);
    open_window();
    QCOMPARE(w->think_time(), 100u);
    QCOMPARE(checked_level(), QStringLiteral("Level2"));  // 初级, the default
    QAction* level = cmd(qPrintable(name));
    QCOMPARE(level->text(), caption);
    QVERIFY(level->isCheckable());
    level->trigger();
    QCOMPARE(w->think_time(), ms);
    QCOMPARE(checked_level(), name);
    level->trigger();
    QCOMPARE(checked_level(), name);
    QCOMPARE(w->think_time(), ms);
    QVERIFY(read_text(program() + "MORV.INI").startsWith(QStringLiteral("SearchTimeInMs: %1\n").arg(ms)));
  }

  // The check follows the think time read from MORV.INI; a stored time
  // outside 1..3600000 reads as the default.
  void levelCheckFollowsTheStoredTime_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<uint>("ms");
    QTest::addColumn<QString>("level");
    QTest::newRow("a level's time") << QByteArray("SearchTimeInMs: 500\n") << 500u << "Level3";
    QTest::newRow("the highest level") << QByteArray("SearchTimeInMs: 10000\n") << 10000u << "Level5";
    QTest::newRow("custom") << QByteArray("SearchTimeInMs: 1234\n") << 1234u << "LevelCustom";
    QTest::newRow("20 ms at full skill: 入门") << QByteArray("SearchTimeInMs: 20\n") << 20u << "Level1";
    QTest::newRow("20 ms at skill 0: 新手") << QByteArray("SearchTimeInMs: 20\nSkill: 0\n") << 20u << "Level0";
    QTest::newRow("a low skill at another time: custom")
        << QByteArray("SearchTimeInMs: 100\nSkill: 0\n") << 100u << "LevelCustom";
    QTest::newRow("zero: the default") << QByteArray("SearchTimeInMs: 0\n") << 100u << "Level2";
    QTest::newRow("negative: the default") << QByteArray("SearchTimeInMs: -5\n") << 100u << "Level2";
    QTest::newRow("above an hour: the default") << QByteArray("SearchTimeInMs: 3600001\n") << 100u << "Level2";
  }
  void levelCheckFollowsTheStoredTime() {
    QFETCH(QByteArray, stored);
    QFETCH(uint, ms);
    QFETCH(QString, level);
    open_window(stored);
    QCOMPARE(w->think_time(), ms);
    QCOMPARE(checked_level(), level);
  }

  // 自定义… opens the think-time box; a custom time there checks 自定义 and
  // shows on it.
  void customTimeChecksNoLevel() {
    open_window();
    cmd("Level4")->trigger();
    QCOMPARE(checked_level(), QStringLiteral("Level4"));
    QString seen;
    QTimer::singleShot(0, this, [&] {
      auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
      QVERIFY(box);
      seen = box->objectName() + " " + box->textValue();
      box->setTextValue("750");
      box->accept();
    });
    cmd("LevelCustom")->trigger();
    QCOMPARE(seen, QStringLiteral("ThinkTimeBox 2000"));
    QCOMPARE(w->think_time(), 750u);
    QCOMPARE(checked_level(), QStringLiteral("LevelCustom"));
    QCOMPARE(cmd("LevelCustom")->text(), QStringLiteral("自定义 (750 毫秒)…"));
    // 新手 is a level of its own at 入门's time: the skill tells them apart.
    cmd("Level0")->trigger();
    QCOMPARE(checked_level(), QStringLiteral("Level0"));
    QCOMPARE(cmd("LevelCustom")->text(), QStringLiteral("自定义…"));
    QCOMPARE(w->controller().skill(), 0);
    QVERIFY(read_text(program() + "MORV.INI").contains("Skill: 0\n"));
    cmd("Level1")->trigger();
    QCOMPARE(checked_level(), QStringLiteral("Level1"));
    QCOMPARE(w->controller().skill(), FULL_STRENGTH);
    QCOMPARE(child<QActionGroup>(*w, "LevelGroup")->exclusionPolicy(), QActionGroup::ExclusionPolicy::Exclusive);
  }

  // --- Keyboard -----------------------------------------------------------

  // Every key is on its command and shown in a menu beside it.
  void shortcutsShownInTheMenus_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<int>("standard");  // the platform's standard keys, also on the command
    QTest::addColumn<QString>("menu");
    using K = QKeySequence;
    QTest::newRow("help") << "helpAction" << K(Qt::Key_F1) << int(K::HelpContents) << "helpMenu";
    QTest::newRow("new game") << "newGameAction" << K(Qt::Key_F2) << int(K::New) << "gameMenu";
    QTest::newRow("undo") << "undoAction" << K(Qt::CTRL | Qt::Key_Z) << int(K::Undo) << "gameMenu";
    QTest::newRow("redo") << "redoAction" << K(Qt::CTRL | Qt::Key_Y) << int(K::Redo) << "gameMenu";
    QTest::newRow("stop") << "stopAction" << K(Qt::Key_Space) << int(K::UnknownKey) << "gameMenu";
    QTest::newRow("rotate") << "rotateAction" << K(Qt::Key_R) << int(K::UnknownKey) << "viewMenu";
    QTest::newRow("numbers") << "numbersAction" << K(Qt::Key_N) << int(K::UnknownKey) << "viewMenu";
    QTest::newRow("quit") << "exitAction" << K(Qt::CTRL | Qt::Key_Q) << int(K::Quit) << "gameMenu";
    QTest::newRow("open") << "openAction" << K(Qt::CTRL | Qt::Key_O) << int(K::Open) << "gameMenu";
    QTest::newRow("save") << "saveAction" << K(Qt::CTRL | Qt::Key_S) << int(K::Save) << "gameMenu";
    QTest::newRow("copy") << "copyPositionAction" << K(Qt::CTRL | Qt::Key_C) << int(K::Copy) << "gameMenu";
    QTest::newRow("paste") << "pastePositionAction" << K(Qt::CTRL | Qt::Key_V) << int(K::Paste) << "gameMenu";
  }
  void shortcutsShownInTheMenus() {
    QFETCH(QString, name);
    QFETCH(QKeySequence, keys);
    QFETCH(int, standard);
    QFETCH(QString, menu);
    open_window();
    QAction* a = cmd(qPrintable(name));
    QCOMPARE(a->shortcut(), keys);
    for (const QKeySequence& k : QKeySequence::keyBindings(QKeySequence::StandardKey(standard)))
      QVERIFY2(a->shortcuts().contains(k), qPrintable(k.toString()));
    QVERIFY(child<QMenu>(*w, qPrintable(menu))->actions().contains(a));
    QVERIFY(w->actions().contains(a));  // there is no menu bar: the window holds the keys
  }

  // Each key does its command on the window.
  void keysDoTheirCommands() {
    open_window();
    cmd("computerRedAction")->trigger();  // two people
    QTest::keyClick(w.get(), Qt::Key_R);
    QCOMPARE(board()->rotation(), 5);
    QTest::keyClick(w.get(), Qt::Key_N);
    QVERIFY(board()->show_numbers() && cmd("numbersAction")->isChecked());
    QTest::keyClick(w.get(), Qt::Key_N);
    QVERIFY(!board()->show_numbers());
    // A move, taken back and played again by keys; F2 and Enter start afresh.
    test::click(*w, 113);
    test::click(*w, legal_dests(w->game().rule(), w->game().board(), 113).cells[0]);
    QCOMPARE(w->game().ply(), 1);
    QTest::keyClick(w.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(w->game().ply(), 0);
    QTest::keyClick(w.get(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(w->game().ply(), 1);
    answer_new_game_dialog([](NewGameDialog*) {});  // Enter: the last choice, the default
    answer_replace_question([&] { QTest::keyClick(w.get(), Qt::Key_F2); });
    w->activateWindow();  // the window manager's part once a dialog closes
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QCOMPARE(w->game().ply(), 0);
    QCOMPARE(w->game().moves().size(), size_t(0));
    QCOMPARE(w->computer_side(), COMPUTER_RED);
    // Space with nothing to stop does nothing.
    const Board before = w->game().board();
    QTest::keyClick(w.get(), Qt::Key_Space);
    QCOMPARE(w->game().board(), before);
    QTest::keyClick(w.get(), Qt::Key_Q, Qt::ControlModifier);
    QVERIFY(!w->isVisible());
  }

  // Space makes the computer move at once from a think of an hour.
  void spaceStopsTheComputersThink() {
    open_window("SearchTimeInMs: 3600000\n");
    test::click(*w, 116);
    test::click(*w, 105);
    QVERIFY(w->computer_thinking());
    QTRY_VERIFY_WITH_TIMEOUT(w->search().running(), WAIT_MS);
    QTest::keyClick(w.get(), Qt::Key_Space);
    QTRY_VERIFY_WITH_TIMEOUT(!w->computer_thinking() && w->game().side_to_move() == 2, WAIT_MS);
    QCOMPARE(w->game().ply(), 2);
    QCOMPARE(int(w->game().moves().back().player), 1);
    QCOMPARE(w->game().moves().back().kind, MoveKind::Normal);
  }

  // A text field takes single keys as typing; the window's keys and the
  // board's clicks work again as soon as it has let the focus go.
  void singleKeysTypeInTextFields() {
    open_window();
    auto* field = new QLineEdit(w.get());
    field->setObjectName("field");
    field->show();
    field->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(field->hasFocus(), 5000);
    for (Qt::Key key : {Qt::Key_R, Qt::Key_N, Qt::Key_Space}) QTest::keyClick(field, key);
    QCOMPARE(field->text(), QStringLiteral("rn "));
    QCOMPARE(board()->rotation(), 0);
    QVERIFY(!board()->show_numbers());
    // Clicks on the board pick up pieces, and R still turns the board; a
    // click then lands on the cell under the pointer.
    field->clearFocus();
    test::click(*w, 113);
    QCOMPARE(board()->selected(), 113);
    QTest::keyClick(w.get(), Qt::Key_R);
    QCOMPARE(board()->rotation(), 5);
    QCOMPARE(board()->selected(), 113);
    test::click(*w, 117);
    QCOMPARE(board()->selected(), 117);
    QCOMPARE(board()->cell_at(board()->cell_centre(117)), 117);
  }

  // --- Settings -----------------------------------------------------------

  // Where a save went and why, or that it failed, shows in the best-line
  // panel (5) and the status bar's tooltip; a save as usual says nothing.
  void saveOutcomeInTheStatusBar_data() {
    QTest::addColumn<bool>("folder_in_the_way");
    QTest::addColumn<bool>("config_blocked");
    QTest::addColumn<QString>("starts");
    QTest::addColumn<QString>("file");
    QTest::newRow("as usual") << false << false << "" << "program";
    QTest::newRow("a folder named MORV.INI") << true << false << "设置已改存到 " << "config";
    QTest::newRow("nowhere to write") << true << true << "设置无法保存: " << "";
  }
  void saveOutcomeInTheStatusBar() {
    QFETCH(bool, folder_in_the_way);
    QFETCH(bool, config_blocked);
    QFETCH(QString, starts);
    QFETCH(QString, file);
    if (folder_in_the_way) QVERIFY(QDir().mkpath(program() + "MORV.INI"));
    // A file where the configuration folder should be: it cannot be made.
    if (config_blocked) write_file(folder->path() + "/config", "not a folder");
    open_window();
    cmd("numbersAction")->trigger();
    const QString panel = panel_text(*w, BEST_PANEL);
    QCOMPARE(status_bar(*w)->toolTip(), panel);
    if (starts.isEmpty()) {
      QCOMPARE(panel, QString());
    } else {
      QVERIFY2(panel.startsWith(starts), qPrintable(panel));
      QVERIFY2(!panel.contains('\n'), qPrintable(panel));
    }
    const QString expected =
        "SearchTimeInMs: 100\nShowBoardNumber: 1\nOppTimeThink: 0\nEditMode: 0\nNearJump: 0\nSkill: 20\n";
    if (file == "program") QCOMPARE(read_text(program() + "MORV.INI"), expected);
    if (file == "config") QCOMPARE(read_text(config() + "MORV.INI"), expected);
    QVERIFY(QFileInfo(program() + "MORV.INI").isDir() == folder_in_the_way);
    // The next start reads the settings from where they went.
    if (!file.isEmpty()) {
      w.reset();
      open_window();
      QVERIFY(cmd("numbersAction")->isChecked());
    }
  }

  // --- Scale --------------------------------------------------------------

  // Icons are painted for each size a menu or tool bar asks for: the 32 px
  // one is drawn anew, not the 16 px one enlarged.
  void iconsPaintedPerSize() {
    for (int i = 0; i < ICON_COUNT; ++i) {
      const QIcon icon = tool_icon_set(i);
      for (int size : {16, 20, 24, 32}) QVERIFY(icon.availableSizes().contains(QSize(size, size)));
      const QImage big = tool_icon(i, 32);
      QCOMPARE(big.size(), QSize(32, 32));
      QVERIFY2(!all_blocks_uniform(big), qPrintable(QString("icon %1").arg(i)));
      // A 16 px icon at ratio 2 is the 32 px painting.
      QImage at_ratio_two = icon.pixmap(QSize(16, 16), 2.0).toImage().convertToFormat(big.format());
      QCOMPARE(at_ratio_two.devicePixelRatio(), 2.0);
      at_ratio_two.setDevicePixelRatio(1.0);
      QCOMPARE(at_ratio_two, big);
    }
    open_window();
    const QImage shown = cmd("newGame1v1Action")->icon().pixmap(QSize(16, 16), 2.0).toImage();
    QCOMPARE(shown.size(), QSize(32, 32));
    QVERIFY(!all_blocks_uniform(shown));
    QVERIFY(!w->windowIcon().isNull());
  }

  // The board view draws at its screen's device-pixel ratio: 1 as a rule,
  // 2 when run with QT_SCALE_FACTOR=2.
  void pictureAtTheScreensRatio() {
    open_window();
    const qreal dpr = board()->devicePixelRatioF();
    const qreal wanted = qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble() : 1.0;
    QCOMPARE(dpr, wanted);
    board()->refresh();
    const QImage pic = board()->picture();
    QCOMPARE(pic.devicePixelRatio(), dpr);
    QCOMPARE(pic.size(), device_size(board()->size(), dpr));
    QCOMPARE(board()->size(), QSize(499, 555));  // the logical layout is the same at any ratio
    QCOMPARE(board()->cell_centre(61), QPoint(249, 277));
    if (dpr > 1) QVERIFY(!all_blocks_uniform(pic));
    // What is on the screen is the picture at full resolution.
    const QImage screen = board()->grab().toImage();
    QCOMPARE(screen.size(), pic.size());
    const QPoint hole = board()->cell_centre(61) * dpr;
    QCOMPARE(screen.pixelColor(hole), pic.pixelColor(hole));
    test::click(*w, 113);
    QCOMPARE(board()->selected(), 113);
  }

  // The help page of the window's language, as rich text with its picture
  // from its folder; a change of language shows the other page. English
  // text is set in the system's interface font, Chinese in a Song face.
  // (Last: it leaves the Chinese translation of Qt's buttons in force.)
  void helpPageFollowsTheLanguage() {
    QVERIFY(QDir().mkpath(program() + "help"));
    write_file(program() + "help/help_zh.html", "<h1>中文帮助</h1><p><img src=\"pic.png\"></p>");
    write_file(program() + "help/help_en.html", "<h1>English help</h1><p><img src=\"pic.png\"></p>");
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(program() + "help/pic.png"));
    write_file(program() + "readme.txt", "说明\n");
    set_language(LanguageChoice::Chinese);
    open_window();
    QTest::keyClick(w.get(), Qt::Key_F1);
    auto* help = child<HelpWindow>(*w, "HelpWindow");
    QVERIFY(help->isVisible());
    QCOMPARE(help->path(), program() + "help/help_zh.html");
    QCOMPARE(help->text()->toPlainText().trimmed().section('\n', 0, 0), QStringLiteral("中文帮助"));
    QVERIFY(help->text()->document()->toHtml().contains("<h1"));
    const QVariant image = help->text()->loadResource(QTextDocument::ImageResource, QUrl("pic.png"));
    QVERIFY(image.isValid() && !image.toByteArray().isEmpty());
    QCOMPARE(help->text()->font().families().value(0), QStringLiteral("SimSun"));

    set_language(LanguageChoice::English);
    QTRY_VERIFY(help->path().endsWith("help_en.html"));
    const QString english_path = help->path();
    const QString english_text = help->text()->toPlainText().trimmed().section('\n', 0, 0);
    const QStringList english_faces = help->text()->font().families();
    const QStringList window_faces = w->font().families();
    set_language(LanguageChoice::Chinese);
    QCOMPARE(english_path, program() + "help/help_en.html");
    QCOMPARE(english_text, QStringLiteral("English help"));
    const QString system_face = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    QCOMPARE(english_faces.value(0), system_face);
    QCOMPARE(window_faces.value(0), system_face);
    QTRY_COMPARE(help->path(), program() + "help/help_zh.html");
    QCOMPARE(w->font().families().value(0), QStringLiteral("SimSun"));
  }
};

QTEST_MAIN(DesktopTest)
#include "desktop_test.moc"
