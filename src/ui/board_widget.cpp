/*
 * Keeps a cached off-screen picture of the board in step with the game and the view state, and
 * paints from it. Each setter returns early when nothing changed; otherwise it calls refresh,
 * which rebuilds the piece pictures when the size or screen scale changed, renders the whole
 * board, clears the blink rings and drops the cached animation picture. paintEvent only copies
 * images: the cached picture, or, while a move animates, a picture of the animation's base state
 * with the moving piece on top, then the rings and the banner. A QTimer toggles the blink, and a
 * QBasicTimer, handled in timerEvent, steps the animation.
 */
#include "ui/board_widget.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QtMath>
#include <algorithm>

#include "ui/game_texts.h"

namespace qingshi::ui {

namespace {
// One blink phase; a full light-and-normal cycle of the rings takes two ticks, 800 ms.
constexpr int BLINK_MS = 400;
}  // namespace

BoardWidget::BoardWidget(const Game& game, QWidget* parent)
    : QWidget(parent), game_(game), pieces_(piece_pictures()), blink_timer_(new QTimer(this)) {
  // paintEvent covers the whole widget with an image of its size, so Qt need not clear the
  // background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setCursor(Qt::PointingHandCursor);
  blink_timer_->setObjectName("blinkTimer");
  blink_timer_->setInterval(BLINK_MS);
  connect(blink_timer_, &QTimer::timeout, this, &BoardWidget::blink);
  // The blink timer runs for the widget's whole life; blink itself does nothing visible once the
  // game is over.
  blink_timer_->start();
}

QSize BoardWidget::sizeHint() const {
  return {499, 555};
}

void BoardWidget::set_message(const QString& text) {
  // Only the banner changes, and paintEvent draws it over the cached picture, so update suffices
  // without a refresh.
  if (text == message_) return;
  message_ = text;
  update();
}

void BoardWidget::follow(const GameController& controller) {
  connect(&controller, &GameController::gameChanged, this, &BoardWidget::game_changed);
  connect(&controller, &GameController::hintChanged, this, &BoardWidget::set_hint);
  connect(&controller, &GameController::resultChanged, this,
          [this](Result result) { set_message(result_message(result)); });
  connect(&controller, &GameController::thinkingChanged, this,
          [this](bool on) { setCursor(on ? Qt::WaitCursor : Qt::PointingHandCursor); });
}

void BoardWidget::game_changed(GameChange change) {
  // The last move shown is the latest one on the board that moved a piece.
  last_move_ = {};
  // Walks back from the latest ply past passes; with no history, or only passes, last_move_ stays
  // empty.
  for (int k = game_.ply() - 1; k >= 0; --k) {
    const GameMove& m = game_.moves()[static_cast<size_t>(k)];
    if (m.kind == MoveKind::Pass) continue;
    last_move_ = {m.from, m.path};
    break;
  }
  // A pass keeps the selection, and the picture until the next repaint.
  if (change == GameChange::Passed && !game_.over()) return;
  if (change != GameChange::Rule && change != GameChange::Passed) selected_ = 0;
  // Undone neither queues nor ends an animation here: refresh ends it if its move has left the
  // game.
  if (change == GameChange::Moved) animate_move(game_.ply());
  if (change == GameChange::Reset || change == GameChange::Jumped) finish_animation();
  if (change == GameChange::Reset) hint_ = {};
  refresh();
}

void BoardWidget::changeEvent(QEvent* event) {
  // Only a result banner already showing is rewritten; an empty message stays empty.
  if (event->type() == QEvent::LanguageChange && !message_.isEmpty() && game_.over())
    set_message(result_message(game_.result()));
  QWidget::changeEvent(event);
}

void BoardWidget::set_rotation(int rotation) {
  if (rotation == rotation_) return;
  rotation_ = rotation;
  refresh();
}

void BoardWidget::set_selected(int cell) {
  if (cell == selected_) return;
  selected_ = cell;
  refresh();
}

void BoardWidget::set_hint(HintMove hint) {
  if (hint.from == hint_.from && hint.to == hint_.to) return;
  hint_ = hint;
  refresh();
}

void BoardWidget::set_best_path(const LastMove& path) {
  if (path.from == best_path_.from && path.path == best_path_.path) return;
  best_path_ = path;
  refresh();
}

void BoardWidget::set_show_numbers(bool on) {
  if (on == show_numbers_) return;
  show_numbers_ = on;
  refresh();
}

BoardState BoardWidget::picture_state() const {
  BoardState st;
  st.board = game_.board();
  st.side_to_move = game_.side_to_move();
  st.rotation = rotation_;
  st.selected = selected_;
  st.last_move = last_move_;
  st.hint = hint_;
  st.best_path = best_path_;
  st.show_numbers = show_numbers_;
  st.rule = game_.rule();
  return st;
}

void BoardWidget::refresh() {
  // Drawn at the screen's resolution (pieces and picture carry its ratio),
  // the pieces painted anew for the board's size.
  const qreal dpr = devicePixelRatioF();
  const int side = piece_picture_size(BoardScale(width(), height()));
  // The piece picture at index 1 serves as the sample: at side 30 and ratio 1.5 it must be 45
  // pixels wide, otherwise every piece picture is drawn anew.
  if (pieces_[1].devicePixelRatio() != dpr || pieces_[1].width() != qCeil(side * dpr))
    pieces_ = piece_pictures(dpr, side);
  picture_ = render_board(picture_state(), pieces_, size(), font(), dpr);
  // The new picture may show another side to move, so the rings go; the next blink tick adds the
  // right ones.
  rings_.clear();
  animation_picture_ = QImage();
  // Also catches an Undone or Rule change that took the animated move out of the history.
  if (animating() && !animation_.fits(game_)) finish_animation();  // the move shown left the game
  update();
}

QPoint BoardWidget::cell_centre(int cell) const {
  return qingshi::ui::cell_centre(cell, rotation_, width(), height());
}

long double BoardWidget::piece_radius() const {
  return BoardScale(width(), height()).piece_radius;
}

int BoardWidget::cell_at(QPoint p) const {
  const long double R = piece_radius();
  // Checks every cell in order and takes the first whose centre lies within the piece radius, by
  // squared distance: with R = 15, a press 10 pixels right and 10 down gives 200 ≤ 225, a hit.
  for (int i = 1; i <= NUM_CELLS; ++i) {
    const QPoint c = cell_centre(i);
    const int dx = p.x() - c.x(), dy = p.y() - c.y();
    if (static_cast<long double>(dx * dx + dy * dy) <= R * R) return i;
  }
  return 0;
}

// The rings stay until the next refresh, so after a pass the previous side's
// rings remain beside the new side's blinking ones.
void BoardWidget::blink() {
  blink_ = !blink_;
  if (game_.over()) return;
  for (const Ring& ring : blink_rings(game_.side_to_move(), blink_)) {
    // Each cell holds at most one ring, replaced in place, so rings_ does not grow with every
    // tick.
    auto it = std::find_if(rings_.begin(), rings_.end(), [&](const Ring& r) { return r.cell == ring.cell; });
    if (it != rings_.end())
      *it = ring;
    else
      rings_.push_back(ring);
  }
  update();
}

void BoardWidget::paintEvent(QPaintEvent*) {
  const qreal dpr = devicePixelRatioF();
  // Catches a resize or a move to a screen of another scale before the stale picture is drawn.
  if (picture_.size() != device_size(size(), dpr) || picture_.devicePixelRatio() != dpr)
    refresh();  // a new size, or a screen of another scale
  QPainter painter(this);
  // animation_picture ends the animation when its move no longer fits the game and returns a null
  // image, so this frame falls back to the cached picture.
  if (animating() && !animation_picture().isNull()) {
    painter.drawImage(0, 0, animation_picture_);
    draw_moving_piece(painter, animation_.piece_centre(rotation_, size()), animation_.player(), pieces_,
                      size());
  } else {
    painter.drawImage(0, 0, picture_);
  }
  // Rings and banner go on top in both branches and are never part of a cached image.
  draw_rings(painter, rings_, rotation_, size());
  if (!message_.isEmpty()) draw_banner(painter, size(), message_);
}

void BoardWidget::mousePressEvent(QMouseEvent* event) {
  // Any button ends a running animation; only a left press goes on to the hit test.
  if (animating()) finish_animation();
  if (event->button() != Qt::LeftButton) return;
  const int cell = cell_at(event->position().toPoint());
  if (cell != 0)
    emit cellClicked(cell);
  else
    emit backgroundPressed();
}

// --- Move animation ---------------------------------------------------------------

void BoardWidget::animate_move(int ply) {
  if (!animation_enabled_) return;
  animation_.add(game_, ply);
  // Adding may leave nothing to run; then no timer starts.
  if (!animating()) return;
  animation_picture_ = QImage();
  // A move queued while another plays keeps the running timer rather than restarting it.
  if (!animation_timer_.isActive()) animation_timer_.start(MoveAnimation::FRAME_MS, this);
  update();
}

void BoardWidget::finish_animation() {
  animation_.clear();
  animation_timer_.stop();
  animation_picture_ = QImage();
  update();
}

void BoardWidget::set_animation_enabled(bool on) {
  animation_enabled_ = on;
  if (!on) finish_animation();
}

QImage BoardWidget::animation_picture() {
  if (!animating()) return {};
  if (!animation_.fits(game_)) {
    finish_animation();
    return {};
  }
  // Drawn lazily and kept until a new hop, a refresh or the end of the animation drops it.
  if (animation_picture_.isNull())
    animation_picture_ = render_board(animation_.base_state(picture_state()), pieces_, size(), font());
  return animation_picture_;
}

void BoardWidget::animation_step() {
  const int ply = animation_.ply(), hop = animation_.hop();
  // Ply and hop are read before stepping so that frames within one hop reuse the cached picture.
  if (!animation_.step()) {
    finish_animation();
    return;
  }
  // The path drawn grows at each hole reached.
  if (animation_.ply() != ply || animation_.hop() != hop) animation_picture_ = QImage();
  update();
}

void BoardWidget::timerEvent(QTimerEvent* event) {
  // Only the animation timer is handled here; any other timer goes to QWidget.
  if (event->timerId() == animation_timer_.timerId())
    animation_step();
  else
    QWidget::timerEvent(event);
}

}  // namespace qingshi::ui
