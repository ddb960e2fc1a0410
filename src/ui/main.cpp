// qingshi: the game window. `qingshi FILE` opens a game record, as a file
// manager does through the desktop entry.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ui/app_paths.h"
#include "ui/language.h"
#include "ui/main_window.h"
#include "ui/record_commands.h"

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
  // Help needs no display.
  for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i)
    if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0) {
      std::fputs(qPrintable(qingshi::ui::start_usage()), stdout);
      return 0;
    }
  if (no_display()) {
    std::fputs("qingshi: no display (DISPLAY is not set); start it under X, e.g. xvfb-run ./qingshi\n",
               stderr);
    return 1;
  }
  QApplication app(argc, argv);
  // Qt has taken its own options out of the arguments by now.
  const qingshi::ui::StartArguments start = qingshi::ui::parse_start_arguments(QCoreApplication::arguments());
  if (!start.error.isEmpty()) {
    std::fprintf(stderr, "qingshi: %s\n", qPrintable(start.error));
    return 2;
  }
  if (start.help) {
    std::fputs(qPrintable(qingshi::ui::start_usage()), stdout);
    return 0;
  }
  // The application's name is the X11 window class (WM_CLASS), which the
  // desktop entry's StartupWMClass names; the configuration folder does not
  // depend on it (app_paths.h).
  QApplication::setApplicationName(qingshi::ui::APP_ID);
  QApplication::setDesktopFileName(qingshi::ui::APP_ID);  // ties the window to its desktop entry and icon
  // The language kept in view.ini, else the system's: before the window, so
  // that it opens in it. It sets the application's font and display name as well.
  qingshi::ui::start_language(qingshi::ui::user_config_folder());
  qingshi::ui::MainWindow window;
  window.show();
  // A bad record gets its message over a new game.
  if (!start.file.isEmpty()) window.open_game_file(start.file);
  return app.exec();
}
