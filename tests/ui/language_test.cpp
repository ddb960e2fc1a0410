// The window's languages, offscreen: the captions in English under an
// English system and in Chinese (the source texts) under a Chinese one, Qt's
// own dialog buttons in the same language, the 语言/Language submenu at run
// time and at the next start, and the English translation complete and in
// step with the source texts.
//
// Each window starts the way the program does (start_language with the
// configuration folder and a system locale, then the window).
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QXmlStreamReader>
#include <QtTest>
#include <memory>

#include "ui/about_box.h"
#include "ui/app_paths.h"
#include "ui/game_texts.h"
#include "ui/help_window.h"
#include "ui/language.h"
#include "ui/move_list_panel.h"
#include "window_driver.h"

using namespace qingshi;
using namespace qingshi::ui;
using namespace qingshi::ui::test;

Q_DECLARE_METATYPE(qingshi::ui::LanguageChoice)

namespace {

// A text of the window in both languages: the object that shows it and how
// it reads in Chinese and in English.
struct Caption {
  const char* name;
  const char* chinese;
  const char* english;
};

// Captions of commands and menus (QAction::text).
const Caption ACTION_CAPTIONS[] = {
    {"newGameAction", "新游戏(&N)…", "&New Game..."},
    {"newGame1v1Action", "新游戏 (1v1)", "New Game (1v1)"},
    {"newGame2v2Action", "新游戏 (2v2)", "New Game (2v2)"},
    {"computerRedAction", "电脑接管红方", "Computer Plays Red"},
    {"computerBothAction", "电脑对弈", "Computer Plays Both Sides"},
    {"stopAction", "停止思考立即出招", "Stop Thinking and Move Now"},
    {"passItem", "当前方Pass一手", "Pass This Turn"},
    {"undoAction", "悔棋", "Undo"},
    {"redoAction", "还原", "Redo"},
    {"openAction", "打开棋局", "Open Game..."},
    {"hintAction", "提示", "Hint"},
    {"analyseAction", "分析棋局", "Analyse Game"},
    {"coachAction", "教练模式", "Coach"},
    {"exitAction", "退出(&X)", "&Quit"},
    {"thinkTimeAction", "设置电脑思考时间(&L)", "Computer &Think Time..."},
    {"ponderAction", "电脑利用对手时间思考(&B)", "Think on &Opponent's Time"},
    {"nearJumpAction", "使用传统的一子跳规则(&O)", "Traditional &Near-Jump Rule"},
    {"editModeAction", "允许随意移动棋子(&E)", "Free Moving (&Edit Mode)"},
    {"miLevel", "难度(&D)", "&Difficulty"},
    {"Level0", "新手 (20 毫秒)", "Beginner (20 ms)"},
    {"Level1", "入门 (20 毫秒)", "Novice (20 ms)"},
    {"Level4", "高级 (2 秒)", "Advanced (2 s)"},
    {"LevelCustom", "自定义…", "Custom..."},
    {"numbersAction", "显示棋盘坐标", "Show Cell Numbers"},
    {"rotateAction", "棋盘逆时针旋转", "Rotate Board"},
    {"moveListAction", "棋谱", "Move List"},
    {"helpAction", "帮助(&C)", "&Help"},
    {"aboutAction", "关于(&A)", "&About"},
    {"miLanguage", "语言/Language(&A)", "&Language/语言"},
    {"LangSystem", "跟随系统", "System Language"},
    // Each language by its own name in both.
    {"LangChinese", "中文", "中文"},
    {"LangEnglish", "English", "English"},
};

// Hints: the tooltip and status tip of a command, and of its tool button.
const Caption ACTION_HINTS[] = {
    {"newGame1v1Action", "重新开始游戏", "Start a new game"},
    {"stopAction", "电脑停止思考立即出招", "The computer stops thinking and moves now"},
    {"rotateAction", "棋盘逆时针旋转60度", "Rotate the board 60° counterclockwise"},
    {"undoAction", "悔棋：收回上一步", "Undo: take back the last move"},
    {"passAction", "当前方Pass一手", "Pass This Turn"},
};

const Caption MENU_BUTTONS[] = {
    {"gameMenuButton", "&G游戏", "&Game"},
    {"settingsMenuButton", "&O设置", "&Options"},
    {"viewMenuButton", "&V显示", "&View"},
    {"helpMenuButton", "&H帮助", "&Help"},
};

// The status bar's labels.
struct Label {
  int panel;
  const char* chinese;
  const char* english;
};
const Label STATUS_LABELS[] = {{0, "时.速", "Time"}, {2, "当前", "Now"}, {4, "最佳", "Best"}};

QString in(const Caption& c, bool english) { return QString::fromUtf8(english ? c.english : c.chinese); }

// The letter after an accelerator mark ('&' not doubled), upper case; a null
// character for none.
QChar accelerator_key(const QString& text) {
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    return text[i + 1].toUpper();
  }
  return {};
}

int accelerator_count(const QString& text) {
  int n = 0;
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] != '&') ++n;
    ++i;
  }
  return n;
}

// The numbered placeholders of a text (%1, %2, ...), sorted.
QStringList placeholders(const QString& text) {
  QStringList list;
  static const QRegularExpression number("%\\d+");
  for (const QRegularExpressionMatch& m : number.globalMatch(text)) list << m.captured();
  list.sort();
  return list;
}

// One message of a Qt Linguist file.
struct TsMessage {
  QString context, source, comment, translation, type;
  QString key() const { return context + " | " + source + (comment.isEmpty() ? "" : " | " + comment); }
};

QList<TsMessage> read_ts(const QString& path) {
  QList<TsMessage> list;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return list;
  QXmlStreamReader xml(&file);
  QString context;
  TsMessage m;
  while (!xml.atEnd()) {
    xml.readNext();
    if (!xml.isStartElement()) continue;
    const auto name = xml.name();
    if (name == QLatin1String("name")) {
      context = xml.readElementText();
    } else if (name == QLatin1String("message")) {
      m = TsMessage{context, {}, {}, {}, {}};
    } else if (name == QLatin1String("source")) {
      m.source = xml.readElementText();
    } else if (name == QLatin1String("comment")) {
      m.comment = xml.readElementText();
    } else if (name == QLatin1String("translation")) {
      m.type = xml.attributes().value("type").toString();
      m.translation = xml.readElementText();
      list << m;  // the translation closes a message
    }
  }
  if (xml.hasError()) qWarning("%s: %s", qPrintable(path), qPrintable(xml.errorString()));
  return list;
}

// What the think-time box and its error message show.
struct ThinkTimeDialogs {
  QString title, prompt, ok, cancel, error, error_ok;
};

}  // namespace

class LanguageTest : public WindowFixture {
  Q_OBJECT

 public:
  LanguageTest() : WindowFixture("program/") {}

 private:


  // As the program starts: the language, then the window.
  void start(const QLocale& system) {
    start_language(config(), system);
    w = std::make_unique<MainWindow>(nullptr, program(), config());
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
  }

  QString stored_key() const {
    return QSettings(config() + VIEW_SETTINGS_FILE, QSettings::IniFormat).value("Language").toString();
  }

  // Every caption, hint, menu button and status label of the window in one
  // language, the window's title and the 开局 line of the move list.
  void check_window_texts(bool english) {
    for (const Caption& c : ACTION_CAPTIONS) QCOMPARE(cmd(c.name)->text(), in(c, english));
    for (const Caption& c : ACTION_HINTS) {
      QCOMPARE(cmd(c.name)->toolTip(), in(c, english));
      QCOMPARE(cmd(c.name)->statusTip(), in(c, english));
    }
    // The tool button shows its command's hint.
    QCOMPARE(child<QToolButton>(*w, "rotateButton")->toolTip(), cmd("rotateAction")->toolTip());
    for (const Caption& c : MENU_BUTTONS) QCOMPARE(child<QToolButton>(*w, c.name)->text(), in(c, english));
    for (const Label& l : STATUS_LABELS)
      QCOMPARE(panel_text(*w, l.panel), QString::fromUtf8(english ? l.english : l.chinese));
    QCOMPARE(w->windowTitle(), english ? QStringLiteral("Qingshi Checkers") : QStringLiteral("青石跳棋"));
    QCOMPARE(child<MoveListPanel>(*w, "moveList")->line(0), english ? QStringLiteral("Start") : QStringLiteral("开局"));
    auto* about = child<AboutBox>(*w, "AboutBox");
    QCOMPARE(about->windowTitle(), english ? QStringLiteral("Qingshi Checkers") : QStringLiteral("青石跳棋"));
    QCOMPARE(about->name_label()->text(), about->windowTitle());
    QCOMPARE(about->close_button()->text(), english ? QStringLiteral("Close") : QStringLiteral("关闭"));
  }

  // Nothing is cut off: the menu buttons, the turn panel and the About box's
  // name are as wide as their texts, and every command button is on its bar.
  void check_texts_fit() {
    auto* menus = child<QToolBar>(*w, "menuButtonBar");
    for (const Caption& c : MENU_BUTTONS) {
      auto* b = child<QToolButton>(*w, c.name);
      QString shown = b->text();
      shown.remove('&');
      QVERIFY2(b->fontMetrics().horizontalAdvance(shown) + 6 <= b->width(), c.name);
      QVERIFY2(b->geometry().right() < menus->width(), c.name);
    }
    auto* commands = child<QToolBar>(*w, "commandBar");
    for (QToolButton* b : commands->findChildren<QToolButton*>()) {
      if (!b->defaultAction()) continue;  // the bar's own extension button
      QVERIFY2(b->isVisible() && b->geometry().right() < commands->width(), qPrintable(b->objectName()));
    }
    const StatusBar* bar = status_bar(*w);
    for (int player = 1; player <= MAX_PLAYERS; ++player) {
      const QString text = to_move_text(player);
      QVERIFY2(bar->markWidth() + bar->fontMetrics().horizontalAdvance(text) + 6 <=
                   bar->panelRect(TURN_PANEL).width(),
               qPrintable(text));
    }
    auto* about = child<AboutBox>(*w, "AboutBox");
    QVERIFY(about->name_label()->fontMetrics().horizontalAdvance(about->name_label()->text()) <=
            about->name_label()->width());
  }

  // In each menu, no two items share an accelerator key.
  void check_menu_keys_distinct() {
    for (QMenu* menu : w->findChildren<QMenu*>()) {
      QSet<QChar> keys;
      for (QAction* a : menu->actions()) {
        const QChar key = accelerator_key(a->text());
        if (key.isNull()) continue;
        QVERIFY2(!keys.contains(key), qPrintable(menu->objectName() + ": " + a->text()));
        keys.insert(key);
      }
    }
  }

  // Opens the think-time box and reads it and its error message.
  ThinkTimeDialogs read_think_time_dialogs() {
    ThinkTimeDialogs seen;
    QTimer::singleShot(0, this, [&] {
      auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
      if (!box) return;
      seen.title = box->windowTitle();
      seen.prompt = box->labelText();
      if (auto* buttons = box->findChild<QDialogButtonBox*>()) {
        seen.ok = buttons->button(QDialogButtonBox::Ok)->text();
        seen.cancel = buttons->button(QDialogButtonBox::Cancel)->text();
      }
      QTimer::singleShot(0, this, [&] {
        if (auto* m = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
          seen.error = m->text();
          seen.error_ok = m->button(QMessageBox::Ok)->text();
          m->accept();
        }
      });
      box->setTextValue("abc");
      box->accept();  // refused: the message comes up, the box stays
      box->reject();
    });
    cmd("thinkTimeAction")->trigger();
    return seen;
  }

  // A game that Blue has won, set up by two people in edit mode: Red's
  // triangle full but for hole 10, then Blue's step 19 -> 10.
  void play_to_blue_win() {
    cmd("computerRedAction")->trigger();  // two people
    toggle_edit_mode(cmd("editModeAction"));
    for (auto [from, to] : {std::pair{10, 50}, {113, 19}, {50, 51}}) {
      test::click(*w, from);
      test::click(*w, to);
    }
    toggle_edit_mode(cmd("editModeAction"));
    test::click(*w, 19);
    test::click(*w, 10);
    QCOMPARE(w->game().result(), Result::Blue);
  }

 private slots:
  void init() { make_folders(); }
  void cleanup() { close_window(); }

  // English unless the system's language is Chinese; an explicit choice
  // holds on any system.
  void systemLanguageDecides_data() {
    QTest::addColumn<QString>("system");
    QTest::addColumn<LanguageChoice>("choice");
    QTest::addColumn<bool>("english");
    QTest::newRow("zh_CN") << "zh_CN" << LanguageChoice::System << false;
    QTest::newRow("zh_TW") << "zh_TW" << LanguageChoice::System << false;
    QTest::newRow("zh_HK") << "zh_HK" << LanguageChoice::System << false;
    QTest::newRow("en_US") << "en_US" << LanguageChoice::System << true;
    QTest::newRow("de_DE") << "de_DE" << LanguageChoice::System << true;
    QTest::newRow("C") << "C" << LanguageChoice::System << true;
    QTest::newRow("English on zh_CN") << "zh_CN" << LanguageChoice::English << true;
    QTest::newRow("Chinese on en_US") << "en_US" << LanguageChoice::Chinese << false;
  }
  void systemLanguageDecides() {
    QFETCH(QString, system);
    QFETCH(LanguageChoice, choice);
    QFETCH(bool, english);
    QCOMPARE(shows_english(choice, QLocale(system)), english);
  }

  // The choice is kept in view.ini beside the view toggles; anything but
  // the three keys reads as System.
  void choiceKeptInViewSettings() {
    QCOMPARE(stored_language(config()), LanguageChoice::System);  // no file yet
    QSettings(config() + VIEW_SETTINGS_FILE, QSettings::IniFormat).setValue("moveList", true);
    const std::pair<LanguageChoice, const char*> keys[] = {
        {LanguageChoice::English, "en"}, {LanguageChoice::Chinese, "zh_CN"}, {LanguageChoice::System, "system"}};
    for (auto [choice, key] : keys) {
      store_language(config(), choice);
      QCOMPARE(stored_key(), QString(key));
      QCOMPARE(stored_language(config()), choice);
    }
    QVERIFY(QSettings(config() + VIEW_SETTINGS_FILE, QSettings::IniFormat).value("moveList").toBool());
    QSettings(config() + VIEW_SETTINGS_FILE, QSettings::IniFormat).setValue("Language", "fr");
    QCOMPARE(stored_language(config()), LanguageChoice::System);
  }

  // The window as it opens: its texts, Qt's buttons in the think-time box
  // and its message, and the help window, all in the language the system or
  // the kept choice gives. (Qt's file dialog is left out: under
  // ThreadSanitizer its file-gathering thread reports races inside Qt.)
  void textsAtStart_data() {
    QTest::addColumn<QString>("system");
    QTest::addColumn<QString>("stored");  // empty for none
    QTest::addColumn<bool>("english");
    QTest::newRow("English system") << "en_US" << "" << true;
    QTest::newRow("German system") << "de_DE" << "" << true;
    QTest::newRow("Chinese system") << "zh_CN" << "" << false;
    QTest::newRow("Taiwanese system") << "zh_TW" << "" << false;
    QTest::newRow("English chosen on a Chinese system") << "zh_CN" << "en" << true;
    QTest::newRow("Chinese chosen on an English system") << "en_US" << "zh_CN" << false;
  }
  void textsAtStart() {
    QFETCH(QString, system);
    QFETCH(QString, stored);
    QFETCH(bool, english);
    if (!stored.isEmpty()) store_language(config(), language_from_key(stored));
    start(QLocale(system));
    QCOMPARE(english_in_force(), english);
    check_window_texts(english);
    if (QTest::currentTestFailed()) return;
    check_texts_fit();
    check_menu_keys_distinct();
    // The submenu checks the choice in force.
    const char* checked = stored.isEmpty() ? "LangSystem" : english ? "LangEnglish" : "LangChinese";
    for (const char* name : {"LangSystem", "LangChinese", "LangEnglish"})
      QCOMPARE(cmd(name)->isChecked(), QLatin1String(name) == QLatin1String(checked));
    QCOMPARE(panel_text(*w, TURN_PANEL), english ? QStringLiteral("Blue to move") : QStringLiteral("蓝方走棋"));

    const ThinkTimeDialogs seen = read_think_time_dialogs();
    if (english) {
      QCOMPARE(seen.title, QStringLiteral("Think Time"));
      QCOMPARE(seen.prompt, QStringLiteral("Enter the computer's think time in milliseconds.\n"
                                           "The longer it thinks, the stronger it plays."));
      QCOMPARE(seen.error, QStringLiteral("'abc' is not a whole number: enter a whole number of milliseconds "
                                          "from 1 to 3600000."));
    } else {
      QCOMPARE(seen.title, QStringLiteral("设置"));
      QCOMPARE(seen.prompt, QStringLiteral("请输入电脑的思考时间(单位:毫秒)，\n思考时间越长电脑水平越高。"));
      QCOMPARE(seen.error, QStringLiteral("'abc' 不是整数：请输入 1 到 3600000 之间的整数(毫秒)。"));
    }
    // Qt's own buttons: its Chinese translation under Chinese.
    QCOMPARE(seen.ok, english ? QStringLiteral("OK") : QStringLiteral("确定"));
    QCOMPARE(seen.cancel, english ? QStringLiteral("Cancel") : QStringLiteral("取消"));
    QCOMPARE(seen.error_ok, seen.ok);

    HelpWindow help;
    QCOMPARE(help.windowTitle(), english ? QStringLiteral("Qingshi Checkers Help") : QStringLiteral("青石跳棋 帮助"));
    QCOMPARE(child<QPushButton>(help, "HelpClose")->text(), english ? QStringLiteral("Close") : QStringLiteral("关闭"));
  }

  // The submenu changes the language at once: every text of the open
  // window follows, the result on the board included; the choice is kept
  // and holds at the next start over the system's language.
  void switchingAtRunTime() {
    start(QLocale("zh_CN"));
    cmd("moveListAction")->trigger();
    play_to_blue_win();
    QCOMPARE(board()->message(), QStringLiteral("蓝方胜"));
    const int chinese_width = child<QToolButton>(*w, "settingsMenuButton")->width();
    QCOMPARE(chinese_width, 43);

    cmd("LangEnglish")->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(cmd("newGameAction")->text(), QStringLiteral("&New Game..."), WAIT_MS);
    QVERIFY(english_in_force());
    QCOMPARE(language_choice(), LanguageChoice::English);
    QCOMPARE(stored_key(), QStringLiteral("en"));
    QVERIFY(cmd("LangEnglish")->isChecked() && !cmd("LangSystem")->isChecked());
    check_window_texts(true);
    check_texts_fit();
    QCOMPARE(board()->message(), QStringLiteral("Blue wins"));
    QCOMPARE(panel_text(*w, BEST_PANEL), QStringLiteral("Blue wins"));
    QCOMPARE(panel_text(*w, TURN_PANEL), QStringLiteral("Game over"));
    QVERIFY(child<QToolButton>(*w, "settingsMenuButton")->width() > chinese_width);  // "Options" needs more room
    // Texts made after the change come in English too.
    cmd("undoAction")->trigger();
    QCOMPARE(panel_text(*w, TURN_PANEL), QStringLiteral("Blue to move"));
    cmd("redoAction")->trigger();
    QCOMPARE(board()->message(), QStringLiteral("Blue wins"));

    // Back to the system's language, Chinese here.
    cmd("LangSystem")->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(cmd("newGameAction")->text(), QStringLiteral("新游戏(&N)…"), WAIT_MS);
    QVERIFY(!english_in_force());
    QCOMPARE(stored_key(), QStringLiteral("system"));
    check_window_texts(false);
    QCOMPARE(board()->message(), QStringLiteral("蓝方胜"));
    QCOMPARE(panel_text(*w, TURN_PANEL), QStringLiteral("对局结束"));
    QCOMPARE(child<QToolButton>(*w, "settingsMenuButton")->width(), chinese_width);
    QCOMPARE(status_bar(*w)->panelRect(TURN_PANEL).width(), 88 - 2);  // the panel's first width

    // English again, then the next start on the Chinese system.
    cmd("LangEnglish")->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(cmd("newGameAction")->text(), QStringLiteral("&New Game..."), WAIT_MS);
    w->close();
    w.reset();
    start(QLocale("zh_CN"));
    check_window_texts(true);
    QVERIFY(cmd("LangEnglish")->isChecked());
  }

  // A save that went elsewhere says so in English too: the settings
  // library's Chinese start of the message is translated, the rest kept.
  void saveMessageInEnglish() {
    QVERIFY(QDir().mkpath(program() + "MORV.INI"));  // a folder in the way
    start(QLocale("en_US"));
    cmd("numbersAction")->trigger();
    const QString panel = panel_text(*w, BEST_PANEL);
    QVERIFY2(panel.startsWith("Settings saved instead to " + config() + "MORV.INI ("), qPrintable(panel));
    QCOMPARE(status_bar(*w)->toolTip(), panel);
  }

  // The .ts holds every text the sources mark for translation, each
  // translated, and no text the sources no longer have: lupdate, run as the
  // update_translations target runs it on a copy, changes nothing.
  void translationComplete() {
    const QList<TsMessage> committed = read_ts(QINGSHI_TS_FILE);
    QVERIFY(committed.size() > 50);
    QTemporaryDir temp;
    const QString copy = temp.path() + "/qingshi_en.ts";
    QVERIFY(QFile::copy(QINGSHI_TS_FILE, copy));
    QProcess lupdate;
    QStringList args = QString(QINGSHI_LUPDATE_OPTIONS).split(' ', Qt::SkipEmptyParts);
    args << "-I" << QINGSHI_SOURCE_DIR "/src" << QINGSHI_SOURCE_DIR "/src/ui" << "-ts" << copy;
    lupdate.start(QINGSHI_LUPDATE, args);
    QVERIFY(lupdate.waitForFinished(WAIT_MS));
    const QString output = QString::fromLocal8Bit(lupdate.readAllStandardOutput() + lupdate.readAllStandardError());
    QVERIFY2(lupdate.exitStatus() == QProcess::NormalExit && lupdate.exitCode() == 0, qPrintable(output));
    // A class lupdate cannot place would give its texts the wrong context.
    QVERIFY2(!output.contains("unknown namespace"), qPrintable(output));

    const QList<TsMessage> updated = read_ts(copy);
    QStringList untranslated, gone;
    for (const TsMessage& m : updated)
      if (!m.type.isEmpty() || m.translation.isEmpty()) untranslated << m.key();
    QSet<QString> now;
    for (const TsMessage& m : updated) now.insert(m.key());
    for (const TsMessage& m : committed)
      if (!now.contains(m.key())) gone << m.key();
    QVERIFY2(untranslated.isEmpty(), qPrintable("not translated: " + untranslated.join("; ")));
    QVERIFY2(gone.isEmpty(), qPrintable("no longer in the sources: " + gone.join("; ")));
    QCOMPARE(updated.size(), committed.size());
  }

  // Each translation keeps its source's placeholders and, where the source
  // has an accelerator key, has exactly one; no translation is empty.
  void translationsKeepPlaceholdersAndKeys() {
    const QList<TsMessage> messages = read_ts(QINGSHI_TS_FILE);
    QVERIFY(!messages.isEmpty());
    for (const TsMessage& m : messages) {
      QVERIFY2(!m.translation.trimmed().isEmpty(), qPrintable(m.key()));
      QVERIFY2(placeholders(m.source) == placeholders(m.translation), qPrintable(m.key()));
      QVERIFY2(accelerator_count(m.translation) == (accelerator_count(m.source) > 0 ? 1 : 0), qPrintable(m.key()));
      QVERIFY2(m.source.count('\n') == m.translation.count('\n'), qPrintable(m.key()));
    }
  }
};

QTEST_MAIN(LanguageTest)
#include "language_test.moc"
