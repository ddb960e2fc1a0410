// Drives the main window in tests the way a user does: commands found by
// their object names, clicks on the board widget at cell centres.
#pragma once

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTimer>
#include <QtTest>
#include <functional>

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
// then Enter starts the game.
inline void answer_new_game_dialog(std::function<void(NewGameDialog*)> choose) {
  QTimer::singleShot(0, [choose] {
    auto* dialog = qobject_cast<NewGameDialog*>(QApplication::activeModalWidget());
    if (!dialog) qFatal("no new-game dialog");
    choose(dialog);
    QTest::keyClick(dialog, Qt::Key_Return);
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

}  // namespace qingshi::ui::test
