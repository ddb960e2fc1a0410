// make_icons: renders the application icon's SVG drawings into the PNG sizes
// the desktop's icon theme looks for, at build time.
//
//   make_icons OUT_DIR NAME DRAWING.svg... -- SIZE...
//
// writes OUT_DIR/<n>x<n>/apps/NAME.png for each SIZE n. A size comes from the
// drawing made for exactly that many pixels (its own width and height), else
// from the largest drawing. Fails, naming the file, when a drawing cannot be
// read, a picture comes out blank or a PNG cannot be written.
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>
#include <cstdio>
#include <memory>
#include <vector>

#include "util/text.h"

namespace {

constexpr int LARGEST_SIZE = 1024;

QString quoted(const QString& text) { return QString::fromStdString(qingshi::quoted_input(text.toStdString())); }

int fail(const QString& message) {
  std::fprintf(stderr, "make_icons: %s\n", qPrintable(message));
  return 1;
}

// True when some pixel is more than half opaque.
bool has_content(const QImage& image) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) > 127) return true;
  return false;
}

QImage render(QSvgRenderer& svg, int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  svg.render(&p, QRectF(0, 0, size, size));
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  const char* usage = "usage: make_icons OUT_DIR NAME DRAWING.svg... -- SIZE...";
  if (argc < 3) return fail(usage);
  const QString out_dir = QString::fromLocal8Bit(argv[1]);
  const QString name = QString::fromLocal8Bit(argv[2]);

  std::vector<std::unique_ptr<QSvgRenderer>> drawings;
  QSvgRenderer* largest = nullptr;
  int i = 3;
  for (; i < argc && QLatin1String(argv[i]) != QLatin1String("--"); ++i) {
    const QString path = QString::fromLocal8Bit(argv[i]);
    auto svg = std::make_unique<QSvgRenderer>(path);
    if (!svg->isValid()) return fail("cannot read the drawing " + quoted(path));
    if (largest == nullptr || svg->defaultSize().width() > largest->defaultSize().width()) largest = svg.get();
    drawings.push_back(std::move(svg));
  }
  if (drawings.empty() || i + 1 >= argc) return fail(usage);

  for (++i; i < argc; ++i) {
    const QString arg = QString::fromLocal8Bit(argv[i]);
    bool ok = false;
    const int size = arg.toInt(&ok);
    if (!ok || size < 1 || size > LARGEST_SIZE)
      return fail(QString("bad size %1 (a whole number from 1 to %2)").arg(quoted(arg)).arg(LARGEST_SIZE));
    QSvgRenderer* svg = largest;
    for (const auto& d : drawings)
      if (d->defaultSize() == QSize(size, size)) svg = d.get();
    const QImage image = render(*svg, size);
    if (!has_content(image)) return fail(QString("the %1 px picture came out blank").arg(size));
    const QString folder = QString("%1/%2x%2/apps").arg(out_dir).arg(size);
    const QString path = folder + "/" + name + ".png";
    if (!QDir().mkpath(folder) || !image.save(path, "PNG")) return fail("cannot write " + quoted(path));
  }
  return 0;
}
