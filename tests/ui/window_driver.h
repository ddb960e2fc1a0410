// Drives the main window in tests the way a user does: commands found by
// their object names, clicks on the board widget at cell centres.
#pragma once

#include <QAction>
#include <QFile>
#include <QtTest>

#include "board/rules.h"
#include "ui/board_widget.h"
#include "ui/main_window.h"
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

inline QAction* command(const TA& w, const char* name) { return child<QAction>(w, name); }
inline BoardWidget* board_widget(const TA& w) { return child<BoardWidget>(w, "pb"); }
inline StatusBar* status_bar(const TA& w) { return child<StatusBar>(w, "sb"); }
inline QString panel_text(const TA& w, int panel) { return status_bar(w)->panel(panel).text; }

inline void click(const TA& w, int cell, Qt::MouseButton button = Qt::LeftButton, QPoint offset = {}) {
  BoardWidget* b = board_widget(w);
  QTest::mouseClick(b, button, {}, b->CellCentre(cell) + offset);
}

// A file's bytes, or nothing when it cannot be read.
inline QByteArray read_file(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A file's text, read as UTF-8.
inline QString read_text(const QString& path) { return QString::fromUtf8(read_file(path)); }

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
