#include "ui/move_list_panel.h"

#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <array>

#include "game/notation.h"
#include "ui/artwork.h"
#include "ui/board_picture.h"

namespace qingshi::ui {

namespace {

constexpr int DOT_SIZE = 8;

// Plies a line: a round in 1v1; with more players one ply a line, so that a
// move's text keeps its width (four to a line leave a jump "10…").
int group_of(const Game& game) {
  return game.mode() == MODE_1V1 ? 2 : 1;
}

// The move number of the line starting with ply k + 1 (0-based k): one turn
// of every player is one move; empty on a line that does not begin a round.
QString line_number(const Game& game, size_t k) {
  const size_t round = static_cast<size_t>(std::max(player_count(game.mode()), 1));
  return k % round == 0 ? QString::number(k / round + 1) + "." : QString();
}

QString start_line() {
  return MoveListPanel::tr("开局");
}

QString move_cell_text(const GameMove& move) {
  return QString::fromStdString(move_text(move));
}

// A dot in the colour of a player's pieces.
QIcon player_dot(int player) {
  static const std::array<QIcon, 7> dots = [] {
    std::array<QIcon, 7> icons;
    for (int p = 1; p <= 6; ++p) {
      QPixmap pm(DOT_SIZE, DOT_SIZE);
      pm.fill(Qt::transparent);
      QPainter painter(&pm);
      painter.setRenderHint(QPainter::Antialiasing, true);
      painter.setPen(player_colour(p).darker(200));
      painter.setBrush(player_colour(p));
      painter.drawEllipse(QRectF(0.5, 0.5, DOT_SIZE - 1, DOT_SIZE - 1));
      icons[static_cast<size_t>(p)] = QIcon(pm);
    }
    return icons;
  }();
  return player >= 1 && player <= 6 ? dots[static_cast<size_t>(player)] : QIcon();
}

}  // namespace

QStringList move_list_lines(const Game& game) {
  QStringList lines{start_line()};
  const auto& moves = game.moves();
  const size_t group = static_cast<size_t>(group_of(game));
  for (size_t k = 0; k < moves.size(); k += group) {
    QString line = line_number(game, k);
    for (size_t j = k; j < std::min(k + group, moves.size()); ++j)
      line += (j == k ? (line.isEmpty() ? QString() : QStringLiteral(" ")) : QStringLiteral("  ")) +
              move_cell_text(moves[j]);
    lines << line;
  }
  return lines;
}

MoveListPanel::MoveListPanel(QWidget* parent) : QTableWidget(parent) {
  setFixedWidth(PANEL_WIDTH);
  // The keyboard stays with the window's shortcuts; the mouse chooses moves.
  setFocusPolicy(Qt::NoFocus);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setShowGrid(false);
  setWordWrap(false);
  setIconSize(QSize(DOT_SIZE, DOT_SIZE));
  // The move columns share the panel's width: a long jump path is cut short
  // in its middle with "…" (its tooltip has it whole) rather than scrolling
  // the numbers away; where it starts and ends and its note stay in sight.
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setTextElideMode(Qt::ElideMiddle);
  verticalHeader()->hide();
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
  horizontalHeader()->hide();
  horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  connect(this, &QTableWidget::cellClicked, this, [this](int row, int column) {
    const int ply = ply_at(row, column);
    if (ply >= 0) emit plyChosen(ply);
    // The window may refuse: the highlight stays on the ply the game is at.
    if (const QPoint c = cell_of(shown_ply_); shown_ply_ >= 0) setCurrentCell(c.y(), c.x());
  });
}

void MoveListPanel::show_game(const Game& game) {
  const bool changed = group_of(game) != group_ || game.moves() != shown_moves_ ||
                       game.board_at(0) != shown_start_ || game.side_at(0) != shown_start_side_ ||
                       rowCount() == 0;
  if (changed) rebuild(game);
  if (!changed && game.ply() == shown_ply_) return;
  shown_ply_ = game.ply();
  // Moves that could be redone are grey.
  const QBrush normal = palette().brush(QPalette::Text);
  const QBrush redoable = palette().brush(QPalette::Disabled, QPalette::Text);
  for (int ply = 1; ply <= static_cast<int>(shown_moves_.size()); ++ply) {
    const QPoint c = cell_of(ply);
    if (QTableWidgetItem* it = item(c.y(), c.x())) it->setForeground(ply <= shown_ply_ ? normal : redoable);
  }
  const QPoint c = cell_of(shown_ply_);
  setCurrentCell(c.y(), c.x());
  if (QTableWidgetItem* it = item(c.y(), c.x())) scrollToItem(it);
}

void MoveListPanel::rebuild(const Game& game) {
  group_ = group_of(game);
  shown_moves_ = game.moves();
  shown_start_ = game.board_at(0);
  shown_start_side_ = game.side_at(0);
  clearSpans();
  clear();
  const int groups =
      static_cast<int>((shown_moves_.size() + static_cast<size_t>(group_) - 1) / static_cast<size_t>(group_));
  setColumnCount(1 + group_);
  horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  setRowCount(1 + groups);
  setSpan(0, 0, 1, 1 + group_);
  setItem(0, 0, new QTableWidgetItem(start_line()));
  for (int r = 1; r <= groups; ++r) {
    auto* number = new QTableWidgetItem(line_number(game, static_cast<size_t>((r - 1) * group_)));
    number->setFlags(Qt::ItemIsEnabled);  // not selectable: it stands for no move
    number->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setItem(r, 0, number);
  }
  for (size_t k = 0; k < shown_moves_.size(); ++k) {
    const QPoint c = cell_of(static_cast<int>(k) + 1);
    const int player = shown_moves_[k].player;
    auto* it = new QTableWidgetItem(player_dot(player), move_cell_text(shown_moves_[k]));
    it->setData(Qt::UserRole, player);
    it->setToolTip(it->text());
    setItem(c.y(), c.x(), it);
    if (notes_.contains(static_cast<int>(k) + 1)) show_note(static_cast<int>(k) + 1);
  }
}

void MoveListPanel::set_note(int ply, const QString& note, const QString& tip) {
  if (note.isEmpty())
    notes_.remove(ply);
  else
    notes_[ply] = {note, tip};
  show_note(ply);
}

void MoveListPanel::clear_notes() {
  const QList<int> plies = notes_.keys();
  notes_.clear();
  for (int ply : plies) show_note(ply);
}

void MoveListPanel::show_note(int ply) {
  if (ply < 1 || ply > static_cast<int>(shown_moves_.size())) return;
  const QPoint c = cell_of(ply);
  QTableWidgetItem* it = item(c.y(), c.x());
  if (!it) return;
  const QString move = move_cell_text(shown_moves_[static_cast<size_t>(ply) - 1]);
  const auto [note, tip] = notes_.value(ply);
  it->setText(note.isEmpty() ? move : move + " " + note);
  it->setToolTip(tip.isEmpty() ? it->text() : it->text() + "  " + tip);
}

void MoveListPanel::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange)
    if (QTableWidgetItem* start = item(0, 0)) start->setText(start_line());
  QTableWidget::changeEvent(event);
}

void MoveListPanel::follow(GameController& controller) {
  connect(this, &MoveListPanel::plyChosen, &controller, &GameController::go_to_ply);
  connect(&controller, &GameController::gameChanged, this, [this, &controller] {
    if (isVisibleTo(parentWidget())) show_game(controller.game());
  });
  connect(&controller, &GameController::commandsChanged, this, [this, &controller] {
    setEnabled(controller.may_choose_ply());
    if (isVisibleTo(parentWidget())) show_game(controller.game());
  });
}

int MoveListPanel::ply_at(int row, int column) const {
  if (row == 0) return 0;
  if (row < 0 || column < 1 || column > group_) return -1;
  const int ply = (row - 1) * group_ + column;
  return ply <= static_cast<int>(shown_moves_.size()) ? ply : -1;
}

QPoint MoveListPanel::cell_of(int ply) const {
  if (ply <= 0) return {0, 0};
  return {(ply - 1) % group_ + 1, (ply - 1) / group_ + 1};
}

int MoveListPanel::highlighted_ply() const {
  const QList<QTableWidgetItem*> selected = selectedItems();
  if (selected.size() != 1) return -1;
  return ply_at(selected.front()->row(), selected.front()->column());
}

QString MoveListPanel::line(int row) const {
  if (row == 0) return start_line();
  const QTableWidgetItem* number = item(row, 0);
  if (!number) return {};
  QString text = number->text();
  for (int c = 1; c <= group_; ++c)
    if (const QTableWidgetItem* it = item(row, c))
      text +=
          (c == 1 ? (text.isEmpty() ? QString() : QStringLiteral(" ")) : QStringLiteral("  ")) + it->text();
  return text;
}

}  // namespace qingshi::ui
