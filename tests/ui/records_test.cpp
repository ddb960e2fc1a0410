// Game records in the window, offscreen: save and open, the command line,
// bad records and bad pasted positions leaving the game as it was, copy and
// paste of positions, the move list, the hint, the last move's path on the
// picture and the move animation.
#include <sys/stat.h>
#include <unistd.h>

#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <memory>

#include "game/notation.h"
#include "game/record.h"
#include "turning_jump.h"
#include "ui/analysis_view.h"
#include "ui/game_texts.h"
#include "ui/move_list_panel.h"
#include "ui/record_commands.h"
#include "ui/search_runner.h"
#include "window_driver.h"

Q_DECLARE_METATYPE(qingshi::ui::Seating)

using namespace qingshi;
using namespace qingshi::ui;
using namespace qingshi::ui::test;

namespace {

// What the window shows of a game: enough to tell that nothing changed.
struct Shown {
  Game game;
  QImage picture;
  LastMove last_move;
  int selected;
  bool operator==(const Shown& o) const {
    return game == o.game && picture == o.picture && last_move.from == o.last_move.from &&
           last_move.path == o.last_move.path && selected == o.selected;
  }
};

}  // namespace

class RecordsTest : public WindowFixture {
  Q_OBJECT

  MoveListPanel* move_list() const { return child<MoveListPanel>(*w, "moveList"); }

  // A move that must be played: two clicks, one ply more.
  void move(int from, int to) {
    const int ply = w->game().ply();
    WindowFixture::move(from, to);
    QCOMPARE(w->game().ply(), ply + 1);
  }
  // The first legal move of the side to move, in cell order, played.
  std::pair<int, int> play_first_move() {
    const auto [from, to] = first_move();
    if (from != 0) move(from, to);
    return {from, to};
  }
  Shown shown() const { return {w->game(), board()->picture(), board()->last_move(), board()->selected()}; }
  // The text of the message box the record commands showed, which is then
  // closed; empty when none shows.
  QString take_message() {
    for (QMessageBox* box : w->findChildren<QMessageBox*>("recordMessage"))
      if (box->isVisible()) {
        const QString text = box->text();
        box->close();
        return text;
      }
    return {};
  }
  // Clicks the move list's cell for `ply`.
  void click_ply(int ply) {
    MoveListPanel* list = move_list();
    const QPoint c = list->cell_of(ply);
    QTableWidgetItem* item = list->item(c.y(), c.x());
    QVERIFY(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
  }
  // Pastes the turning-jump position with Blue to move.
  void paste_turning_jump() {
    const TurningJump j;
    QVERIFY(w->paste_position_text(QString::fromStdString(board_text(j.board())) + " 2"));
    QCOMPARE(w->game().board(), j.board());
  }
  void finish_animation_by_frames() {
    for (int k = 0; k < 1000 && board()->animating(); ++k) board()->animation_step();
    QVERIFY(!board()->animating());
  }

 private slots:
  void init() { make_folders(); }
  void cleanup() { close_window(); }

  // The window starts without the move list, at its first size; the animation on.
  void startsAsBefore() {
    open_window();
    QVERIFY(!cmd("moveListAction")->isChecked());
    QVERIFY(!move_list()->isVisible());
    QVERIFY(cmd("animationAction")->isChecked() && board()->animation_enabled());
    QCOMPARE(w->size(), QSize(BOARD_WIDTH, COOLBAR_HEIGHT + BOARD_HEIGHT + STATUSBAR_HEIGHT));
    QCOMPARE(board()->geometry(), QRect(0, COOLBAR_HEIGHT, BOARD_WIDTH, BOARD_HEIGHT));
    QVERIFY(cmd("hintAction")->isEnabled() && cmd("openAction")->isEnabled() &&
            cmd("saveAction")->isEnabled());
  }

  // A saved game reads back as the same game, with tags that say who played;
  // opening it shows its last position, also when the moves that could be
  // redone were saved with it.
  void saveAndOpen() {
    open_window();
    two_people();
    for (int k = 0; k < 3; ++k) play_first_move();
    pass_turn(cmd("passAction"));
    play_first_move();
    cmd("undoAction")->trigger();  // the undone move is part of the record
    const Game saved = w->game();
    QVERIFY(w->save_game_file(file("game.qsg")));
    QVERIFY(take_message().isEmpty());
    const QString text = QString::fromUtf8(read_file(file("game.qsg")));
    const QString date = QDate::currentDate().toString("yyyy.MM.dd");
    for (const QString& tag :
         {QString("[Event \"青石跳棋\"]"), "[Date \"" + date + "\"]", QString("[Red \"玩家\"]"),
          QString("[Blue \"玩家\"]"), QString("[Rule \"far\"]"), QString("[Mode \"1v1\"]"),
          QString("[Result \"*\"]")})
      QVERIFY2(text.contains(tag), qPrintable(tag + " not in\n" + text));
    QVERIFY(text.contains(" pass "));

    answer_replace_question([&] { cmd("newGame1v1Action")->trigger(); });
    cmd("moveListAction")->trigger();
    QCOMPARE(move_list()->rowCount(), 1);
    QVERIFY(w->open_game_file(file("game.qsg")));
    QVERIFY(take_message().isEmpty());
    QCOMPARE(w->game().moves(), saved.moves());
    // The move list shows the opened game, at its end.
    QCOMPARE(move_list()->rowCount(), 4);
    for (int row = 0; row < 4; ++row) QCOMPARE(move_list()->line(row), move_list_lines(w->game())[row]);
    QCOMPARE(move_list()->highlighted_ply(), 5);
    QCOMPARE(w->game().ply(), int(saved.moves().size()));
    QCOMPARE(w->game().board(), saved.board_at(int(saved.moves().size())));
    const GameMove& last = w->game().moves().back();
    QCOMPARE(board()->last_move().from, int(last.from));
    QCOMPARE(board()->last_move().path, last.path);
    // The record's reader, on its own, gives the same game.
    Game read;
    RecordTags tags;
    RecordError error;
    QVERIFY(read_record(read_file(file("game.qsg")).toStdString(), read, tags, error, false));
    QVERIFY(read == w->game());
    QCOMPARE(tags.red, std::string("玩家"));
  }

  // The commands go through the standard file dialogs, which start in the
  // documents folder and then where the last record was; Save adds .qsg.
  void fileDialogs() {
#if defined(__SANITIZE_THREAD__)
    // Qt's file dialog lists folders on a thread of its own that hands its
    // results to the window thread through locks the sanitizer cannot see in
    // an uninstrumented Qt; the dialogs are exercised by the other builds.
    QSKIP("Qt's file dialog runs a thread of its own, unchecked by this build");
#endif
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", folder->path().toUtf8());
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.startsWith(folder->path())) {
      qputenv("HOME", home);
      QSKIP("the documents folder is set elsewhere (XDG user dirs)");
    }
    QVERIFY(QDir().mkpath(documents));
    open_window();
    two_people();
    play_first_move();
    const Game saved = w->game();
    QString start_folder;
    QTimer::singleShot(0, this, [&] {
      auto* dialog = w->findChild<QFileDialog*>("saveGameDialog");
      QVERIFY(dialog);
      start_folder = dialog->directory().absolutePath();
      QVERIFY(dialog->nameFilters().join(";").contains("*.qsg"));
      dialog->selectFile("first game");
      static_cast<QDialog*>(dialog)->accept();  // as the dialog's button does
    });
    cmd("saveAction")->trigger();
    qputenv("HOME", home);
    QCOMPARE(start_folder, QDir(documents).absolutePath());
    QVERIFY(QFileInfo::exists(documents + "/first game.qsg"));

    answer_replace_question([&] { cmd("newGame1v1Action")->trigger(); });
    QTimer::singleShot(0, this, [&] {
      auto* dialog = w->findChild<QFileDialog*>("openGameDialog");
      QVERIFY(dialog);
      start_folder = dialog->directory().absolutePath();
      dialog->selectFile(documents + "/first game.qsg");
      static_cast<QDialog*>(dialog)->accept();  // as the dialog's button does
    });
    cmd("openAction")->trigger();
    QCOMPARE(start_folder, QDir(documents).absolutePath());
    QCOMPARE(w->game().moves(), saved.moves());
    QVERIFY(take_message().isEmpty());
  }

  // Against the computer the record names it with its level; a game opened
  // and saved again keeps the names of people and the event its record gave.
  // The player tags keep who sat where, and opening the record seats them
  // again: people, computers at a level or a custom time, in 1v1 and 2v2.
  void seatsSurviveTheRecord_data() {
    QTest::addColumn<Seating>("seating");
    QTest::addColumn<QStringList>("tags");
    auto seating = [](int mode, std::initializer_list<std::pair<bool, uint32_t>> seats) {
      Seating s = default_seating(mode);
      int p = 1;
      for (auto [computer, ms] : seats) s.seats[static_cast<size_t>(p++)] = {computer, ms};
      return s;
    };
    QTest::newRow("two people") << seating(MODE_1V1, {{false, 100}, {false, 100}})
                                << QStringList{"[Red \"玩家\"]", "[Blue \"玩家\"]"};
    QTest::newRow("computer blue at a custom time")
        << seating(MODE_1V1, {{false, 100}, {true, 1500}}) << QStringList{"[Blue \"电脑 (1500 ms)\"]"};
    QTest::newRow("computers both") << seating(MODE_1V1, {{true, 20}, {true, 10000}})
                                    << QStringList{"[Red \"电脑 (入门)\"]", "[Blue \"电脑 (大师)\"]"};
    QTest::newRow("2v2 with a computer partner")
        << seating(MODE_2V2, {{true, 500}, {false, 100}, {false, 100}, {true, 2000}})
        << QStringList{"[Red \"电脑 (中级)\"]", "[Blue \"玩家\"]", "[Player3 \"玩家\"]",
                       "[Player4 \"电脑 (高级)\"]"};
    // With three or more players each for itself the tags of the players
    // of the mode, which need not be players 1 to N.
    QTest::newRow("3p: players 2, 6 and 3")
        << seating(MODE_3P,
                   {{false, 100}, {false, 100}, {true, 750}, {false, 100}, {false, 100}, {true, 2000}})
        << QStringList{"[Blue \"玩家\"]", "[Player3 \"电脑 (750 ms)\"]", "[Player6 \"电脑 (高级)\"]"};
    QTest::newRow("4p: one person") << seating(MODE_4P,
                                               {{true, 20}, {false, 100}, {true, 500}, {true, 10000}})
                                    << QStringList{"[Red \"电脑 (入门)\"]", "[Blue \"玩家\"]",
                                                   "[Player3 \"电脑 (中级)\"]", "[Player4 \"电脑 (大师)\"]"};
    QTest::newRow("6p: people and computers mixed")
        << seating(MODE_6P, {{true, 500}, {false, 100}, {true, 20}, {false, 100}, {true, 1500}, {false, 100}})
        << QStringList{"[Red \"电脑 (中级)\"]",        "[Blue \"玩家\"]",
                       "[Player3 \"电脑 (入门)\"]",    "[Player4 \"玩家\"]",
                       "[Player5 \"电脑 (1500 ms)\"]", "[Player6 \"玩家\"]"};
    QTest::newRow("6p: computers but player 6")
        << seating(MODE_6P, {{true, 100}, {true, 100}, {true, 100}, {true, 100}, {true, 10000}, {false, 100}})
        << QStringList{"[Player5 \"电脑 (大师)\"]", "[Player6 \"玩家\"]"};
  }
  void seatsSurviveTheRecord() {
    QFETCH(Seating, seating);
    QFETCH(QStringList, tags);
    open_window();
    w->controller().new_game(seating);
    w->controller().shut_down();  // a computer's search is of no interest here
    QVERIFY(w->save_game_file(file("seats.qsg")));
    const QString text = read_text(file("seats.qsg"));
    for (const QString& tag : tags) QVERIFY2(text.contains(tag), qPrintable(text));
    w->controller().new_game(default_seating(seating.mode == MODE_1V1 ? MODE_2V2 : MODE_1V1));
    QVERIFY(w->open_game_file(file("seats.qsg")));
    QVERIFY(w->controller().seating() == seating);
  }

  // Tags that name no seat the window knows: a person's name, or one that
  // merely starts like the computer's; "电脑" alone keeps the seat's time.
  void tagsReadAsSeats() {
    QVERIFY(!seat_of_tag("Li Wei") && !seat_of_tag("玩家") && !seat_of_tag("电脑迷") &&
            !seat_of_tag("电脑 (") && !seat_of_tag("Computers") && !seat_of_tag("computer") &&
            !seat_of_tag("?"));
    const std::pair<const char*, uint32_t> computers[] = {
        {"电脑", 100},        {"电脑 (初级)", 100},       {"电脑 (大师)", 10000},  {"电脑 (750 ms)", 750},
        {"电脑 (0 ms)", 100}, {"电脑 (3600001 ms)", 100}, {"电脑 (abc)", 100},     {"电脑 ( ms)", 100},
        {"Computer", 100},    {"Computer (中级)", 500},   {"Computer (20 ms)", 20}};
    for (auto [tag, ms] : computers) {
      const std::optional<Seat> seat = seat_of_tag(tag);
      QVERIFY2(seat && seat->computer, tag);
      QCOMPARE(seat->think_ms, ms);
    }
  }

  void savedNamesSayWhoPlayed() {
    open_window();
    QVERIFY(w->save_game_file(file("computer.qsg")));
    QByteArray text = read_file(file("computer.qsg"));
    QVERIFY(text.contains("[Red \"电脑 (初级)\"]") && text.contains("[Blue \"玩家\"]"));
    write_file(file("named.qsg"), "[Event \"Club evening\"]\n[Red \"Li Wei\"]\n[Blue \"?\"]\n\n1. 116-105\n");
    QVERIFY(w->open_game_file(file("named.qsg")));
    QVERIFY(w->save_game_file(file("named.qsg")));
    text = read_file(file("named.qsg"));
    QVERIFY2(text.contains("[Event \"Club evening\"]") && text.contains("[Red \"Li Wei\"]") &&
                 text.contains("[Blue \"玩家\"]"),
             text.constData());
  }

  // An opened game takes its rule from the record and plays on from its last
  // position: with Red to move the computer thinks at once.
  void openedGamePlaysOn() {
    open_window();
    QVERIFY(!cmd("nearJumpAction")->isChecked());
    write_file(file("near.qsg"), "[Rule \"near\"]\n[Mode \"1v1\"]\n\n1. 116-105\n");
    QVERIFY(w->open_game_file(file("near.qsg")));
    QVERIFY(cmd("nearJumpAction")->isChecked() && w->game().near_jump());
    QVERIFY(w->engine().near_jump());
    QCOMPARE(w->game().ply(), 1);
    QVERIFY(w->computer_thinking());
    QTRY_VERIFY_WITH_TIMEOUT(!w->computer_thinking() && w->game().ply() == 2, WAIT_MS);
    QCOMPARE(w->game().side_to_move(), 2);
  }

  // Opening stops a search, as a new game does.
  void openingStopsPondering() {
    open_window();
    write_file(file("start.qsg"), "[Rule \"far\"]\n\n1. 116-105\n");
    cmd("ponderAction")->trigger();
    move(116, 105);
    QTRY_VERIFY_WITH_TIMEOUT(!w->computer_thinking() && w->game().ply() == 2, WAIT_MS);
    QTRY_VERIFY_WITH_TIMEOUT(w->search().pondering(), WAIT_MS);
    const int ended = w->search().searches_ended();
    QVERIFY(w->open_game_file(file("start.qsg")));
    QCOMPARE(w->search().searches_ended(), ended + 1);
    // Red, the computer, is to move in the opened game: one search, its own.
    QVERIFY(w->computer_thinking());
    QCOMPARE(w->search().searches_started(), w->search().searches_ended() + 1);
    QTRY_VERIFY_WITH_TIMEOUT(!w->computer_thinking(), WAIT_MS);
  }

  void startArguments_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("help");
    QTest::addColumn<QString>("error");  // a part of the message; empty for none
    QTest::newRow("nothing") << QStringList{"qingshi"} << "" << false << "";
    QTest::newRow("a record") << QStringList{"qingshi", "my game.qsg"} << "my game.qsg" << false << "";
    QTest::newRow("after --") << QStringList{"qingshi", "--", "-odd.qsg"} << "-odd.qsg" << false << "";
    QTest::newRow("help") << QStringList{"qingshi", "--help"} << "" << true << "";
    QTest::newRow("short help") << QStringList{"qingshi", "-h"} << "" << true << "";
    QTest::newRow("unknown option") << QStringList{"qingshi", "--frobnicate"} << "" << false
                                    << "unknown option '--frobnicate'";
    QTest::newRow("two records") << QStringList{"qingshi", "a.qsg", "b.qsg"} << "a.qsg" << false
                                 << "one game record at most, got 'a.qsg' and 'b.qsg'";
    QTest::newRow("control characters")
        << QStringList{"qingshi", "-x\n\x1b"} << "" << false << "'-x\\n\\x1b'";
  }
  void startArguments() {
    QFETCH(QStringList, args);
    QFETCH(QString, file);
    QFETCH(bool, help);
    QFETCH(QString, error);
    const StartArguments a = parse_start_arguments(args);
    QCOMPARE(a.file, file);
    QCOMPARE(a.help, help);
    QVERIFY2(error.isEmpty() ? a.error.isEmpty() : a.error.contains(error), qPrintable(a.error));
    QVERIFY(!a.error.contains('\n'));
  }

  // `qingshi FILE`: the program shows its window and opens the file given;
  // a bad file gets its message over a new game.
  void openFromTheCommandLine() {
    write_file(file("given.qsg"), "1. 116-105 8-17\n");
    write_file(file("bad.qsg"), "1. 116-105 8-17 2. 116-61\n");
    for (const char* name : {"given.qsg", "bad.qsg"}) {
      const StartArguments a = parse_start_arguments({"qingshi", file(name)});
      QVERIFY(a.error.isEmpty());
      open_window();
      QCOMPARE(w->open_game_file(a.file), QByteArray(name) == "given.qsg");
      if (QByteArray(name) == "given.qsg") {
        QCOMPARE(w->game().ply(), 2);
        QVERIFY(take_message().isEmpty());
      } else {
        const QString message = take_message();
        QVERIFY2(
            message.contains("第 1 行：第 3 手 '116-61' 不是合法的走法。") && message.contains("bad.qsg"),
            qPrintable(message));
        QCOMPARE(w->game().ply(), 0);
        QCOMPARE(w->game().board(), start_board(1));
      }
      w.reset();
    }
  }

  // A bad record is refused with its line and fault named; the game on the
  // screen stays exactly as it was, selection and picture included.
  void badRecordsLeaveTheGame_data() {
    QTest::addColumn<QByteArray>("text");  // empty: no file at all
    QTest::addColumn<QString>("message");
    const TurningJump j;
    const QByteArray position = QByteArray("[Position \"") + board_text(j.board()).c_str() + " 2\"]\n\n";
    const QByteArray step_then_step = QByteArray::number(j.from) + "-" + QByteArray::number(j.chord_middle) +
                                      "-" + QByteArray::number(j.to);
    QTest::newRow("unknown tag value")
        << QByteArray("[Rule \"sideways\"]\n\n1. 116-105\n")
        << "第 1 行：标签 'Rule' 是未知的、重复的，或者它的值不对。请检查棋谱文件。";
    QTest::newRow("unknown result") << QByteArray("[Result \"maybe\"]\n")
                                    << "第 1 行：标签 'Result' 是未知的";
    QTest::newRow("illegal move") << QByteArray("[Event \"x\"]\n\n1. 116-105 8-17 2. 120-102-86\n")
                                  << "第 3 行：第 3 手 '120-102-86' 不是合法的走法。请检查棋谱文件。";
    QTest::newRow("no piece") << QByteArray("1. 116-105 8-17\n2. 116-61\n")
                              << "第 2 行：第 3 手 '116-61' 不是合法的走法";
    QTest::newRow("hops that are not jumps")
        << position + "1. " + step_then_step + "\n"
        << "第 3 行：第 1 手 '" + QString(step_then_step) + "' 不是合法的走法";
    QTest::newRow("broken number") << QByteArray("1. 116-105 3. 8-17\n")
                                   << "第 1 行：回合编号 '3.' 不对或位置不对";
    QTest::newRow("tag not closed") << QByteArray("[Event \"x\n") << "第 1 行：标签行应写成 [名称 \"值\"]";
    QTest::newRow("comment not closed")
        << QByteArray("1. 116-105 {open\n") << "第 1 行：注释的大括号 { } 没有配对";
    QTest::newRow("bytes") << QByteArray("\x01\xff\xfe", 3)
                           << "is not UTF-8 text: line 1 holds the byte \\xff";
    QTest::newRow("UTF-16") << QByteArray("\xff\xfe[\0E\0", 6)
                            << "is not UTF-8 text (it starts with a UTF-16 little-endian byte-order mark)";
    QTest::newRow("no file") << QByteArray() << "cannot open";
  }
  void badRecordsLeaveTheGame() {
    QFETCH(QByteArray, text);
    QFETCH(QString, message);
    open_window();
    two_people();
    play_first_move();
    play_first_move();
    finish_animation_by_frames();
    click(113);
    const Shown before = shown();
    const bool undo = cmd("undoAction")->isEnabled();
    const QString path = file("bad.qsg");
    if (!text.isEmpty()) write_file(path, text);
    QVERIFY(!w->open_game_file(path));
    const QString shown_message = take_message();
    QVERIFY2(shown_message.contains(message), qPrintable(shown_message));
    QVERIFY2(shown_message.contains("bad.qsg"), qPrintable(shown_message));
    QVERIFY(shown() == before);
    QCOMPARE(cmd("undoAction")->isEnabled(), undo);
    QVERIFY(!board()->animating());
  }

  // In the English window the same faults read in English, with the line,
  // the move and the text at fault kept.
  void faultsInEnglish() {
    set_language(LanguageChoice::English);
    open_window();
    two_people();
    write_file(file("bad.qsg"), "[Event \"x\"]\n\n1. 116-105 8-17 2. 120-102-86\n");
    QVERIFY(!w->open_game_file(file("bad.qsg")));
    QString message = take_message();
    set_language(LanguageChoice::Chinese);  // before any check can end the test
    QCOMPARE(message,
             QStringLiteral("Cannot open the game 'bad.qsg'.\n"
                            "Line 3: move 3 '120-102-86' is not a legal move. Check the record file."));
    set_language(LanguageChoice::English);
    QGuiApplication::clipboard()->setText("hello");
    cmd("pastePositionAction")->trigger();
    message = take_message();
    set_language(LanguageChoice::Chinese);
    QVERIFY2(message.startsWith("Cannot start a game from 'hello'.\nThis text is not a position.\n"
                                "A position is 121 digits"),
             qPrintable(message));
    QVERIFY2(message.endsWith("copy one with Copy Position and paste it."), qPrintable(message));
  }

  // A FIFO named as a record is refused at once, not opened and waited on.
  void fifoIsRefusedAtOnce() {
    open_window();
    const QString path = file("f.qsg");
    QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    QVERIFY(!w->open_game_file(path));
    const QString shown_message = take_message();
    QVERIFY2(shown_message.contains("f.qsg' is not a regular file"), qPrintable(shown_message));
  }

  // A record that cannot be written gets a message; the old file stays.
  void saveFailures() {
    open_window();
    two_people();
    play_first_move();
    QVERIFY(!w->save_game_file(file("missing/game.qsg")));
    QVERIFY2(take_message().contains("missing/game.qsg"), "the message names the file");
    QVERIFY(QDir(folder->path()).mkdir("a folder.qsg"));
    QVERIFY(!w->save_game_file(file("a folder.qsg")));
    QVERIFY(!take_message().isEmpty());
    QVERIFY(QFileInfo(file("a folder.qsg")).isDir());
    // An unwritable folder: the old record is kept whole.
    QVERIFY(QDir(folder->path()).mkdir("locked"));
    QVERIFY(w->save_game_file(file("locked/game.qsg")));
    const QByteArray old_record = read_file(file("locked/game.qsg"));
    QFile::setPermissions(file("locked"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    if (geteuid() == 0) {
      QFile::setPermissions(file("locked"),
                            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
      QSKIP("permissions do not bind root: the unwritable folder is not tested");
    }
    play_first_move();
    QVERIFY(!w->save_game_file(file("locked/game.qsg")));
    QVERIFY(take_message().contains("game.qsg"));
    QCOMPARE(read_file(file("locked/game.qsg")), old_record);
    QFile::setPermissions(file("locked"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }

  // The move list follows moves, Undo and Redo; a click on a move shows the
  // position after it, and a new move from there drops what could be redone.
  void moveListFollowsTheGame() {
    open_window();
    two_people();
    const QSize plain = w->size();
    cmd("moveListAction")->trigger();
    QVERIFY(move_list()->isVisible());
    QCOMPARE(w->size(), plain + QSize(MoveListPanel::PANEL_WIDTH, 0));
    QCOMPARE(board()->geometry(), QRect(0, COOLBAR_HEIGHT, BOARD_WIDTH, BOARD_HEIGHT));
    QCOMPARE(move_list()->line(0), QStringLiteral("开局"));
    QCOMPARE(move_list()->highlighted_ply(), 0);

    const auto m1 = play_first_move();
    const auto m2 = play_first_move();
    const auto m3 = play_first_move();
    auto text = [](std::pair<int, int> m) { return QString("%1-%2").arg(m.first).arg(m.second); };
    QCOMPARE(move_list()->line(1), "1. " + text(m1) + "  " + text(m2));
    QCOMPARE(move_list()->line(2), "2. " + text(m3));
    QCOMPARE(move_list_lines(w->game()), QStringList({"开局", move_list()->line(1), move_list()->line(2)}));
    QCOMPARE(move_list()->highlighted_ply(), 3);

    cmd("undoAction")->trigger();
    QCOMPARE(move_list()->highlighted_ply(), 2);
    const QPoint c3 = move_list()->cell_of(3), c2 = move_list()->cell_of(2);
    QVERIFY(move_list()->item(c3.y(), c3.x())->foreground() !=
            move_list()->item(c2.y(), c2.x())->foreground());
    cmd("redoAction")->trigger();
    QCOMPARE(move_list()->highlighted_ply(), 3);
    QCOMPARE(move_list()->item(c3.y(), c3.x())->foreground(),
             move_list()->item(c2.y(), c2.x())->foreground());

    click_ply(1);
    QCOMPARE(w->game().ply(), 1);
    QCOMPARE(w->game().board(), w->game().board_at(1));
    QCOMPARE(board()->last_move().from, m1.first);
    QCOMPARE(move_list()->highlighted_ply(), 1);
    QVERIFY(!board()->animating());  // a jump in the list is not animated
    cmd("redoAction")->trigger();
    QVERIFY(board()->animating());
    click_ply(3);  // not even forward; the move shown goes
    QVERIFY(!board()->animating());
    click_ply(1);
    click_ply(0);
    QCOMPARE(w->game().ply(), 0);
    QVERIFY(board()->last_move().empty());
    QCOMPARE(move_list()->highlighted_ply(), 0);
    click_ply(2);
    QCOMPARE(w->game().ply(), 2);
    QCOMPARE(w->game().side_to_move(), 2);
    // A number stands for no move: the highlight stays.
    QTest::mouseClick(move_list()->viewport(), Qt::LeftButton, {},
                      move_list()->visualItemRect(move_list()->item(1, 0)).center());
    QCOMPARE(w->game().ply(), 2);
    QCOMPARE(move_list()->highlighted_ply(), 2);
    // Playing on from here drops the third move.
    const auto other = play_first_move();
    QCOMPARE(int(w->game().moves().size()), 3);
    QCOMPARE(move_list()->line(2), "2. " + text(other));
    // A new game empties the list; hiding it gives the window its size back.
    answer_replace_question([&] { cmd("newGame1v1Action")->trigger(); });
    QCOMPARE(move_list()->rowCount(), 1);
    cmd("moveListAction")->trigger();
    QVERIFY(!move_list()->isVisible());
    QCOMPARE(w->size(), plain);
  }

  // In the 2v2 game a line holds one ply, numbered as records number them
  // (four plies a move); a long jump is written whole.
  void moveListNumbersGroupsOfFour() {
    open_window();
    answer_replace_question([&] { cmd("newGame2v2Action")->trigger(); });
    two_people();
    cmd("moveListAction")->trigger();
    for (int k = 0; k < 5; ++k) pass_turn(cmd("passAction"));
    QCOMPARE(move_list()->columnCount(), 2);
    QCOMPARE(move_list()->line(1), QStringLiteral("1. pass"));
    for (int row = 2; row <= 4; ++row) QCOMPARE(move_list()->line(row), QStringLiteral("pass"));
    QCOMPARE(move_list()->line(5), QStringLiteral("2. pass"));
    QCOMPARE(move_list()->highlighted_ply(), 5);
    click_ply(4);
    QCOMPARE(w->game().ply(), 4);
    write_file(file("jumps.qsg"),
               "[Mode \"2v2\"]\n[Red \"玩家\"]\n[Blue \"玩家\"]\n[Player3 \"玩家\"]\n"
               "[Player4 \"玩家\"]\n\n1. 118-107 85-74 4-15 26-38 2. 121-118-105\n");
    QVERIFY(w->open_game_file(file("jumps.qsg")));
    QCOMPARE(move_list()->line(5), QStringLiteral("2. 121-118-105"));
    const QTableWidgetItem* jump = move_list()->item(5, 1);
    QVERIFY(move_list()->columnWidth(1) >= move_list()->iconSize().width() +
                                               move_list()->fontMetrics().horizontalAdvance(jump->text()) +
                                               12);
  }

  // Against the computer, the turn function decides after a click in the
  // list: the computer moves at once where it is to move.
  void moveListAgainstTheComputer() {
    open_window();
    cmd("moveListAction")->trigger();
    for (int k = 0; k < 2; ++k) {
      play_first_move();
      QTRY_VERIFY_WITH_TIMEOUT(!w->computer_thinking() && w->game().side_to_move() == 2, WAIT_MS);
    }
    QCOMPARE(w->game().ply(), 4);
    click_ply(2);
    QCOMPARE(w->game().ply(), 2);
    QVERIFY(!w->search().running());
    // Reviewing: at an earlier position the computer waits, even where it is
    // to move, and nothing of the game is lost.
    click_ply(1);
    QCOMPARE(w->game().ply(), 1);
    QCOMPARE(w->game().side_to_move(), 1);
    QVERIFY(!w->computer_thinking() && !w->search().running());
    QCOMPARE(int(w->game().moves().size()), 4);
    QCOMPARE(move_list()->highlighted_ply(), 1);
    // Playing on from a shown position drops the moves after it, and the
    // computer answers.
    click_ply(2);
    QCOMPARE(w->game().side_to_move(), 2);
    play_first_move();
    QCOMPARE(int(w->game().moves().size()), 3);
    QTRY_VERIFY_WITH_TIMEOUT(!w->computer_thinking() && w->game().ply() == 4, WAIT_MS);
    QCOMPARE(int(w->game().moves().size()), 4);
    QCOMPARE(move_list()->highlighted_ply(), 4);
  }

  // The view toggles are kept in the configuration folder, MORV.INI untouched.
  void viewTogglesAreKept() {
    open_window();
    cmd("moveListAction")->trigger();
    cmd("animationAction")->trigger();
    QVERIFY(!board()->animation_enabled());
    const QSize wide = w->size();
    w->close();
    w.reset();
    open_window();
    QVERIFY(cmd("moveListAction")->isChecked() && move_list()->isVisible());
    QVERIFY(!cmd("animationAction")->isChecked() && !board()->animation_enabled());
    QCOMPARE(w->size(), wide);
    w->close();
    QCOMPARE(read_file(file("MORV.INI")).count('\n'), 6);
    QVERIFY(!read_file(file("MORV.INI")).contains("moveList"));
  }

  // Copy gives the text qingshi-cli reads; paste starts a game from such a
  // text, from the bare 121 characters, or from the start layouts.
  void copyAndPaste() {
    open_window();
    two_people();
    play_first_move();
    const Board position = w->game().board();
    QTest::keyClick(w.get(), Qt::Key_C, Qt::ControlModifier);
    const QString copied = QGuiApplication::clipboard()->text();
    QCOMPARE(copied, QString::fromStdString(board_text(position)) + " 1");
    QCOMPARE(copied.toStdString(), position_text(w->game().board(), w->game().side_to_move()));
    QVERIFY(answer_replace_question([&] { cmd("newGame1v1Action")->trigger(); }));
    w->activateWindow();  // the window manager's part once a dialog closes
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    two_people();
    QTest::keyClick(w.get(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(w->game().board(), position);
    QCOMPARE(w->game().side_to_move(), 1);
    QCOMPARE(w->game().ply(), 0);
    QVERIFY(board()->last_move().empty());
    QVERIFY(take_message().isEmpty());

    QVERIFY(w->paste_position_text("  " + QString::fromStdString(board_text(position)) + "\n"));
    QCOMPARE(w->game().side_to_move(), 2);
    QVERIFY(w->paste_position_text("start4 3\n"));
    QCOMPARE(w->game().mode(), MODE_2V2);
    QCOMPARE(w->game().board(), start_board(2));
    QCOMPARE(w->game().side_to_move(), 3);
    QCOMPARE(w->engine().game_mode(), MODE_2V2);
    QVERIFY(w->paste_position_text("start"));
    QCOMPARE(w->game().mode(), MODE_1V1);
    QCOMPARE(w->game().side_to_move(), 2);
  }

  void badPastedText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    const QString start = QString::fromStdString(board_text(start_board(1)));
    QTest::newRow("empty") << ""
                           << "剪贴板里没有文字。";
    QTest::newRow("a word") << "hello"
                            << "这段文字不是局面。\n局面是 121 个数字";
    QTest::newRow("a bad character") << QString(start).replace(60, 1, '8')
                                     << "第 61 个字符 '8' 不是棋子的数字。";
    QTest::newRow("a bad side") << start + " 7"
                                << "最后的 '7' 不是走棋一方的编号。";
    QTest::newRow("side of no player") << "start 3"
                                       << "局面上没有玩家 3 的棋子，不能由它走棋。";
    QTest::newRow("no pieces") << QString(121, '0') << "局面上没有棋子。";
    QTest::newRow("nine pieces") << QString(start).replace(0, 1, '0')
                                 << "玩家 1 有 9 枚棋子，每一方应有 10 枚。";
    QTest::newRow("long and two lines") << "junk\n" + QString(300, 'x') + " 2"
                                        << "'junk\\nxxxx";
  }
  void badPastedText() {
    QFETCH(QString, text);
    QFETCH(QString, message);
    open_window();
    two_people();
    play_first_move();
    finish_animation_by_frames();
    const Shown before = shown();
    QGuiApplication::clipboard()->setText(text);
    answer_replace_question([&] { cmd("pastePositionAction")->trigger(); });
    const QString shown_message = take_message();
    QVERIFY2(shown_message.contains(message), qPrintable(shown_message));
    // The text is quoted briefly, on one line.
    const QString quote_line = shown_message.section('\n', 0, 0);
    QVERIFY2(quote_line.size() < 80, qPrintable(quote_line));
    QVERIFY(shown() == before);
  }

  // A whole record pasted (as qingshi-cli analyse prints it) opens as its
  // file would: its mode, seats and notes; a faulty one names its line and
  // changes nothing.
  void pastedRecordOpens() {
    open_window();
    const QString record =
        "[Red \"电脑 (初级)\"]\n[Blue \"玩家\"]\n[Player3 \"玩家\"]\n[Player4 \"Li Wei\"]\n"
        "[Player5 \"电脑 (大师)\"]\n[Player6 \"玩家\"]\n[Rule \"far\"]\n[Mode \"6p\"]\n\n"
        "1. 118-107 109-84?? {thrown away} 56-65 10-19 47-57 102-103 2. 121-118 111-109\n"
        "65-74 19-32 57-67 103-104 3. 120-121\n# blue: moves 3, average loss 0.0\n";
    QVERIFY(w->paste_position_text(record));
    QCOMPARE(w->game().mode(), MODE_6P);
    QCOMPARE(w->game().ply(), 13);
    const Seating& seating = w->controller().seating();
    const bool computers[] = {false, true, false, false, false, true, false};
    for (int p = 1; p <= 6; ++p) QCOMPARE(seating.computer(p), computers[p]);
    QCOMPARE(seating.seats[5].think_ms, 10000u);
    QCOMPARE(w->analysis().record_notes().at(1).glyph, std::string("??"));
    cmd("moveListAction")->trigger();
    QCOMPARE(move_list()->line(2), QString("109-84 ?? thrown away"));

    const Game before = w->game();
    QVERIFY(!w->paste_position_text("[Mode \"1v1\"]\n\n1. 116-105\n2. 8-17"));
    const QString message = take_message();
    QVERIFY2(message.contains("第 4 行") && message.contains("回合编号 '2.'"), qPrintable(message));
    QVERIFY(w->game() == before);
  }

  // The hint draws the engine's move for the person to move and plays
  // nothing; it is off while the computer thinks its own move.
  void hintDrawsAMoveWithoutPlayingIt() {
    open_window();
    const QImage before = board()->picture();
    cmd("hintAction")->trigger();
    QVERIFY(w->hint_searching());
    QVERIFY(!cmd("hintAction")->isEnabled());
    QVERIFY(cmd("stopAction")->isEnabled());
    QVERIFY(!w->computer_thinking());
    QTRY_VERIFY_WITH_TIMEOUT(!w->hint_searching(), WAIT_MS);
    const HintMove hint = board()->hint();
    QVERIFY(is_legal_for(w->game(), w->game().board(), 2, hint.from, hint.to));
    QCOMPARE(w->game().ply(), 0);
    QCOMPARE(w->game().board(), start_board(1));
    QVERIFY(!w->search().running());
    QVERIFY(cmd("hintAction")->isEnabled() && !cmd("stopAction")->isEnabled());
    QCOMPARE(panel_text(*w, TURN_PANEL), QStringLiteral("蓝方走棋"));
    // The red ring around the empty hole the hint goes to.
    const QPoint ring = board()->cell_centre(hint.to) + QPoint(0, 6);
    QCOMPARE(board()->picture().pixelColor(ring), QColor(before.pixelColor(ring).red(), 0, 0));
    // A move takes the hint away; the computer's think closes the command.
    move(116, 105);
    QCOMPARE(board()->hint().from, 0);
    QVERIFY(w->computer_thinking() && !cmd("hintAction")->isEnabled());
    cmd("hintAction")->trigger();
    QVERIFY(!w->hint_searching());
    QTRY_VERIFY_WITH_TIMEOUT(!w->computer_thinking(), WAIT_MS);
    QVERIFY(cmd("hintAction")->isEnabled());
  }

  // A change of the game during the hint search stops it and drops its
  // result; never do two searches run.
  void hintDroppedByAChange_data() {
    QTest::addColumn<QString>("change");
    for (const char* c : {"move", "undo", "new game", "paste", "rule", "open"}) QTest::newRow(c) << c;
  }
  void hintDroppedByAChange() {
    QFETCH(QString, change);
    write_file(file("start.qsg"), "[Rule \"far\"]\n");
    open_window("SearchTimeInMs: 3600000\n");
    two_people();
    play_first_move();
    finish_animation_by_frames();
    cmd("hintAction")->trigger();
    QVERIFY(w->hint_searching());
    const int started = w->search().searches_started();
    if (change == "move") play_first_move();
    if (change == "undo") cmd("undoAction")->trigger();
    if (change == "new game") answer_replace_question([&] { cmd("newGame1v1Action")->trigger(); });
    if (change == "paste") QVERIFY(w->paste_position_text("start"));
    if (change == "rule") cmd("nearJumpAction")->trigger();
    if (change == "open") QVERIFY(w->open_game_file(file("start.qsg")));
    QVERIFY(!w->search().running());
    QCOMPARE(w->search().searches_ended(), started);
    QCOMPARE(board()->hint().from, 0);
    QVERIFY(cmd("hintAction")->isEnabled());
    QTest::qWait(200);  // nothing of the dropped search arrives
    QCOMPARE(board()->hint().from, 0);
    QCOMPARE(w->search().searches_started(), started);
  }

  // Stop ends the hint search with the best move found so far.
  void stopEndsTheHintSearch() {
    open_window("SearchTimeInMs: 3600000\n");
    cmd("hintAction")->trigger();
    QVERIFY(w->hint_searching());
    QTRY_VERIFY_WITH_TIMEOUT(board()->hint().from != 0,
                             WAIT_MS);  // the engine's best so far, drawn as it goes
    cmd("stopAction")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!w->hint_searching(), WAIT_MS);
    QVERIFY(board()->hint().from != 0);
    QCOMPARE(w->game().ply(), 0);
  }

  // A pondering search makes way for the hint and starts again only at the
  // next change of the game.
  void hintDuringPondering() {
    open_window();
    cmd("ponderAction")->trigger();
    move(116, 105);
    QTRY_VERIFY_WITH_TIMEOUT(!w->computer_thinking() && w->game().ply() == 2, WAIT_MS);
    QTRY_VERIFY_WITH_TIMEOUT(w->search().pondering(), WAIT_MS);
    const int started = w->search().searches_started(), ended = w->search().searches_ended();
    cmd("hintAction")->trigger();
    QCOMPARE(w->search().searches_ended(), ended + 1);
    QCOMPARE(w->search().searches_started(), started + 1);
    QVERIFY(w->hint_searching() && !w->search().pondering());
    QTRY_VERIFY_WITH_TIMEOUT(!w->hint_searching(), WAIT_MS);
    QVERIFY(board()->hint().from != 0);
    QTest::qWait(200);
    QVERIFY(!w->search().running());
    QVERIFY(board()->hint().from != 0);
    move(board()->hint().from, board()->hint().to);
    QVERIFY(w->computer_thinking());
    QTRY_VERIFY_WITH_TIMEOUT(!w->computer_thinking() && w->game().ply() == 4, WAIT_MS);
    QTRY_VERIFY_WITH_TIMEOUT(w->search().pondering(), WAIT_MS);
  }

  // A jump is drawn through its hops: on the window's picture the marker
  // changed pixels along the hops only, not on the straight chord.
  void lastMovePathOnThePicture() {
    open_window();
    two_people();
    paste_turning_jump();
    const TurningJump j;
    move(j.from, j.to);
    QCOMPARE(board()->last_move().path, (std::vector<int8_t>{int8_t(j.mid), int8_t(j.to)}));
    BoardState plain;
    plain.board = w->game().board();
    plain.side_to_move = w->game().side_to_move();
    const QImage without = render_board(plain, piece_pictures(), board()->size(), board()->font());
    const QImage with = board()->picture();
    const QPointF a = board()->cell_centre(j.from), m = board()->cell_centre(j.mid),
                  b = board()->cell_centre(j.to);
    // Along the hops, away from the pieces jumped over and the one that
    // arrived, the board shows in green only.
    auto under_a_piece = [&](QPointF p) {
      for (int cell : {j.over1, j.over2, j.to})
        if (distance_to_segment(p, board()->cell_centre(cell), board()->cell_centre(cell)) <= 18) return true;
      return false;
    };
    int along = 0;
    for (auto [p, q] : {std::pair{a, m}, std::pair{m, b}})
      for (double t = 0.0; t <= 1.0; t += 0.05) {
        const QPoint s = (p + (q - p) * t).toPoint();
        if (under_a_piece(s)) continue;
        QCOMPARE(with.pixelColor(s), QColor(0, without.pixelColor(s).green(), 0));
        ++along;
      }
    QVERIFY(along > 10);
    int chord = 0;
    for (double t = 0.0; t <= 1.0; t += 0.01) {
      const QPointF p = a + (b - a) * t;
      if (distance_to_segment(p, a, m) <= 8 || distance_to_segment(p, m, b) <= 8 ||
          distance_to_segment(p, b, b) <= 18)
        continue;
      QCOMPARE(with.pixelColor(p.toPoint()), without.pixelColor(p.toPoint()));
      ++chord;
    }
    QVERIFY(chord > 20);
  }

  // The game has the move at once; the screen shows the piece hop by hop,
  // its destination empty until it arrives.
  void animationShowsTheHops() {
    open_window();
    two_people();
    paste_turning_jump();
    const TurningJump j;
    move(j.from, j.to);
    QCOMPARE(int(w->game().board()[j.to]), 2);  // the model holds the move
    QCOMPARE(w->game().side_to_move(), 1);
    QVERIFY(board()->animating());
    QCOMPARE(board()->animation().hops(), 2);
    const QPoint to = board()->cell_centre(j.to), mid = board()->cell_centre(j.mid);
    const QColor empty_hole = board()->animation_picture().pixelColor(to);
    QVERIFY(empty_hole != board()->picture().pixelColor(to));
    QCOMPARE(board()->grab().toImage().pixelColor(to), empty_hole);
    while (board()->animation().hop() == 0) board()->animation_step();
    // The piece stands on the middle hole on the screen, not in the picture.
    const QColor on_mid = board()->grab().toImage().pixelColor(mid + QPoint(2, 2));
    QVERIFY2(on_mid.blue() > 150 && on_mid.red() < 80, qPrintable(on_mid.name()));
    QVERIFY(board()->picture().pixelColor(mid + QPoint(2, 2)) != on_mid);
    finish_animation_by_frames();
    QCOMPARE(board()->grab().toImage().pixelColor(to), board()->picture().pixelColor(to));
  }

  // A click during the animation ends it and then counts as a click.
  void clickDuringTheAnimation() {
    open_window();
    two_people();
    play_first_move();
    QVERIFY(board()->animating());
    click(7);  // a Red piece: Red is to move
    QVERIFY(!board()->animating());
    QCOMPARE(board()->selected(), 7);
    const QPoint to = board()->cell_centre(w->game().moves().back().to());
    QCOMPARE(board()->grab().toImage().pixelColor(to), board()->picture().pixelColor(to));
  }

  // With the animation off, moves show at once; Undo is never animated.
  void animationToggle() {
    open_window();
    two_people();
    cmd("animationAction")->trigger();
    QVERIFY(!cmd("animationAction")->isChecked());
    play_first_move();
    QVERIFY(!board()->animating());
    cmd("animationAction")->trigger();
    play_first_move();
    QVERIFY(board()->animating());
    cmd("undoAction")->trigger();
    QVERIFY(!board()->animating());  // the move shown is gone from the game
    cmd("redoAction")->trigger();
    QVERIFY(board()->animating());
    cmd("animationAction")->trigger();  // turning it off ends a running one
    QVERIFY(!board()->animating());
  }

  // The computer's answer is not held back by the human's animation: it
  // thinks at once, and its move is shown after the human's.
  void animationDoesNotDelayTheComputer() {
    open_window();
    move(116, 105);
    QVERIFY(board()->animating());
    QVERIFY(w->computer_thinking());
    QTRY_VERIFY_WITH_TIMEOUT(!w->computer_thinking() && w->game().ply() == 2, WAIT_MS);
    QTRY_VERIFY_WITH_TIMEOUT(!board()->animating(), WAIT_MS);
    const QPoint to = board()->cell_centre(w->game().moves().back().to());
    QCOMPARE(board()->grab().toImage().pixelColor(to), board()->picture().pixelColor(to));
  }
};

QTEST_MAIN(RecordsTest)
#include "records_test.moc"
