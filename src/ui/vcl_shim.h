// A thin layer of window components in the manner of the classic form
// library: a paint box whose painting and presses go to its owner, and a
// status bar made of fixed-width panels.
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <vector>

namespace qingshi::ui {

// A 0x00BBGGRR colour value as a QColor.
QColor win_colour(uint32_t bgr);

// Paint box: the owner draws it (painted) and handles its presses (mouseDown,
// x and y in the box's own pixels).
class PaintBox : public QWidget {
  Q_OBJECT
 public:
  using QWidget::QWidget;

 signals:
  void painted(QPainter& painter);
  void mouseDown(Qt::MouseButton button, int x, int y);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
};

// Status bar of panels laid out left to right. The last panel reaches the
// right edge whatever its width.
class StatusBar : public QWidget {
  Q_OBJECT
 public:
  struct Panel {
    int width;
    Qt::Alignment alignment;
    bool lowered;  // sunken bevel; otherwise no bevel
    QString text;
  };

  explicit StatusBar(QWidget* parent = nullptr);
  int addPanel(int width, Qt::Alignment alignment, bool lowered, const QString& text = {});
  int panelCount() const { return static_cast<int>(panels_.size()); }
  const Panel& panel(int i) const { return panels_.at(static_cast<size_t>(i)); }
  void setPanelText(int i, const QString& text);
  QRect panelRect(int i) const;

 signals:
  void mouseDown(Qt::MouseButton button);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  std::vector<Panel> panels_;
};

}  // namespace qingshi::ui
