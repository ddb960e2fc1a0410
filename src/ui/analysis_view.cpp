/*
 * Ties the controller's game to two runners: runner_ analyses the whole game and coach_runner_
 * checks single moves. Results sit in results_ by move index and belong to analysed_moves_; an
 * opened record's notes sit in record_notes_ and belong to noted_moves_. game_changed() compares
 * the game's moves with those lists and drops whatever lies past the prefix they share. For each
 * ply, show_note() shows the analysis's note, else the record's, else none. show_best_path() gives
 * the board the dashed better move for the position shown, and the progress box floats over the
 * status bar's BEST_PANEL.
 */
#include "ui/analysis_view.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSplitter>
#include <QToolButton>
#include <algorithm>
#include <utility>

#include "game/notation.h"
#include "ui/analysis_runner.h"
#include "ui/board_widget.h"
#include "ui/move_list_panel.h"
#include "ui/score_graph.h"
#include "ui/status_bar.h"

namespace qingshi::ui {

namespace {

constexpr int GRAPH_MIN_HEIGHT = 120;

// How many of the first moves two move lists share.
size_t shared_moves(const std::vector<GameMove>& a, const std::vector<GameMove>& b) {
  const size_t n = std::min(a.size(), b.size());
  size_t k = 0;
  while (k < n && a[k] == b[k]) ++k;
  return k;
}

LastMove path_of(const GameMove& move) {
  return {move.from, move.path};
}

// The note and tooltip of a record's note: the glyph, then an analysed
// record's score ("S best PATH": S, and PATH in the tooltip) or the comment
// on one line.
std::pair<QString, QString> record_note_text(const MoveNote& note) {
  // Matches only a whole comment such as "-35 best 61-80-99", which gives the note "-35" and the
  // tooltip "最佳 61-80-99". Any other comment is shown whole, with simplified() joining its lines
  // into one.
  static const QRegularExpression analysed(QStringLiteral("^(-?[0-9]+)(?: best ([0-9]+(?:[-~][0-9]+)+))?$"));
  const QString comment = QString::fromStdString(note.comment).simplified();
  QString text = QString::fromStdString(note.glyph);
  QString tip;
  QString shown = comment;
  if (const QRegularExpressionMatch m = analysed.match(comment); m.hasMatch()) {
    shown = m.captured(1);
    if (m.hasCaptured(2)) tip = AnalysisView::tr("最佳 %1").arg(m.captured(2));
  }
  // A space separates the glyph from the rest only when both are present, as in "?! -35".
  if (!shown.isEmpty()) text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + shown;
  return {text, tip};
}

}  // namespace

AnalysisView::AnalysisView(GameController& controller, BoardWidget& board, MoveListPanel& move_list,
                           StatusBar& status_bar, QWidget* window)
    : QObject(window),
      controller_(controller),
      board_(board),
      move_list_(move_list),
      status_bar_(status_bar),
      side_panel_(new QSplitter(Qt::Vertical, window)),
      graph_(new ScoreGraph),
      progress_box_(new QWidget(&status_bar)),
      progress_bar_(new QProgressBar(progress_box_)),
      cancel_button_(new QToolButton(progress_box_)),
      runner_(new AnalysisRunner(this)),
      coach_runner_(new AnalysisRunner(this)) {
  analysis_options_.movetime_ms = ANALYSIS_MS;
  coach_options_.movetime_ms = COACH_MS;

  // The move list above, the graph below; the list keeps its width.
  side_panel_->setObjectName("analysisPanel");
  side_panel_->setChildrenCollapsible(false);
  side_panel_->addWidget(&move_list_);
  side_panel_->addWidget(graph_);
  // The list takes three parts of the height and the graph two; the panel keeps a fixed width.
  side_panel_->setStretchFactor(0, 3);
  side_panel_->setStretchFactor(1, 2);
  side_panel_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  // Starts in step with the move list; eventFilter() keeps it so.
  side_panel_->setVisible(!move_list_.isHidden());
  move_list_.installEventFilter(this);
  graph_->setObjectName("scoreGraph");
  graph_->setFixedWidth(MoveListPanel::PANEL_WIDTH);
  graph_->setMinimumHeight(GRAPH_MIN_HEIGHT);
  graph_->hide();
  connect(graph_, &ScoreGraph::plySelected, &controller_,
          [this](int ply) { controller_.go_to_ply(ply + 1); });  // the position after the move

  // The progress over the status bar's last panel while an analysis runs.
  progress_box_->setObjectName("analysisProgress");
  auto* row = new QHBoxLayout(progress_box_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(2);
  progress_bar_->setObjectName("analysisProgressBar");
  progress_bar_->setFormat(tr("分析 %v/%m"));
  cancel_button_->setObjectName("analysisCancelButton");
  cancel_button_->setText(tr("取消"));
  cancel_button_->setToolTip(tr("取消分析"));
  cancel_button_->setAutoRaise(true);
  row->addWidget(progress_bar_, 1);
  row->addWidget(cancel_button_);
  // Hidden until analyse_game() shows it.
  progress_box_->hide();
  status_bar_.installEventFilter(this);
  connect(cancel_button_, &QToolButton::clicked, this, &AnalysisView::cancel);

  connect(runner_, &AnalysisRunner::plyAnalysed, this, &AnalysisView::ply_analysed);
  connect(runner_, &AnalysisRunner::progress, this, [this](int done, int total) {
    progress_bar_->setRange(0, total);
    progress_bar_->setValue(done);
  });
  connect(runner_, &AnalysisRunner::finished, this, [this] {
    analysis_ended();
    emit analysisFinished();
  });
  // The coach reads only the result of its move; it has no progress bar and no finished handling.
  connect(coach_runner_, &AnalysisRunner::plyAnalysed, this, &AnalysisView::coach_result);

  connect(&controller_, &GameController::gameChanged, this, &AnalysisView::game_changed);
  connect(&controller_, &GameController::commandsChanged, this, &AnalysisView::update_actions);
  // The computer's search writes the last panel: the note comes back after it.
  connect(&controller_, &GameController::thinkingChanged, this, [this](bool on) {
    if (!on) show_coach_note();
  });
  // Taken now so that the first game_changed() can tell whether the moves differ.
  known_moves_ = controller_.game().moves();
}

AnalysisView::~AnalysisView() {
  // Stops both workers while the view is still whole, so that no report reaches it during its
  // destruction.
  runner_->cancel();
  coach_runner_->cancel();
}

void AnalysisView::use_actions(QAction* analyse, QAction* coach) {
  analyse_action_ = analyse;
  connect(analyse, &QAction::triggered, this, &AnalysisView::analyse_game);
  // Set before the connect, so the initial state does not call set_coach().
  coach->setChecked(coach_);
  connect(coach, &QAction::toggled, this, &AnalysisView::set_coach);
  update_actions();
}

bool AnalysisView::running() const {
  return runner_->running();
}

bool AnalysisView::coach_checking() const {
  return coach_runner_->running();
}

// --- The analysis ----------------------------------------------------------------

void AnalysisView::analyse_game() {
  const Game& game = controller_.game();
  if (game.moves().empty()) return;
  runner_->cancel();
  results_.clear();
  // The list is wiped, then the record's notes are shown again, since no analysis results exist
  // yet.
  move_list_.clear_notes();
  for (const auto& [ply, note] : record_notes_) show_note(ply);
  graph_->clear();
  graph_->show();
  // The moves the coming results belong to; game_changed() compares against them.
  analysed_moves_ = game.moves();
  progress_bar_->setRange(0, static_cast<int>(analysed_moves_.size()));
  progress_bar_->setValue(0);
  place_progress();
  progress_box_->show();
  progress_box_->raise();
  runner_->start(game, analysis_options_);
  show_best_path();
  update_actions();
}

void AnalysisView::cancel() {
  runner_->cancel();
  analysis_ended();
}

void AnalysisView::analysis_ended() {
  progress_box_->hide();
  update_actions();
}

void AnalysisView::ply_analysed(const PlyAnalysis& ply) {
  results_[ply.ply] = ply;
  // The analysis's glyph and comment replace the record's.
  if (ply.analysed) record_notes_.erase(ply.ply);
  graph_->add_ply(ply);
  show_note(ply.ply);
  // Only the move that led to the position shown changes the board's dashed path.
  if (ply.ply + 1 == controller_.game().ply()) show_best_path();
}

void AnalysisView::show_note(int ply) {
  if (const auto it = results_.find(ply); it != results_.end() && it->second.analysed) {
    const PlyAnalysis& a = it->second;
    // No tooltip when the played move was the best one.
    const QString best =
        a.played_best ? QString() : tr("最佳 %1").arg(QString::fromStdString(move_text(a.best)));
    move_list_.set_note(ply + 1, note_of(a), best);
  } else if (const auto note = record_notes_.find(ply); note != record_notes_.end()) {
    const auto [text, tip] = record_note_text(note->second);
    move_list_.set_note(ply + 1, text, tip);
  } else {
    move_list_.set_note(ply + 1, {});
  }
}

QString AnalysisView::note_of(const PlyAnalysis& ply) {
  if (!ply.analysed) return {};
  const QString glyph = QString::fromUtf8(mark_glyph(ply.mark));
  // A score of 35 shows as "+35", 0 as "0" and -12 as "-12"; with the glyph "?" the last becomes
  // "? -12".
  const QString score = (ply.played_score > 0 ? "+" : "") + QString::number(ply.played_score);
  return glyph.isEmpty() ? score : glyph + " " + score;
}

void AnalysisView::drop_results_from(int ply) {
  // With 10 analysed moves and ply 6, the moves keep 6 entries and the results of moves 6 to 9 are
  // erased; their notes then fall back to the record's.
  if (static_cast<int>(analysed_moves_.size()) > ply) analysed_moves_.resize(static_cast<size_t>(ply));
  std::vector<int> cleared;
  for (auto it = results_.lower_bound(ply); it != results_.end(); it = results_.erase(it))
    cleared.push_back(it->first);
  for (int k : cleared) show_note(k);
  // Nothing erased: the graph stays as it is.
  if (cleared.empty()) return;
  std::vector<PlyAnalysis> kept;
  for (const auto& [k, a] : results_) kept.push_back(a);
  graph_->set_analysis(kept);
  // The graph is hidden only when it is empty and no analysis is running that could still fill it.
  if (results_.empty() && !running()) graph_->hide();
}

void AnalysisView::drop_record_notes_from(int ply) {
  if (static_cast<int>(noted_moves_.size()) > ply) noted_moves_.resize(static_cast<size_t>(ply));
  std::vector<int> cleared;
  for (auto it = record_notes_.lower_bound(ply); it != record_notes_.end(); it = record_notes_.erase(it))
    cleared.push_back(it->first);
  for (int k : cleared) show_note(k);
}

void AnalysisView::show_record_notes(const RecordTags& tags) {
  // Drops all earlier notes first, then binds the new ones to the moves as they are now.
  drop_record_notes_from(0);
  const std::vector<GameMove>& moves = controller_.game().moves();
  noted_moves_ = moves;
  record_comment_ = tags.comment;
  // Notes past the game's last move are skipped, and so are empty ones: three notes for a game of
  // two moves keep at most two.
  for (size_t k = 0; k < std::min(tags.notes.size(), moves.size()); ++k)
    if (!tags.notes[k].glyph.empty() || !tags.notes[k].comment.empty()) {
      record_notes_[static_cast<int>(k)] = tags.notes[k];
      show_note(static_cast<int>(k));
    }
}

void AnalysisView::write_notes(RecordTags& tags) const {
  // A comment the caller already set wins over the record's.
  if (tags.comment.empty()) tags.comment = record_comment_;
  for (const auto& [ply, note] : record_notes_) {
    if (tags.notes.size() <= static_cast<size_t>(ply)) tags.notes.resize(static_cast<size_t>(ply) + 1);
    tags.notes[static_cast<size_t>(ply)] = note;
  }
  // Written after the record's notes, so for a ply that has both, the analysis's glyph and comment
  // replace the record's.
  for (const auto& [ply, a] : results_) {
    if (!a.analysed) continue;
    if (tags.notes.size() <= static_cast<size_t>(ply)) tags.notes.resize(static_cast<size_t>(ply) + 1);
    tags.notes[static_cast<size_t>(ply)] = {mark_glyph(a.mark), analysis_comment(a)};
  }
}

// --- The game's changes ---------------------------------------------------------------

void AnalysisView::game_changed(GameChange change) {
  const Game& game = controller_.game();
  // Compared before known_moves_ is updated. Undo may leave the move list as it was, which is why
  // Undone is also tested on its own below.
  const bool moves_changed = game.moves() != known_moves_;
  known_moves_ = game.moves();
  // A new game: both runners stop and every result, note and coach mark goes.
  if (change == GameChange::Reset) {
    runner_->cancel();
    analysis_ended();
    drop_results_from(0);
    drop_record_notes_from(0);
    record_comment_.clear();
    clear_coach();
    show_best_path();
    return;
  }
  // A new move or Undo: the analysis of the game as it was stops.
  if (running() && (moves_changed || change == GameChange::Undone)) cancel();
  int kept = static_cast<int>(shared_moves(analysed_moves_, game.moves()));
  // After Undo the results of the undone moves go too: with 8 moves analysed and an undo to ply 5,
  // results 5 to 7 are dropped. The record's notes below use only the shared prefix, so they stay.
  if (change == GameChange::Undone) kept = std::min(kept, game.ply());
  drop_results_from(kept);
  // The record's notes stay with their moves, also those that could be redone.
  drop_record_notes_from(static_cast<int>(shared_moves(noted_moves_, game.moves())));

  // The coach's mark holds while its move is on the board.
  const int checked = coach_checked_ply_;
  // The mark is cleared once its move is no longer before the position shown or has been replaced:
  // a check of ply 4 goes when the game is undone to ply 4.
  if (checked >= 0 && (checked >= game.ply() || checked >= static_cast<int>(game.moves().size()) ||
                       game.moves()[static_cast<size_t>(checked)] != coach_move_))
    clear_coach();
  const int last = game.ply() - 1;
  // A check starts only for a new normal move at the end of the list, played by a person rather
  // than the computer.
  if (coach_ && moves_changed && change == GameChange::Moved && last >= 0 &&
      last + 1 == static_cast<int>(game.moves().size())) {
    const GameMove& move = game.moves()[static_cast<size_t>(last)];
    if (move.kind == MoveKind::Normal && !controller_.computer_plays(move.player)) start_coach_check(last);
  }
  show_best_path();
}

// --- The coach --------------------------------------------------------------------------

void AnalysisView::set_coach(bool on) {
  if (on == coach_) return;
  coach_ = on;
  if (!on) clear_coach();
}

void AnalysisView::start_coach_check(int ply) {
  // clear_coach() cancels a check still running; the ply and move are stored before the start, so
  // that coach_result() and game_changed() can match them.
  clear_coach();
  coach_checked_ply_ = ply;
  coach_move_ = controller_.game().moves()[static_cast<size_t>(ply)];
  AnalysisOptions options = coach_options_;
  options.first_ply = ply;
  coach_runner_->start(controller_.game(), options);
}

void AnalysisView::coach_result(const PlyAnalysis& ply) {
  // Results for any other ply are ignored.
  if (ply.ply != coach_checked_ply_) return;
  // A note is made only for a marked move whose best move has a from other than 0.
  if (ply.analysed && ply.mark != MoveMark::None && ply.best.from != 0) {
    coach_best_ = path_of(ply.best);
    coach_note_ = tr("这步有更好的走法：%1。可以悔棋再走。").arg(QString::fromStdString(move_text(ply.best)));
    show_coach_note();
    show_best_path();
  }
  // Emitted for every result of the checked move, whether it was a mistake or not.
  emit coachChecked(ply);
}

void AnalysisView::clear_coach() {
  coach_runner_->cancel();
  coach_checked_ply_ = -1;
  coach_best_ = {};
  // The panel is cleared only if it still shows the coach's note, so that other text there is
  // kept.
  if (!coach_note_.isEmpty() && status_bar_.panel(BEST_PANEL).text == coach_note_)
    status_bar_.setPanelText(BEST_PANEL, {});
  coach_note_.clear();
}

void AnalysisView::show_coach_note() {
  // While the computer thinks, its search owns the panel; thinkingChanged(false) brings the note
  // back.
  if (!coach_note_.isEmpty() && !controller_.thinking()) status_bar_.setPanelText(BEST_PANEL, coach_note_);
}

// --- The view ---------------------------------------------------------------------------

void AnalysisView::show_best_path() {
  const int shown = controller_.game().ply();
  LastMove path;
  // The analysis of the move that led here comes first. The coach's move is used only while its
  // move is on the board: after a check of ply 6, it shows at ply 7 but not at ply 6.
  if (const auto it = results_.find(shown - 1); it != results_.end() && it->second.analysed)
    path = path_of(it->second.best);
  if (path.empty() && !coach_best_.empty() && shown > coach_checked_ply_) path = coach_best_;
  board_.set_best_path(path);
}

void AnalysisView::place_progress() {
  // Inset by a pixel on each side so that the panel's frame stays visible.
  progress_box_->setGeometry(status_bar_.panelRect(BEST_PANEL).adjusted(1, 1, -1, -1));
}

void AnalysisView::update_actions() {
  if (!analyse_action_) return;
  // Only the whole-game runner disables the command; a running coach check does not.
  analyse_action_->setEnabled(!running() && !controller_.thinking() && !controller_.game().moves().empty());
}

bool AnalysisView::eventFilter(QObject* watched, QEvent* event) {
  // LayoutRequest too, since the panel's rect can change without the bar being resized.
  if (watched == &status_bar_ && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
    place_progress();
  if (watched == &move_list_ &&
      (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
    side_panel_->setVisible(!move_list_.isHidden());
  // Only the status bar's language change retranslates the progress texts. The base filter returns
  // false, so every event still reaches its widget.
  if (event->type() == QEvent::LanguageChange && watched == &status_bar_) {
    progress_bar_->setFormat(tr("分析 %v/%m"));
    cancel_button_->setText(tr("取消"));
    cancel_button_->setToolTip(tr("取消分析"));
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace qingshi::ui
