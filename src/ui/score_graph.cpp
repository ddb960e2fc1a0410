/*
 * Draws analysed scores as one line per player on a Qt chart and maps clicks back to plies.
 * `points_` is the single source of data, keyed by ply; add_ply updates it and then rebuilds only
 * the affected players' series from it, creating a series the first time a player appears.
 * fit_axes recomputes both axis ranges from `points_` after each change. Each point is drawn at x
 * = ply + 1.
 */
#include "ui/score_graph.h"

#include <QChart>
#include <QLineSeries>
#include <QMouseEvent>
#include <QValueAxis>
#include <algorithm>
#include <limits>

namespace qingshi::ui {

namespace {

// Scores beyond this are drawn at it, so that a won ending keeps the rest of
// the game readable.
constexpr int SHOWN_SCORE_LIMIT = 1000;

QColor player_colour(int player) {
  switch (player) {
    case 1:
      return QColor(0xc6, 0x28, 0x28);
    case 2:
      return QColor(0x15, 0x65, 0xc0);
    case 3:
      return QColor(0x2e, 0x7d, 0x32);
    case 4:
      return QColor(0xe6, 0x51, 0x00);
    default:
      // Players 1 to 4 have fixed colours; others take a hue from their number, e.g. 5 gives hue
      // 335 and 6 gives hue 42.
      return QColor::fromHsv((player * 67) % 360, 200, 180);
  }
}

}  // namespace

ScoreGraph::ScoreGraph(QWidget* parent)
    : QChartView(new QChart, parent), x_axis_(new QValueAxis(this)), y_axis_(new QValueAxis(this)) {
  setRenderHint(QPainter::Antialiasing);
  chart()->legend()->hide();
  chart()->setMargins(QMargins(2, 2, 2, 2));
  x_axis_->setLabelFormat("%d");
  y_axis_->setLabelFormat("%d");
  chart()->addAxis(x_axis_, Qt::AlignBottom);
  chart()->addAxis(y_axis_, Qt::AlignLeft);
  fit_axes();
}

void ScoreGraph::clear() {
  points_.clear();
  // The series objects stay attached and are only emptied, so players() still lists players after
  // a clear.
  for (auto& [player, series] : series_) series->clear();
  fit_axes();
}

void ScoreGraph::add_ply(const PlyAnalysis& ply) {
  if (!ply.analysed) return;
  const auto old = points_.find(ply.ply);
  const int old_player = old == points_.end() ? 0 : old->second.player;
  // Scores are clamped before they are stored, e.g. 5000 is kept as 1000, so both the drawing and
  // the axis ranges use the clamped value.
  points_[ply.ply] = Point{ply.player, std::clamp(ply.best_score, -SHOWN_SCORE_LIMIT, SHOWN_SCORE_LIMIT)};
  // When a ply changes mover, the old mover's line is rebuilt too, so the replaced point
  // disappears from it.
  if (old_player != 0 && old_player != ply.player) rebuild_series(old_player);
  rebuild_series(ply.player);
  fit_axes();
}

void ScoreGraph::set_analysis(const std::vector<PlyAnalysis>& plies) {
  clear();
  for (const PlyAnalysis& p : plies) add_ply(p);
}

std::vector<int> ScoreGraph::players() const {
  std::vector<int> out;
  for (const auto& [player, series] : series_) out.push_back(player);
  return out;
}

QLineSeries* ScoreGraph::series_of(int player) const {
  for (const auto& [p, series] : series_)
    if (p == player) return series;
  return nullptr;
}

QPoint ScoreGraph::point_position(int ply) const {
  const auto it = points_.find(ply);
  if (it == points_.end()) return QPoint(-1, -1);
  const QPointF scene =
      chart()->mapToPosition(QPointF(ply + 1, it->second.score), series_of(it->second.player));
  return mapFromScene(scene);
}

void ScoreGraph::rebuild_series(int player) {
  QLineSeries* series = series_of(player);
  if (!series) {
    series = new QLineSeries(chart());
    series->setName(QString::number(player));
    series->setPointsVisible(true);
    QPen pen(player_colour(player));
    pen.setWidthF(1.5);
    series->setPen(pen);
    chart()->addSeries(series);
    series->attachAxis(x_axis_);
    series->attachAxis(y_axis_);
    series_.emplace_back(player, series);
  }
  QList<QPointF> line;
  for (const auto& [ply, point] : points_)
    if (point.player == player) line.append(QPointF(ply + 1, point.score));
  series->replace(line);
}

void ScoreGraph::fit_axes() {
  // These start values give a minimum view of x 0..2 and y -60..60, even when there are no points.
  int last = 1, low = -50, high = 50;
  for (const auto& [ply, point] : points_) {
    last = std::max(last, ply + 1);
    low = std::min(low, point.score);
    high = std::max(high, point.score);
  }
  x_axis_->setRange(0, last + 1);
  // Ten units of margin on each side, e.g. scores from -200 to 30 give a y range of -210 to 60.
  y_axis_->setRange(low - 10, high + 10);
}

void ScoreGraph::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && !points_.empty()) {
    // The nearest point on the screen.
    int best_ply = -1;
    double best_distance = std::numeric_limits<double>::max();
    const QPointF at = event->position();
    for (const auto& [ply, point] : points_) {
      const QPointF p = point_position(ply);
      // Squared distance is enough to find the nearest point, so no square root is taken.
      const double d = (p.x() - at.x()) * (p.x() - at.x()) + (p.y() - at.y()) * (p.y() - at.y());
      if (d < best_distance) {
        best_distance = d;
        best_ply = ply;
      }
    }
    // Clicks more than 20 pixels outside the plot area are passed on to the chart view and select
    // nothing.
    if (best_ply >= 0 && chart()->plotArea().adjusted(-20, -20, 20, 20).contains(mapToScene(event->pos()))) {
      emit plySelected(best_ply);
      event->accept();
      return;
    }
  }
  QChartView::mousePressEvent(event);
}

}  // namespace qingshi::ui
