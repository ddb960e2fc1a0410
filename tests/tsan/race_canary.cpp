// A deliberate data race on our own buffer, read through a Qt call while a
// std::thread writes it. Under ThreadSanitizer with the suppressions of the
// window tests it must be reported: a suppression that hides it would hide
// our own races too. Run by expect_race.cmake, which passes only when the
// sanitizer reports this race.
//
//   race_canary core   QByteArray(buf, n) copies the buffer (QtCore)
//   race_canary gui    QImage over the buffer, copied (QtGui)
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>

#include <cstdio>
#include <cstring>
#include <thread>

namespace {

constexpr int SIDE = 16;
constexpr int BYTES = SIDE * SIDE * 4;
alignas(16) unsigned char buffer[BYTES];

// Writes the whole buffer, with no synchronisation against the reader.
void canary_writer() {
  for (int round = 0; round < 64; ++round)
    for (int i = 0; i < BYTES; ++i) buffer[i] = static_cast<unsigned char>(round + i);
}

// Reads the whole buffer through Qt; returns a checksum so nothing is
// optimised away.
int canary_read_through_qt(const char* how) {
  int sum = 0;
  for (int round = 0; round < 64; ++round) {
    if (std::strcmp(how, "core") == 0) {
      const QByteArray copy(reinterpret_cast<const char*>(buffer), BYTES);
      sum += static_cast<unsigned char>(copy[BYTES / 2]);
    } else {
      const QImage copy = QImage(buffer, SIDE, SIDE, QImage::Format_ARGB32).copy();
      sum += static_cast<int>(copy.pixel(SIDE / 2, SIDE / 2) & 0xFF);
    }
  }
  return sum;
}

}  // namespace

int main(int argc, char** argv) {
  const char* how = argc > 1 ? argv[1] : "";
  if (std::strcmp(how, "core") != 0 && std::strcmp(how, "gui") != 0) {
    std::fprintf(stderr, "usage: race_canary core|gui\n");
    return 2;
  }
  // The same set-up as the window tests: an application object, so that the
  // start-up hooks linked into them run here too.
  QGuiApplication app(argc, argv);
  std::thread writer(canary_writer);
  const int sum = canary_read_through_qt(how);
  writer.join();
  std::printf("read %d\n", sum);
  return 0;
}
