// The score of an analysed game by ply, one line per player: each move adds
// a point to its mover's line, the engine's score of the position before the
// move from the mover's view (in 2v2 its team's). Clicking the plot picks the
// nearest point and emits plySelected with its ply (the move's index in
// Game::moves(); the position shown is the one before it).
#pragma once

#include <QChartView>
#include <map>
#include <vector>

#include "analysis/analysis.h"

class QLineSeries;
class QValueAxis;

namespace qingshi::ui {

class ScoreGraph : public QChartView {
  Q_OBJECT

 public:
  explicit ScoreGraph(QWidget* parent = nullptr);

  // Drops every point.
  void clear();
  // Adds the point of one analysed move (moves not analysed add none); plies
  // come in any order, a ply given again replaces its point.
  void add_ply(const PlyAnalysis& ply);
  // clear() and add_ply() of each.
  void set_analysis(const std::vector<PlyAnalysis>& plies);

  // Points on the graph, of all players.
  int point_count() const { return static_cast<int>(points_.size()); }
  // The players that have a line, in the order their lines were made.
  std::vector<int> players() const;
  // The line of `player`, or null.
  QLineSeries* series_of(int player) const;
  // Where the point of `ply` is drawn, in widget coordinates; (-1, -1) when
  // it has none.
  QPoint point_position(int ply) const;

 signals:
  void plySelected(int ply);

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  struct Point {
    int player;
    int score;
  };
  void rebuild_series(int player);
  void fit_axes();

  std::map<int, Point> points_;  // by ply
  std::vector<std::pair<int, QLineSeries*>> series_;
  QValueAxis* x_axis_;
  QValueAxis* y_axis_;
};

}  // namespace qingshi::ui
