// The status bar: fixed-width panels laid out left to right, each with its
// alignment and bevel; a press anywhere on it lets the window drag.
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <vector>

namespace qingshi::ui {

class StatusBar : public QWidget {
  Q_OBJECT
 public:
  struct Panel {
    int width;
    Qt::Alignment alignment;
    bool lowered;  // sunken bevel; otherwise no bevel
    QString text;
    QColor mark = {};  // a dot before the text when valid (a player's colour)
  };

  explicit StatusBar(QWidget* parent = nullptr);
  int addPanel(int width, Qt::Alignment alignment, bool lowered, const QString& text = {});
  int panelCount() const { return static_cast<int>(panels_.size()); }
  const Panel& panel(int i) const { return panels_.at(static_cast<size_t>(i)); }
  void setPanelText(int i, const QString& text);
  void setPanelWidth(int i, int width);
  // A dot in `colour` before the panel's text; an invalid colour takes it away.
  void setPanelMark(int i, const QColor& colour);
  // The width the mark takes before the text.
  int markWidth() const;
  // The last panel reaches the right edge whatever its width.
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
