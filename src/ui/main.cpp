// qingshi: the game window.
#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "ui/app_paths.h"
#include "ui/main_window.h"

namespace {

// True when Qt has nowhere to show a window: no platform chosen and neither
// an X nor a Wayland display.
bool no_display() {
  auto empty = [](const char* name) {
    const char* v = std::getenv(name);
    return v == nullptr || *v == '\0';
  };
  return empty("QT_QPA_PLATFORM") && empty("DISPLAY") && empty("WAYLAND_DISPLAY");
}

}  // namespace

int main(int argc, char** argv) {
  if (no_display()) {
    std::fputs("qingshi: no display (DISPLAY is not set); start it under X, e.g. xvfb-run ./qingshi\n", stderr);
    return 1;
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName("跳棋");
  QApplication::setDesktopFileName(qingshi::ui::APP_ID);  // ties the window to its desktop entry and icon
  QApplication::setFont(qingshi::ui::song_font(12));
  qingshi::ui::TA A;
  A.show();
  return app.exec();
}
