// ThreadSanitizer builds only: memory accesses made on the threads of Qt's
// global thread pool are not checked.
//
// Qt 6 paints large fills in bands on QThreadPool::globalInstance() and hands
// the bands over through QMutex and QSemaphore, which are built on futexes
// that the sanitizer cannot see in an uninstrumented Qt, so every band looks
// like a race with the thread that painted. Seen in the window tests with
// nothing suppressed (Qt 6.4.2+dfsg-10 of Debian 12; offsets in its
// libraries):
// - the band painting of qdrawhelper.cpp: each band's std::function is made
//   on the painting thread (libQt6Gui+0x532014 for blends with a source, such
//   as the gradient of the piece pictures; +0x51ff7d for the raster-op fills
//   of the board view's lines) and deleted on a pool thread (+0x53480d,
//   +0x533fed); the band writes pixels (memcpy at +0x531dd3) into an image
//   that QImageData::create made and QImageData::~QImageData frees on the
//   painting thread;
// - the pool itself (QThreadPoolThread::run): the QRunnable of
//   QRunnable::create and the queue page of QThreadPoolPrivate::enqueueTask,
//   deleted on the pool thread (libQt6Core+0x2596c5, +0x2597c5), and the
//   pool's thread lists, changed by two pool threads under the pool's mutex
//   (memmove at libQt6Core+0x257929);
// - at exit, the pool's wait conditions destroyed after its threads ended.
// Debian's Qt has no symbol table, so the pool side of these reports prints
// as "<null> (libQt6Gui.so.6+0x...)", and some reports carry no Qt function
// name at all (both sides inside the pool, or the other side's stack gone
// from the sanitizer's history). A suppression could only name whole Qt
// libraries, which would hide our own races through Qt calls too.
//
// Our code never runs on these threads (tsan.no_qt_threads_in_our_code checks
// our sources), so leaving them unchecked hides only Qt's own work; races
// between our threads, also through Qt calls, are still reported
// (tsan.canary.*). When the application object is made, one task per pool
// thread turns the checks off on that thread; the threads are kept for the
// whole run, so no later pool thread comes in checked.
#include <QCoreApplication>
#include <QSemaphore>
#include <QThreadPool>

#include <cstdio>

extern "C" {
void AnnotateIgnoreReadsBegin(const char* file, int line);
void AnnotateIgnoreReadsEnd(const char* file, int line);
void AnnotateIgnoreWritesBegin(const char* file, int line);
void AnnotateIgnoreWritesEnd(const char* file, int line);
}

namespace {

// Turns the checks off on its thread until the thread ends: the sanitizer
// refuses a thread that ends with its checks still off.
struct Unchecked {
  Unchecked() {
    AnnotateIgnoreReadsBegin(__FILE__, __LINE__);
    AnnotateIgnoreWritesBegin(__FILE__, __LINE__);
  }
  ~Unchecked() {
    AnnotateIgnoreWritesEnd(__FILE__, __LINE__);
    AnnotateIgnoreReadsEnd(__FILE__, __LINE__);
  }
};

void leave_qt_pool_threads_unchecked() {
  QThreadPool* pool = QThreadPool::globalInstance();
  pool->setExpiryTimeout(-1);
  const int threads = pool->maxThreadCount();
  // Each task holds its thread until every thread has one, so that every
  // pool thread runs one. Static: the tasks may still be leaving go.acquire()
  // when this function returns.
  static QSemaphore started, go;
  for (int i = 0; i < threads; ++i) {
    pool->start([] {
      thread_local Unchecked unchecked;
      started.release();
      go.acquire();
    });
  }
  // A watchdog only: the pool starts its threads at once.
  if (!started.tryAcquire(threads, 60'000))
    std::fprintf(stderr, "qt_pool_unchecked: not every pool thread took a task; some stay checked\n");
  go.release(threads);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(leave_qt_pool_threads_unchecked)
