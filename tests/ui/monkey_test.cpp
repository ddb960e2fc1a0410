// A monkey test of the window, offscreen: a seeded stream of random events
// sent to the real window — clicks on the board (mostly pieces of the side to
// move and their destinations, so that games go on), the window's commands
// found by object name, key presses, tool buttons, menus, the move list,
// resizes, and the dialogs that come up cancelled or answered — with the
// computer thinking 1 to 20 ms a move. After every event it checks that
// every move of the game was legal for the side that made it (free moves only
// in edit mode, passes only by the side to move), that each player present
// has ten pieces, and that the think time is still tiny; a watchdog thread
// fails the run when one event is not handled within 10 s. At the end the
// window closes while the computer searches, and no search is left running.
//
//   QINGSHI_MONKEY_SEED=N      the seed (default: a random one, printed)
//   QINGSHI_MONKEY_EVENTS=M    the number of events (default 20000)
//
// The seed fixes every choice the monkey makes, but the computer's moves
// depend on its think time, so a replay follows the same stream only as long
// as the computer plays the same moves.
//
// The application never quits: quitting on the last window closed is off,
// and 退出 (X1, Ctrl+Q) closes the window for real — its search stops and
// the settings are saved — after which the monkey checks that nothing runs
// and shows the window again.
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "game/notation.h"
#include "game/record.h"
#include "ui/about_box.h"
#include "ui/move_list_panel.h"
#include "ui/new_game_dialog.h"
#include "ui/search_runner.h"
#include "ui/think_time.h"
#include "window_driver.h"

using namespace qingshi;
using namespace qingshi::ui;
using namespace qingshi::ui::test;

namespace {

constexpr int DEFAULT_EVENTS = 20000;
constexpr auto EVENT_LIMIT = std::chrono::seconds(10);  // the watchdog's limit for one event
constexpr uint32_t MAX_TINY_THINK_TIME = 20;

// Fails the run when the window thread has not finished an event within the
// limit: that thread is then stuck, so this one reports and aborts.
class Watchdog {
 public:
  Watchdog() : thread_([this] { run(); }) {}
  ~Watchdog() {
    {
      std::lock_guard lock(mutex_);
      quit_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  // An event starts: the clock runs until done().
  void start(std::string what) {
    std::lock_guard lock(mutex_);
    what_ = std::move(what);
    started_ = Clock::now();
    busy_ = true;
  }
  // What the event turned out to be, for the report.
  void describe(const std::string& what) {
    std::lock_guard lock(mutex_);
    what_ = what;
  }
  void done() {
    std::lock_guard lock(mutex_);
    busy_ = false;
  }

 private:
  using Clock = std::chrono::steady_clock;
  void run() {
    std::unique_lock lock(mutex_);
    while (!quit_) {
      wake_.wait_for(lock, std::chrono::milliseconds(100));
      if (busy_ && Clock::now() - started_ > EVENT_LIMIT) {
        std::fprintf(stderr, "monkey: the window did not answer: %s took more than %lld s\n", what_.c_str(),
                     static_cast<long long>(EVENT_LIMIT.count()));
        std::fflush(stderr);
        std::abort();
      }
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::string what_;
  Clock::time_point started_;
  bool busy_ = false;
  bool quit_ = false;
  std::thread thread_;  // last: starts once the rest is set up
};

// Hex distance between two cells (cell_x counts half hole-spacings).
int distance(int a, int b) {
  const int dx = std::abs(cell_x[a] - cell_x[b]), dr = std::abs(cell_row[a] - cell_row[b]);
  return dr + std::max(0, (dx - dr) / 2);
}

// The hole of `player`'s target triangle farthest from the centre.
int target_tip(int player) {
  int tip = 0;
  for (int8_t c : start_cells[opposite_player(player)])
    if (tip == 0 || distance(c, CENTRE_CELL) > distance(tip, CENTRE_CELL)) tip = c;
  return tip;
}

QString board_problem(const Board& b, int mode) {
  int count[7] = {};
  for (int c = 0; c < TABLE_SIZE; ++c) {
    if (b[c] < 0 || b[c] > 6) return QString("cell %1 holds %2").arg(c).arg(int(b[c]));
    if (b[c] != 0 && (c < 1 || c > NUM_CELLS)) return QString("cell %1 is no hole but holds a piece").arg(c);
    ++count[b[c]];
  }
  for (int p = 1; p <= 6; ++p) {
    const int expected = plays_in(mode, p) ? 10 : 0;
    if (count[p] != expected)
      return QString("player %1 has %2 pieces, not %3").arg(p).arg(count[p]).arg(expected);
  }
  return {};
}

// A free move as the ledger knows it: the board before, from, to.
std::string free_move_key(const Board& before, const GameMove& m) {
  return board_text(before) + " " + std::to_string(m.from) + "~" + std::to_string(m.to());
}

// The offscreen platform says at every resize, raise and popup that it
// does without them; those lines are dropped, everything else is logged.
QtMessageHandler test_log = nullptr;
void drop_platform_notes(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtWarningMsg && text.startsWith("This plugin does not support")) return;
  test_log(type, context, text);
}

}  // namespace

class MonkeyTest : public QObject {
  Q_OBJECT

  // --- The run ----------------------------------------------------------------
  uint64_t seed_ = 0;
  int events_ = DEFAULT_EVENTS;
  std::mt19937_64 rng_;
  std::unique_ptr<QTemporaryDir> folder_;
  std::unique_ptr<MainWindow> w_;
  std::unique_ptr<Watchdog> watchdog_;
  QTimer* closer_ = nullptr;
  std::vector<QAction*> commands_;  // every named command of the window but 退出
  std::deque<std::string> recent_;  // the last events, for a failure's report
  int event_ = 0;

  // --- What the dialogs get -------------------------------------------------------
  struct ThinkAnswer {
    QString text;
    bool ok;  // OK with the text, else Cancel
  };
  std::deque<ThinkAnswer> think_answers_;
  enum class FileAnswer { Cancel, Save, Open } file_answer_ = FileAnswer::Cancel;
  QString file_to_give_;
  bool dialog_action_pending_ = false;
  bool file_dialog_answered_ = false;  // a file dialog was given file_to_give_
  bool about_by_button_ = false;       // the About box closes by its button and by Escape in turn

  // --- What has been checked ----------------------------------------------------------
  struct Checked {
    bool near_jump = false;
    int mode = 0;
    std::vector<Board> boards;  // after k plies
    std::vector<int> sides;
    std::vector<GameMove> moves;
  } checked_;
  std::set<std::string> free_moves_seen_;  // free moves made in edit mode
  struct Saved {
    QString path;
    Board start{};
    int side = 0;
    bool near_jump = false;
    std::vector<GameMove> moves;
  };
  std::vector<Saved> saved_;
  bool opening_saved_ = false;  // the plies of an opened record are no new moves

  // --- Figures ------------------------------------------------------------------------
  std::map<std::string, int> counts_;
  std::map<std::string, double> ms_by_kind_;  // time spent on each kind of event
  std::string kind_;                          // of the event running
  int moves_played_ = 0, passes_ = 0, free_moves_ = 0, games_finished_ = 0, draws_ = 0;
  std::set<std::string> finishes_seen_;
  double slowest_event_ms_ = 0;
  std::string slowest_event_;

  // --- Random choices ---------------------------------------------------------------------
  int below(int n) { return n <= 1 ? 0 : static_cast<int>(rng_() % static_cast<uint64_t>(n)); }
  bool chance(int percent) { return below(100) < percent; }
  template <typename T>
  const T& pick(const std::vector<T>& v) {
    return v[static_cast<size_t>(below(static_cast<int>(v.size())))];
  }

  const Game& game() const { return w_->game(); }
  QAction* cmd(const char* name) const { return command(*w_, name); }
  bool edit_mode() const { return cmd("editModeAction")->isChecked(); }

  void note(const std::string& what) {
    std::string line = "#";
    line.append(std::to_string(event_)).append(" ").append(what);
    watchdog_->describe(QString("%1 (seed %2)").arg(QString::fromStdString(line)).arg(seed_).toStdString());
    recent_.push_back(line);
    if (recent_.size() > 30) recent_.pop_front();
    const size_t space = what.find(' ');
    kind_ = what.substr(0, space);
    ++counts_[kind_];
    // Commands, keys and buttons are counted by name as well.
    if (space != std::string::npos &&
        (what.rfind("trigger", 0) == 0 || what.rfind("key", 0) == 0 || what.rfind("button", 0) == 0))
      ++counts_[what.substr(0, what.find(" (", space))];
  }

  QString context() const {
    QString s =
        QString("seed %1, event %2; replay: QINGSHI_MONKEY_SEED=%1 QINGSHI_MONKEY_EVENTS=%3\nlast events:")
            .arg(seed_)
            .arg(event_)
            .arg(event_ + 1);
    for (const std::string& e : recent_) s += "\n  " + QString::fromStdString(e);
    return s;
  }

  // --- Dialogs --------------------------------------------------------------------------
  // Runs on a timer, also inside the dialogs' own event loops: answers the
  // modal dialog on top as planned, and closes a popup menu. The answer is
  // queued, not given here, so that a dialog it opens (the think-time box's
  // error) runs its loop outside this timer, which then answers it too.
  void answer_dialogs() {
    if (dialog_action_pending_) return;
    if (QWidget* popup = QApplication::activePopupWidget()) {
      popup->close();
      return;
    }
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) return;
    dialog_action_pending_ = true;
    QPointer<QWidget> target(modal);
    QTimer::singleShot(0, this, [this, target] {
      dialog_action_pending_ = false;
      if (target && target->isVisible()) answer(target);
    });
  }

  void answer(QWidget* modal) {
    ++counts_["dialog:" + modal->objectName().toStdString()];
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      const QList<QAbstractButton*> buttons = box->buttons();
      if (buttons.isEmpty())
        box->reject();
      else
        buttons.front()->click();
    } else if (auto* think = qobject_cast<ThinkTimeBox*>(modal)) {
      const ThinkAnswer a = think_answers_.empty() ? ThinkAnswer{{}, false} : think_answers_.front();
      if (!think_answers_.empty()) think_answers_.pop_front();
      auto* buttons = think->findChild<QDialogButtonBox*>();
      if (a.ok) think->findChild<QLineEdit*>()->setText(a.text);
      QAbstractButton* b =
          buttons ? buttons->button(a.ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel) : nullptr;
      if (b)
        b->click();
      else
        think->reject();
    } else if (auto* files = qobject_cast<QFileDialog*>(modal)) {
      const bool save = files->acceptMode() == QFileDialog::AcceptSave;
      if ((file_answer_ == FileAnswer::Save && save) || (file_answer_ == FileAnswer::Open && !save)) {
        file_dialog_answered_ = true;
        files->selectFile(file_to_give_);
        QAbstractButton* accept = nullptr;
        if (auto* box = files->findChild<QDialogButtonBox*>())
          for (QAbstractButton* b : box->buttons())
            if (box->buttonRole(b) == QDialogButtonBox::AcceptRole) accept = b;
        if (accept)
          accept->click();
        else
          QMetaObject::invokeMethod(files, "accept");
      } else {
        files->reject();
      }
      file_answer_ = FileAnswer::Cancel;
    } else if (auto* about = qobject_cast<AboutBox*>(modal)) {
      about_by_button_ = !about_by_button_;
      if (about_by_button_)
        about->close_button()->click();
      else
        QTest::keyClick(about, Qt::Key_Escape);
    } else if (auto* seats = qobject_cast<NewGameDialog*>(modal)) {
      // Any mode, each seat a person or the computer at the quickest level;
      // Enter starts, now and then Escape cancels.
      auto* mode = seats->findChild<QComboBox*>("modeBox");
      mode->setCurrentIndex(below(mode->count()));
      for (int p = 1; p <= MAX_PLAYERS; ++p)
        seats->findChild<QComboBox*>(qPrintable(QStringLiteral("seatBox%1").arg(p)))
            ->setCurrentIndex(below(2));
      QTest::keyClick(seats, chance(10) ? Qt::Key_Escape : Qt::Key_Return);
    } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
      dialog->reject();
    } else {
      modal->close();
    }
  }

  // The think-time box answered with a tiny time, after `wrong` refused texts.
  void plan_think_time(int wrong) {
    static const std::vector<QString> refused = {
        "", "0", "21abc", "-3", "3600001", "4294967296", "１.５", "\t", "abc", "99999999999999999999", "1e3"};
    for (int k = 0; k < wrong; ++k) think_answers_.push_back({pick(refused), true});
    const int ms = 1 + below(MAX_TINY_THINK_TIME);
    QString text = QString::number(ms);
    if (chance(10)) text = " " + text + " ";
    if (chance(10)) {  // full-width digits, as a Chinese input method types them
      QString wide;
      for (QChar c : QString::number(ms)) wide += QChar(char16_t(c.unicode() - '0' + 0xFF10));
      text = wide;
    }
    think_answers_.push_back({text, true});
  }

  void plan_file_dialog(bool save) {
    file_answer_ = FileAnswer::Cancel;
    if (save && chance(20)) {
      file_answer_ = FileAnswer::Save;
      file_to_give_ = folder_->path() + QString("/records/game%1.qsg").arg(saved_.size() + 1);
    } else if (!save && !saved_.empty() && chance(30)) {
      file_answer_ = FileAnswer::Open;
      file_to_give_ = pick(saved_).path;
    }
  }

  // What a paste finds on the clipboard: the position copied, one of the
  // game's, a start, a broken one or noise.
  void plan_clipboard() {
    QClipboard* clip = QGuiApplication::clipboard();
    const Game& g = game();
    const int k = below(static_cast<int>(g.moves().size()) + 1);
    QString text;
    switch (below(6)) {
      case 0:
        return;  // whatever was copied last
      case 1:
        text = QString::fromStdString(board_text(g.board_at(k)) + " " + std::to_string(g.side_at(k)));
        break;
      case 2:
        text = pick(std::vector<QString>{"start", "start4", " start \n", "start4 3", "start 1"});
        break;
      case 3: {  // a piece more or less, or a side that does not play
        std::string b = board_text(g.board_at(k));
        b[static_cast<size_t>(below(NUM_CELLS))] = static_cast<char>('0' + below(5));
        text = QString::fromStdString(b + " " + std::to_string(below(6)));
        break;
      }
      case 4: {
        std::string noise;
        const int n = below(200);
        for (int i = 0; i < n; ++i) noise += static_cast<char>(below(256));
        text = QString::fromLatin1(noise.data(), static_cast<qsizetype>(noise.size()));
        break;
      }
      default:
        text = QString::fromStdString(board_text(g.board_at(k)));
        break;
    }
    clip->setText(text);
  }

  // The modal dialogs still up (a record message opened without waiting)
  // are answered before the next event: a person cannot reach the window
  // past them, and test clicks would.
  void clear_modals() {
    while (QApplication::activeModalWidget() || QApplication::activePopupWidget()) QTest::qWait(1);
  }

  // --- Checks -----------------------------------------------------------------------------
  // The move at ply k (from k to k + 1) was legal for the side that made it.
  QString move_problem(const Game& g, int k, bool edit_allowed) {
    const GameMove& m = g.moves()[static_cast<size_t>(k)];
    const Board& before = g.board_at(k);
    const Board& after = g.board_at(k + 1);
    const int side = g.side_at(k);
    if (QString p = board_problem(after, g.mode()); !p.isEmpty()) return "after it " + p;
    Board moved = before;
    if (m.kind != MoveKind::Pass) {
      if (m.from < 1 || m.from > NUM_CELLS || m.to() < 1 || m.to() > NUM_CELLS) return "a hole is not a cell";
      moved[m.to()] = moved[m.from];
      moved[m.from] = 0;
    }
    switch (m.kind) {
      case MoveKind::Normal: {
        if (g.result_at(k) != Result::None) return "played after the end of the game";
        if (m.player != side)
          return QString("by player %1 while %2 was to move").arg(int(m.player)).arg(side);
        if (!is_legal_for(g, before, side, m.from, m.to())) return "not a legal move for the side to move";
        std::set<int> entered{m.from};
        for (int8_t c : m.path)
          if (c < 1 || c > NUM_CELLS || before[c] != 0 || !entered.insert(c).second)
            return "its path enters a hole that is taken or entered before";
        break;
      }
      case MoveKind::Pass:
        if (g.result_at(k) != Result::None) return "a pass after the end of the game";
        if (m.player != side)
          return QString("a pass by player %1 while %2 was to move").arg(int(m.player)).arg(side);
        if (m.from != 0 || !m.path.empty()) return "a pass that moves a piece";
        break;
      case MoveKind::Free:
        if (!edit_allowed && !free_moves_seen_.count(free_move_key(before, m)))
          return "a free move outside edit mode";
        if (before[m.from] != m.player || m.player == 0)
          return "a free move of a piece that is not its mover's";
        if (before[m.to()] != 0 || m.path.size() != 1) return "a free move onto a piece";
        free_moves_seen_.insert(free_move_key(before, m));
        break;
    }
    if (after != moved) return "the board after it is not the board before with the move made";
    const int mover = m.player;
    // The next player in turn order; in 2v2 one who has finished is skipped.
    const int next =
        g.mode() == MODE_2V2 ? side_after(after, g.mode(), mover) : player_after(g.mode(), mover);
    if (g.side_at(k + 1) != next)
      return QString("player %1 to move after it, not %2").arg(g.side_at(k + 1)).arg(next);
    return {};
  }

  // Walks the game's history: the plies checked before are compared with
  // it, the rest is checked move by move.
  QString game_problem(bool edit_allowed) {
    const Game& g = game();
    const int n = static_cast<int>(g.moves().size());
    if (g.ply() < 0 || g.ply() > n) return QString("ply %1 of %2").arg(g.ply()).arg(n);
    if (g.board() != g.board_at(g.ply())) return "the board is not the position at the current ply";
    if (!is_mode(g.mode())) return "no game mode";
    int same = 0;
    const bool same_start = checked_.mode == g.mode() && checked_.near_jump == g.near_jump() &&
                            !checked_.boards.empty() && checked_.boards[0] == g.board_at(0) &&
                            checked_.sides[0] == g.side_at(0);
    if (same_start) {
      const int common = std::min(n, static_cast<int>(checked_.moves.size()));
      while (same < common &&
             checked_.moves[static_cast<size_t>(same)] == g.moves()[static_cast<size_t>(same)] &&
             checked_.boards[static_cast<size_t>(same) + 1] == g.board_at(same + 1) &&
             checked_.sides[static_cast<size_t>(same) + 1] == g.side_at(same + 1))
        ++same;
    } else {
      if (QString p = board_problem(g.board_at(0), g.mode()); !p.isEmpty()) return "the start: " + p;
      const int s = g.side_at(0);
      if (!plays_in(g.mode(), s)) return QString("side %1 to move at the start").arg(s);
      checked_ = {g.near_jump(), g.mode(), {g.board_at(0)}, {s}, {}};
    }
    for (int k = same; k < n; ++k) {
      if (QString p = move_problem(g, k, edit_allowed); !p.isEmpty())
        return QString("move %1 (%2): %3")
            .arg(k + 1)
            .arg(QString::fromStdString(move_text(g.moves()[size_t(k)])), p);
      if (!opening_saved_) {
        const MoveKind kind = g.moves()[static_cast<size_t>(k)].kind;
        ++(kind == MoveKind::Normal ? moves_played_ : kind == MoveKind::Pass ? passes_ : free_moves_);
        // A finish counts once: taken back and played again, it is the same end.
        if (g.result_at(k) == Result::None && g.result_at(k + 1) != Result::None &&
            finishes_seen_.insert(board_text(g.board_at(k + 1)) + result_text(g.result_at(k + 1))).second)
          ++(g.result_at(k + 1) == Result::Draw ? draws_ : games_finished_);
      }
    }
    checked_.boards.resize(static_cast<size_t>(same) + 1);
    checked_.sides.resize(static_cast<size_t>(same) + 1);
    checked_.moves.resize(static_cast<size_t>(same));
    for (int k = same; k < n; ++k) {
      checked_.boards.push_back(g.board_at(k + 1));
      checked_.sides.push_back(g.side_at(k + 1));
      checked_.moves.push_back(g.moves()[static_cast<size_t>(k)]);
    }
    return {};
  }

  // The window's own state after an event.
  QString window_problem() const {
    const uint32_t t = w_->think_time();
    if (t < 1 || t > MAX_TINY_THINK_TIME) return QString("the think time is %1 ms").arg(t);
    if (w_->computer_thinking() && (!w_->search().running() || w_->search().pondering()))
      return "the computer thinks without a search of its own move";
    if (w_->computer_thinking() && game().over()) return "the computer thinks after the end of the game";
    if (w_->search().searches_ended() > w_->search().searches_started())
      return "more searches ended than started";
    if (w_->search().searches_started() - w_->search().searches_ended() != (w_->search().running() ? 1 : 0))
      return "a search neither running nor ended";
    return {};
  }

  void check(bool edit_allowed) {
    const QString p = game_problem(edit_allowed);
    if (!p.isEmpty()) QFAIL(qPrintable("illegal history: " + p + "\n" + context()));
    const QString q = window_problem();
    if (!q.isEmpty()) QFAIL(qPrintable(q + "\n" + context()));
  }

  // --- Events -------------------------------------------------------------------------------
  void click_cell(int cell, Qt::MouseButton button = Qt::LeftButton) {
    BoardWidget* b = board_widget(*w_);
    const int r = std::max(1, static_cast<int>(b->piece_radius() * 0.6));
    test::click(*w_, cell, button, QPoint(below(2 * r + 1) - r, below(2 * r + 1) - r) / 2);
  }

  // A click that plays on: the side to move's piece, then one of its
  // destinations, mostly the one that gets it nearest its target.
  void click_board() {
    const Game& g = game();
    BoardWidget* b = board_widget(*w_);
    const int roll = below(100);
    if (roll < 5) {
      note("click-anywhere");
      const QPoint p(below(b->width()), below(b->height()));
      QTest::mouseClick(b, Qt::LeftButton, {}, p);
      return;
    }
    if (roll < 8) {
      note("click-right");
      click_cell(1 + below(NUM_CELLS), Qt::RightButton);
      return;
    }
    if (roll < 18) {
      const int cell = 1 + below(NUM_CELLS);
      note("click-any " + std::to_string(cell));
      click_cell(cell);
      return;
    }
    const int side = g.side_to_move();
    const int from = b->selected();
    if (edit_mode() && chance(50)) {
      // Edit mode: any piece, then any empty hole.
      std::vector<int> cells;
      const bool piece = from == 0 || chance(20);
      for (int c = 1; c <= NUM_CELLS; ++c)
        if ((g.board()[c] != 0) == piece) cells.push_back(c);
      if (cells.empty()) return;
      const int cell = pick(cells);
      note(std::string(piece ? "click-edit-piece " : "click-edit-hole ") + std::to_string(cell));
      click_cell(cell);
      return;
    }
    if (from >= 1 && from <= NUM_CELLS && g.board()[from] == side && chance(85)) {
      const DestList d = legal_dests(g.rule(), g.board(), from);
      if (d.count > 0) {
        int to = d.cells[below(d.count)];
        if (chance(90)) {
          const int tip = target_tip(side);
          for (int i = 0; i < d.count; ++i)
            if (distance(d.cells[i], tip) < distance(to, tip)) to = d.cells[i];
        }
        note("click-dest " + std::to_string(from) + ">" + std::to_string(to));
        click_cell(to);
        return;
      }
    }
    std::vector<int> movable;
    for (int c = 1; c <= NUM_CELLS; ++c)
      if (g.board()[c] == side && legal_dests(g.rule(), g.board(), c).count > 0) movable.push_back(c);
    if (movable.empty()) movable.push_back(1 + below(NUM_CELLS));
    // Mostly the piece whose move gains the most towards its target, so that
    // games end.
    int cell = pick(movable);
    if (chance(75)) {
      const int tip = target_tip(side);
      int best_gain = -1000;
      for (int c : movable) {
        const DestList d = legal_dests(g.rule(), g.board(), c);
        int gain = -1000;
        for (int i = 0; i < d.count; ++i) gain = std::max(gain, distance(c, tip) - distance(d.cells[i], tip));
        if (gain > best_gain) {
          best_gain = gain;
          cell = c;
        }
      }
    }
    note("click-piece " + std::to_string(cell));
    click_cell(cell);
  }

  int weight_of(const QString& name) const {
    // The stop and the side commands not too often, so that the computer
    // plays; the new games are new_game()'s.
    static const std::map<QString, int> weights = {
        {"newGame1v1Action", 0},
        {"newGameAction", 0},
        {"newGame2v2Action", 0},
        {"computerRedAction", 6},
        {"computerBlueAction", 6},
        {"computerBothAction", 10},
        {"stopAction", 8},
        {"passAction", 4},
        {"passItem", 3},
        {"undoAction", 12},
        {"redoAction", 12},
        {"rotateAction", 8},
        {"numbersAction", 8},
        {"ponderAction", 12},
        {"nearJumpAction", 4},
        {"editModeAction", 5},
        {"Level0", 2},
        {"Level1", 3},
        {"Level2", 2},
        {"Level3", 2},
        {"Level4", 2},
        {"Level5", 2},
        {"LevelCustom", 4},
        {"thinkTimeAction", 6},
        {"moveListAction", 6},
        {"animationAction", 6},
        {"hintAction", 15},
        {"copyPositionAction", 6},
        {"pastePositionAction", 4},
        {"openAction", 3},
        {"saveAction", 3},
        {"helpAction", 4},
        {"aboutAction", 4},
    };
    const auto it = weights.find(name);
    // Edit mode is left again soon: games are played, not only edited.
    if (name == "editModeAction" && edit_mode()) return 40;
    // Pondering is on about a third of the time: it keeps a core busy.
    if (name == "ponderAction") return cmd("ponderAction")->isChecked() ? 12 : 6;
    return it == weights.end() ? 2 : it->second;
  }

  // Before a command or key runs: what its dialogs will get.
  void prepare_for(const QString& name) {
    if (name == "thinkTimeAction" || name == "LevelCustom") {
      think_answers_.clear();
      if (chance(25))
        think_answers_.push_back({{}, false});
      else
        plan_think_time(chance(25) ? 1 + below(2) : 0);
    } else if (name == "openAction" || name == "saveAction") {
      plan_file_dialog(name == "saveAction");
    } else if (name == "pastePositionAction") {
      plan_clipboard();
    }
  }

  // After a command or key ran: what it must have done, and the think time
  // made tiny again after a level.
  void follow_up(const QString& name) {
    if (name.startsWith("Level") && name != "LevelCustom") {
      const int level = name.mid(5).toInt();  // Level0 is the first
      QCOMPARE(w_->think_time(), THINK_LEVELS[static_cast<size_t>(level)].ms);
      if (w_->think_time() > MAX_TINY_THINK_TIME) set_tiny_think_time();
    }
  }

  // The think time through the think-time box, as a person sets it.
  void set_tiny_think_time() {
    think_answers_.clear();
    plan_think_time(0);
    cmd(chance(50) ? "thinkTimeAction" : "LevelCustom")->trigger();
    think_answers_.clear();
    QVERIFY2(w_->think_time() >= 1 && w_->think_time() <= MAX_TINY_THINK_TIME, qPrintable(context()));
  }

  // A save went through: the file holds the game as it stands.
  void check_saved(const QString& path) {
    if (!QFile::exists(path)) return;  // refused, with a message
    Game read;
    RecordTags tags;
    RecordError error;
    QVERIFY2(load_record_file(QFile::encodeName(path).toStdString(), read, tags, error, false),
             qPrintable(QString::fromStdString(error.text()) + "\n" + context()));
    const Game& g = game();
    QVERIFY2(read.moves() == g.moves() && read.board_at(0) == g.board_at(0) &&
                 read.side_at(0) == g.side_at(0) && read.near_jump() == g.near_jump() &&
                 read.mode() == g.mode(),
             qPrintable("the saved record is not the game\n" + context()));
    saved_.push_back({path, g.board_at(0), g.side_at(0), g.near_jump(), g.moves()});
    ++counts_["saved"];
  }

  void trigger_command() {
    int total = 0;
    for (QAction* a : commands_) total += weight_of(a->objectName());
    // 退出 now and then: the window closes for real and comes back.
    if (below(1000) < 2) {
      note("trigger X1");
      close_and_reopen([this] { cmd("exitAction")->trigger(); }, true);
      return;
    }
    int r = below(total);
    QAction* a = commands_.front();
    for (QAction* c : commands_) {
      r -= weight_of(c->objectName());
      if (r < 0) {
        a = c;
        break;
      }
    }
    const QString name = a->objectName();
    note("trigger " + name.toStdString() + (a->isEnabled() ? "" : " (disabled)"));
    run_command(name, [a] { a->trigger(); });
  }

  // Runs a command (or its key) with its dialogs' answers prepared, then
  // checks what a file dialog answered led to. Answers the command did not
  // use are dropped.
  template <typename F>
  void run_command(const QString& name, F&& act) {
    prepare_for(name);
    const FileAnswer planned = file_answer_;
    const QString file = file_to_give_;
    file_dialog_answered_ = false;
    act();
    const bool answered = file_dialog_answered_;
    file_answer_ = FileAnswer::Cancel;
    think_answers_.clear();
    if (answered && planned == FileAnswer::Save) check_saved(file);
    if (answered && planned == FileAnswer::Open) check_opened(file);
    follow_up(name);
  }

  // A saved record opened: the game is the one saved, its moves no new ones.
  void check_opened(const QString& path) {
    const auto it =
        std::find_if(saved_.begin(), saved_.end(), [&](const Saved& s) { return s.path == path; });
    if (it == saved_.end()) return;
    const Game& g = game();
    if (g.moves() != it->moves || g.board_at(0) != it->start || g.side_at(0) != it->side ||
        g.near_jump() != it->near_jump)
      QFAIL(qPrintable("the record opened is not the game saved in it\n" + context()));
    opening_saved_ = true;
    check(false);
    opening_saved_ = false;
  }

  // Keys go to the window as a person types them: to the active window.
  void make_active() {
    if (w_->isMinimized()) w_->showNormal();
    if (QApplication::activeWindow() != w_.get()) {
      w_->activateWindow();
      if (!QTest::qWaitForWindowActive(w_.get(), 1000)) ++counts_["window-not-active"];
    }
  }

  void press_key() {
    struct Key {
      const char* name;
      Qt::Key key;
      Qt::KeyboardModifiers mods;
      const char* command;  // whose dialogs it may open
      int weight;
    };
    static const std::vector<Key> keys = {
        {"F1", Qt::Key_F1, Qt::NoModifier, "helpAction", 3},
        {"Ctrl+Z", Qt::Key_Z, Qt::ControlModifier, "", 15},
        {"Ctrl+Y", Qt::Key_Y, Qt::ControlModifier, "", 12},
        {"Space", Qt::Key_Space, Qt::NoModifier, "", 15},
        {"R", Qt::Key_R, Qt::NoModifier, "", 6},
        {"N", Qt::Key_N, Qt::NoModifier, "", 6},
        {"H", Qt::Key_H, Qt::NoModifier, "", 12},
        {"Ctrl+O", Qt::Key_O, Qt::ControlModifier, "openAction", 2},
        {"Ctrl+S", Qt::Key_S, Qt::ControlModifier, "saveAction", 2},
        {"Ctrl+C", Qt::Key_C, Qt::ControlModifier, "", 4},
        {"Ctrl+V", Qt::Key_V, Qt::ControlModifier, "pastePositionAction", 4},
        {"Escape", Qt::Key_Escape, Qt::NoModifier, "", 3},
        {"Return", Qt::Key_Return, Qt::NoModifier, "", 2},
        {"A", Qt::Key_A, Qt::NoModifier, "", 2},
        {"Left", Qt::Key_Left, Qt::NoModifier, "", 2},
        {"Tab", Qt::Key_Tab, Qt::NoModifier, "", 2},
    };
    int total = 0;
    for (const Key& k : keys) total += k.weight;
    make_active();
    if (below(1000) < 3) {
      note("key Ctrl+Q");
      close_and_reopen([this] { QTest::keyClick(w_.get(), Qt::Key_Q, Qt::ControlModifier); }, false);
      return;
    }
    int r = below(total);
    const Key* k = &keys.front();
    for (const Key& c : keys) {
      r -= c.weight;
      if (r < 0) {
        k = &c;
        break;
      }
    }
    note(std::string("key ") + k->name);
    const Key key = *k;
    run_command(key.command, [this, key] { QTest::keyClick(w_.get(), key.key, key.mods); });
  }

  // Closes the window as 退出 does; it must close with no search left, and
  // it is shown again.
  template <typename F>
  void close_and_reopen(F&& act, bool must_close) {
    act();
    if (w_->isVisible()) {
      QVERIFY2(!must_close, qPrintable("退出 left the window open\n" + context()));
      return;
    }
    QVERIFY2(!w_->search().running() && !w_->computer_thinking(),
             qPrintable("a search still runs after the window closed\n" + context()));
    ++counts_["closed-and-reopened"];
    w_->show();
    make_active();
  }

  void click_tool_button() {
    // The new-game buttons are new_game()'s.
    static const std::vector<const char*> buttons = {
        "computerRedButton", "computerBlueButton", "ponderButton", "rotateButton", "numbersButton",
        "undoButton",        "redoButton",         "passButton",   "stopButton",   "stopButton"};
    const char* name = pick(buttons);
    note(std::string("button ") + name);
    auto* b = child<QToolButton>(*w_, name);
    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
  }

  void open_menu() {
    static const std::vector<const char*> menus = {"gameMenuButton", "settingsMenuButton", "viewMenuButton",
                                                   "helpMenuButton"};
    const char* name = pick(menus);
    note(std::string("menu ") + name);
    auto* b = child<QToolButton>(*w_, name);
    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
  }

  void click_move_list() {
    auto* list = child<MoveListPanel>(*w_, "moveList");
    if (!list->isVisible() || list->rowCount() == 0) return click_board();
    const int row = below(list->rowCount()), column = below(std::max(1, list->columnCount()));
    note("move-list " + std::to_string(row) + "," + std::to_string(column));
    const QRect cell = list->visualRect(list->model()->index(row, column));
    if (cell.isValid() && list->viewport()->rect().contains(cell.center()))
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    else
      list->scrollToItem(list->item(row, column));
  }

  void resize_window() {
    const QSize least = w_->minimumSize();
    const QSize size(least.width() + below(900), least.height() + below(600));
    note("resize " + std::to_string(size.width()) + "x" + std::to_string(size.height()));
    w_->resize(size);
  }

  void change_window_state() {
    switch (below(3)) {
      case 0:
        note("window maximised");
        w_->showMaximized();
        break;
      case 1:
        note("window minimised");
        w_->showMinimized();
        break;
      default:
        note("window normal");
        w_->showNormal();
        break;
    }
  }

  void close_other_windows() {
    note("close-windows");
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top != w_.get() && top->isVisible() && !top->isModal()) top->close();
  }

  // The help file comes and goes: F1 shows the text or says it is missing.
  void toggle_help_file() {
    const QString path = folder_->path() + "/program/readme.txt";
    if (QFile::exists(path)) {
      note("help-file removed");
      QFile::remove(path);
    } else {
      note("help-file written");
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("青石跳棋 帮助\n\n  F1 帮助  F2 新游戏\n");
    }
  }

  // A pause of up to 30 ms, the time a person looks at the board; it ends
  // when the computer's move arrives.
  void wait_a_little() {
    const int ms = 1 + below(30);
    note("wait " + std::to_string(ms));
    const bool thinking = w_->computer_thinking();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms && !(thinking && !w_->computer_thinking()))
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);  // the dialog timer wakes it every 2 ms
  }

  // A new game, seldom, so that games are played to their end: by a
  // command, F2 or a button.
  void new_game() {
    switch (below(6)) {
      case 0:
        note("trigger newGame1v1Action");
        cmd("newGame1v1Action")->trigger();
        break;
      case 1:
        note("trigger newGameAction");
        cmd("newGameAction")->trigger();
        break;
      case 2:
        note("trigger newGame2v2Action");
        cmd("newGame2v2Action")->trigger();
        break;
      case 3:
        note("key F2");
        make_active();
        QTest::keyClick(w_.get(), Qt::Key_F2);
        break;
      default: {
        const char* name = below(2) == 0 ? "newGame1v1Button" : "newGame2v2Button";
        note(std::string("button ") + name);
        auto* b = child<QToolButton>(*w_, name);
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
      }
    }
  }

  void one_event() {
    // While the computer thinks, mostly wait for it; clicks are refused.
    if (w_->computer_thinking() && chance(50)) return wait_a_little();
    const int roll = below(10000);
    if (roll < 3) return new_game();
    if (roll < 5600)
      click_board();
    else if (roll < 7900)
      trigger_command();
    else if (roll < 8800)
      press_key();
    else if (roll < 9100)
      click_tool_button();
    else if (roll < 9400)
      wait_a_little();
    else if (roll < 9600)
      click_move_list();
    else if (roll < 9750)
      resize_window();
    else if (roll < 9800)
      change_window_state();
    else if (roll < 9880)
      close_other_windows();
    else if (roll < 9940)
      open_menu();
    else if (roll < 9960)
      toggle_help_file();
    else
      wait_a_little();
  }

 public:
  // Before QtTest starts: the run is one test function, longer than QtTest's
  // own limit of five minutes a function; the watchdog above times each
  // event instead.
  static void initMain() {
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT")) qputenv("QTEST_FUNCTION_TIMEOUT", "86400000");
  }

 private slots:
  void initTestCase() {
    bool ok = false;
    const QByteArray seed_text = qgetenv("QINGSHI_MONKEY_SEED");
    seed_ = seed_text.isEmpty() ? std::random_device{}() : seed_text.toULongLong(&ok);
    QVERIFY2(seed_text.isEmpty() || ok, "QINGSHI_MONKEY_SEED is not a number");
    const QByteArray events_text = qgetenv("QINGSHI_MONKEY_EVENTS");
    if (!events_text.isEmpty()) events_ = events_text.toInt(&ok);
    QVERIFY2(events_text.isEmpty() || (ok && events_ > 0), "QINGSHI_MONKEY_EVENTS is not a positive number");
    rng_.seed(seed_);
    std::printf("monkey: seed %llu, %d events (replay: QINGSHI_MONKEY_SEED=%llu QINGSHI_MONKEY_EVENTS=%d)\n",
                static_cast<unsigned long long>(seed_), events_, static_cast<unsigned long long>(seed_),
                events_);
    std::fflush(stdout);

    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
    // The file dialogs start in an empty home, and nothing of the user's is read.
    for (const char* dir : {"/program", "/config", "/home/Documents", "/records"})
      QVERIFY(QDir().mkpath(folder_->path() + dir));
    qputenv("HOME", (folder_->path() + "/home").toUtf8());
    qputenv("XDG_DATA_HOME", (folder_->path() + "/home/.local/share").toUtf8());
    qputenv("XDG_DATA_DIRS", (folder_->path() + "/system").toUtf8());
    qputenv("XDG_CONFIG_HOME", (folder_->path() + "/home/.config").toUtf8());
    test_log = qInstallMessageHandler(drop_platform_notes);
    watchdog_ = std::make_unique<Watchdog>();
    toggle_help_file();
    QApplication::setQuitOnLastWindowClosed(false);
  }

  void cleanupTestCase() {
    w_.reset();
    watchdog_.reset();
    folder_.reset();
  }

  void randomEvents() {
    watchdog_->start("opening the window");
    w_ = std::make_unique<MainWindow>(nullptr, folder_->path() + "/program/", folder_->path() + "/config/");
    w_->show();
    QVERIFY(QTest::qWaitForWindowActive(w_.get()));
    watchdog_->done();

    // Every named command of the window; 退出 only now and then, by itself.
    for (QAction* a : w_->findChildren<QAction*>()) {
      const QString name = a->objectName();
      if (name.isEmpty() || name.startsWith("qt_") || a->isSeparator() || a->menu() || name == "exitAction")
        continue;
      commands_.push_back(a);
    }
    std::sort(commands_.begin(), commands_.end(),
              [](QAction* a, QAction* b) { return a->objectName() < b->objectName(); });
    QStringList names;
    QStringList weighted;
    for (QAction* a : commands_) {
      names << a->objectName();
      weighted << QString("%1:%2").arg(a->objectName()).arg(weight_of(a->objectName()));
    }
    for (const char* needed : {"newGame1v1Action",
                               "newGame2v2Action",
                               "computerRedAction",
                               "computerBlueAction",
                               "computerBothAction",
                               "stopAction",
                               "passAction",
                               "undoAction",
                               "redoAction",
                               "rotateAction",
                               "numbersAction",
                               "ponderAction",
                               "nearJumpAction",
                               "editModeAction",
                               "Level1",
                               "Level5",
                               "LevelCustom",
                               "thinkTimeAction",
                               "moveListAction",
                               "animationAction",
                               "hintAction",
                               "copyPositionAction",
                               "pastePositionAction",
                               "openAction",
                               "saveAction",
                               "helpAction",
                               "aboutAction"})
      QVERIFY2(names.contains(needed), needed);
    std::printf("monkey: %lld commands (name:weight): %s\n", static_cast<long long>(names.size()),
                qPrintable(weighted.join(' ')));

    closer_ = new QTimer(this);
    closer_->setInterval(2);
    connect(closer_, &QTimer::timeout, this, &MonkeyTest::answer_dialogs);
    closer_->start();

    event_ = -1;
    watchdog_->start("setting the think time");
    set_tiny_think_time();
    watchdog_->done();
    check(false);

    QElapsedTimer clock;
    clock.start();
    for (event_ = 0; event_ < events_; ++event_) {
      watchdog_->start(QString("#%1").arg(event_).toStdString());
      QElapsedTimer event_clock;
      event_clock.start();
      kind_ = "none";
      clear_modals();
      const bool edit_before = edit_mode();
      one_event();
      if (QTest::currentTestFailed()) return;
      QCoreApplication::processEvents();
      const double ms = event_clock.nsecsElapsed() / 1e6;
      ms_by_kind_[kind_] += ms;
      watchdog_->done();
      if (ms > slowest_event_ms_) {
        slowest_event_ms_ = ms;
        slowest_event_ = recent_.empty() ? std::string() : recent_.back();
      }
      check(edit_before || edit_mode());
      if (QTest::currentTestFailed()) return;
    }
    const double seconds = clock.elapsed() / 1000.0;

    // The end: the computer plays both sides, and the window closes while
    // it searches.
    watchdog_->start("closing the window");
    clear_modals();
    if (!w_->computer_thinking()) {
      cmd("newGame1v1Action")->trigger();
      cmd("computerBothAction")->trigger();
    }
    QTRY_VERIFY_WITH_TIMEOUT(w_->search().running(), WAIT_MS);
    const bool searching = w_->search().running();
    QVERIFY(w_->close());
    QVERIFY(!w_->isVisible());
    QVERIFY2(!w_->search().running() && !w_->computer_thinking(), "a search runs after the window closed");
    QCOMPARE(w_->search().searches_ended(), w_->search().searches_started());
    const int searches = w_->search().searches_started();
    closer_->stop();
    w_.reset();  // the runner joins its worker here: the watchdog sees a hang
    watchdog_->done();

    std::printf("monkey: %d events in %.1f s (%.2f ms each, slowest %.0f ms: %s)\n", events_, seconds,
                1000.0 * seconds / events_, slowest_event_ms_, slowest_event_.c_str());
    std::printf(
        "monkey: %d moves played, %d passes, %d free moves, %d games won and %d drawn, %d searches "
        "started%s\n",
        moves_played_, passes_, free_moves_, games_finished_, draws_, searches,
        searching ? ", closed during a search" : "");
    std::string kinds;
    for (const auto& [kind, n] : counts_) kinds += " " + kind + "=" + std::to_string(n);
    std::printf("monkey: events and dialogs:%s\n", kinds.c_str());
    std::string times;
    for (const auto& [kind, ms] : ms_by_kind_)
      times += QString(" %1=%2s").arg(QString::fromStdString(kind)).arg(ms / 1000, 0, 'f', 1).toStdString();
    std::printf("monkey: time by kind of event:%s\n", times.c_str());
    std::fflush(stdout);
    QVERIFY2(moves_played_ > 0 && searches > 0, "the monkey played no game");
  }
};

QTEST_MAIN(MonkeyTest)
#include "monkey_test.moc"
