// Drives the main window in tests the way a user does: commands found by
// their object names, clicks on the board widget at cell centres; and the
// one fixture of the window tests (WindowFixture).
#pragma once

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>
#include <utility>

#include "board/rules.h"
#include "ui/board_widget.h"
#include "ui/main_window.h"
#include "ui/new_game_dialog.h"
#include "ui/status_bar.h"

namespace qingshi::ui::test {

// Watchdog for waits on the computer; generous so that slow sanitizer builds
// pass. Nothing here measures time.
constexpr int WAIT_MS = 60000;

// A child of the window by object name; a missing one ends the test run, as
// every later step would fail on it.
template <typename T>
T* child(const QWidget& w, const char* name) {
  T* c = w.findChild<T*>(name);
  if (!c) qFatal("no child %s", name);
  return c;
}

inline QAction* command(const MainWindow& w, const char* name) {
  return child<QAction>(w, name);
}
inline BoardWidget* board_widget(const MainWindow& w) {
  return child<BoardWidget>(w, "board");
}
inline StatusBar* status_bar(const MainWindow& w) {
  return child<StatusBar>(w, "statusBar");
}
inline QString panel_text(const MainWindow& w, int panel) {
  return status_bar(w)->panel(panel).text;
}

inline void click(const MainWindow& w, int cell, Qt::MouseButton button = Qt::LeftButton,
                  QPoint offset = {}) {
  BoardWidget* b = board_widget(w);
  QTest::mouseClick(b, button, {}, b->cell_centre(cell) + offset);
}

// Answers the new-game dialog the next command opens: `choose` sets it up,
// then Enter starts the game. A question before it (answer_replace_question)
// is waited out.
inline void answer_new_game_dialog(std::function<void(NewGameDialog*)> choose, int tries = 1000) {
  QTimer::singleShot(0, [choose, tries] {
    auto* dialog = qobject_cast<NewGameDialog*>(QApplication::activeModalWidget());
    if (!dialog && tries > 0) return answer_new_game_dialog(choose, tries - 1);
    if (!dialog) qFatal("no new-game dialog");
    choose(dialog);
    QTest::keyClick(dialog, Qt::Key_Return);
  });
}

// Runs `command`; the dialog named `name`, if it opens one, gets `answer`.
// True when it opened.
inline bool answer_dialog(const char* name, const std::function<void()>& command,
                          const std::function<void(QDialog*)>& answer) {
  bool asked = false;
  QTimer timer;
  timer.setInterval(1);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog || dialog->objectName() != QLatin1String(name)) return;
    asked = true;
    timer.stop();
    answer(dialog);
  });
  timer.start();
  command();
  return asked;
}

// Runs `command`; the question whether to replace the game in progress, if
// it asks it, gets `answer`. True when it was asked.
inline bool answer_replace_question(const std::function<void()>& command,
                                    QMessageBox::StandardButton answer = QMessageBox::Discard) {
  return answer_dialog("replaceGameQuestion", command,
                       [answer](QDialog* box) { static_cast<QMessageBox*>(box)->button(answer)->click(); });
}

// Pass, confirmed when the side to move could still move.
inline void pass_turn(QAction* pass) {
  answer_dialog(
      "passQuestion", [pass] { pass->trigger(); },
      [](QDialog* box) { static_cast<QMessageBox*>(box)->button(QMessageBox::Yes)->click(); });
}

// Toggles edit mode; leaving it, the side to move stays (the dialog's
// choice at first) unless `side` names another player.
inline void toggle_edit_mode(QAction* edit_mode, const QString& side = {}) {
  answer_dialog(
      "sideToMoveDialog", [edit_mode] { edit_mode->trigger(); },
      [side](QDialog* dialog) {
        if (!side.isEmpty()) static_cast<QInputDialog*>(dialog)->setTextValue(side);
        dialog->accept();
      });
}

// A file's bytes, or nothing when it cannot be read.
inline QByteArray read_file(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A file's text, read as UTF-8.
inline QString read_text(const QString& path) {
  return QString::fromUtf8(read_file(path));
}

// Writes a fixture file; a failure fails the calling test.
inline void write_file(const QString& path, const QByteArray& text) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(text);
}

// The piece on `from` belongs to `side` and may move to `to` on `board`.
inline bool is_legal_for(const Game& game, const Board& board, int side, int from, int to) {
  return from >= 1 && from <= NUM_CELLS && board[from] == side && is_legal_move(game.rule(), board, from, to);
}

// The fixture of the window tests: a fresh temporary folder per test with
// the program folder (`program_subfolder` in it) and the configuration
// folder "config/", the window, and the steps of a user. A test class
// derives from it and calls make_folders() in init() and close_window() in
// cleanup().
class WindowFixture : public QObject {
 protected:
  explicit WindowFixture(QString program_subfolder = {}) : program_subfolder_(std::move(program_subfolder)) {}

  std::unique_ptr<QTemporaryDir> folder;
  std::unique_ptr<MainWindow> w;

  QString file(const QString& name) const { return folder->path() + "/" + name; }
  QString program() const { return file(program_subfolder_); }
  QString config() const { return file("config/"); }
  BoardWidget* board() const { return board_widget(*w); }
  QAction* cmd(const char* name) const { return command(*w, name); }

  void make_folders() {
    folder = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir().mkpath(program()));
  }
  void close_window() {
    w.reset();
    folder.reset();
  }
  // Opens the window over `settings` as its MORV.INI (none when empty) and
  // waits until it shows (is active, with `active`).
  void open_window(const QByteArray& settings = {}, bool active = false) {
    if (!settings.isEmpty()) write_file(program() + "MORV.INI", settings);
    w = std::make_unique<MainWindow>(nullptr, program(), config());
    w->show();
    if (active)
      QVERIFY(QTest::qWaitForWindowActive(w.get()));
    else
      QVERIFY(QTest::qWaitForWindowExposed(w.get()));
  }

  void click(int cell, Qt::MouseButton button = Qt::LeftButton, QPoint offset = {}) {
    test::click(*w, cell, button, offset);
  }
  // Two clicks: pick up the piece on `from`, put it on `to`.
  void move(int from, int to) {
    click(from);
    click(to);
  }
  // Two people play: no computer seat.
  void two_people() {
    cmd("computerRedAction")->trigger();
    QCOMPARE(w->computer_side(), COMPUTER_NONE);
  }
  // The first legal move of the side to move, in cell order.
  std::pair<int, int> first_move() const {
    const Game& g = w->game();
    for (int c = 1; c <= NUM_CELLS; ++c)
      if (g.board()[c] == g.side_to_move())
        if (const DestList d = legal_dests(g.rule(), g.board(), c); d.count > 0) return {c, d.cells[0]};
    return {0, 0};
  }

 private:
  QString program_subfolder_;
};

}  // namespace qingshi::ui::test
