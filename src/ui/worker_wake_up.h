// Posts a queued call of `slot` on `target` from a worker thread. Qt's event
// queue is guarded by locks that ThreadSanitizer cannot see (Qt is not built
// with it), so under the sanitizer the worker's accesses inside this call,
// all to Qt's own queue, are left unchecked. Callers hand their data over
// under a mutex of their own, which stays checked.
#pragma once

#include <QMetaObject>
#include <QObject>

#if defined(__SANITIZE_THREAD__)
#define QINGSHI_TSAN_BUILD 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QINGSHI_TSAN_BUILD 1
#endif
#endif
#ifdef QINGSHI_TSAN_BUILD
extern "C" void __tsan_ignore_thread_begin();
extern "C" void __tsan_ignore_thread_end();
#endif

namespace qingshi::ui {

inline void post_wake_up(QObject* target, const char* slot) {
#ifdef QINGSHI_TSAN_BUILD
  __tsan_ignore_thread_begin();
#endif
  QMetaObject::invokeMethod(target, slot, Qt::QueuedConnection);
#ifdef QINGSHI_TSAN_BUILD
  __tsan_ignore_thread_end();
#endif
}

}  // namespace qingshi::ui
