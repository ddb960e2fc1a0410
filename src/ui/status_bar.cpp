/*
 * Draws a row of panels side by side and reports mouse presses. Each panel has a width, an
 * alignment, an optional sunken bevel, text and an optional coloured dot. Setters change one panel
 * and repaint only its rectangle, except width changes, which move every later panel and repaint
 * the whole bar. panelRect places each panel by adding up the widths of the panels before it.
 */
#include "ui/status_bar.h"

#include <QMouseEvent>
#include <QPainter>

namespace qingshi::ui {

StatusBar::StatusBar(QWidget* parent) : QWidget(parent) {}

int StatusBar::addPanel(int width, Qt::Alignment alignment, bool lowered, const QString& text) {
  panels_.push_back({width, alignment, lowered, text});
  update();
  // Returns the new panel's index, which the setters take.
  return panelCount() - 1;
}

void StatusBar::setPanelText(int i, const QString& text) {
  // Out-of-range indexes and unchanged text are ignored.
  if (i < 0 || i >= panelCount() || panels_[static_cast<size_t>(i)].text == text) return;
  panels_[static_cast<size_t>(i)].text = text;
  update(panelRect(i));
}

void StatusBar::setPanelMark(int i, const QColor& colour) {
  if (i < 0 || i >= panelCount() || panels_[static_cast<size_t>(i)].mark == colour) return;
  panels_[static_cast<size_t>(i)].mark = colour;
  update(panelRect(i));
}

int StatusBar::markWidth() const {
  // The dot's diameter, three quarters of the font height, plus four pixels. With a 16-pixel font
  // that is 12 + 4 = 16.
  return fontMetrics().height() * 3 / 4 + 4;
}

void StatusBar::setPanelWidth(int i, int width) {
  if (i < 0 || i >= panelCount() || panels_[static_cast<size_t>(i)].width == width) return;
  panels_[static_cast<size_t>(i)].width = width;
  // The whole bar repaints because every later panel moves.
  update();
}

QRect StatusBar::panelRect(int i) const {
  int left = 0;
  for (int k = 0; k < i; ++k) left += panels_[static_cast<size_t>(k)].width;
  // Example: widths 100, 80 and 50 in a 400-pixel bar put the last panel from 180 to 400, 218
  // pixels wide after the gap.
  int right = i == panelCount() - 1 ? width() : left + panels_[static_cast<size_t>(i)].width;
  // Two pixels of the bar show above, below and between the panels.
  return QRect(left, 2, std::max(0, right - left - 2), std::max(0, height() - 2));
}

void StatusBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().window());
  painter.setFont(font());
  for (int i = 0; i < panelCount(); ++i) {
    const Panel& p = panels_[static_cast<size_t>(i)];
    QRect r = panelRect(i);
    // Dark top and left edges with light bottom and right edges make the panel look sunken.
    if (p.lowered) {
      painter.setPen(palette().color(QPalette::Dark));
      painter.drawLine(r.topLeft(), r.topRight());
      painter.drawLine(r.topLeft(), r.bottomLeft());
      painter.setPen(palette().color(QPalette::Light));
      painter.drawLine(r.bottomLeft(), r.bottomRight());
      painter.drawLine(r.topRight(), r.bottomRight());
    }
    painter.setPen(palette().color(QPalette::WindowText));
    QRect inner = r.adjusted(2, 1, -2, -1);
    if (p.mark.isValid()) {
      const int d = fontMetrics().height() * 3 / 4;
      // The painter is saved and restored so that antialiasing and the fill brush do not carry
      // over into the text.
      painter.save();
      painter.setRenderHint(QPainter::Antialiasing, true);
      painter.setPen(p.mark.darker(200));
      painter.setBrush(p.mark);
      painter.drawEllipse(QRectF(inner.left() + 1.5, inner.center().y() - d / 2.0 + 0.5, d, d));
      painter.restore();
      inner.setLeft(inner.left() + markWidth());
    }
    painter.drawText(inner, static_cast<int>(p.alignment | Qt::AlignVCenter) | Qt::TextSingleLine, p.text);
  }
}

void StatusBar::mousePressEvent(QMouseEvent* event) { emit mouseDown(event->button()); }

}  // namespace qingshi::ui
