// LoopWake: lets another thread make the event-loop thread run a function in
// its next event pass, without blocking and without handing any object over.
//
// Wake() may be called from any thread, as often as it likes: calls that come
// before the event loop has run the function once run it once. The function
// runs on the thread that made the LoopWake, from the event loop, never from
// inside Wake(). The wake-up travels through an eventfd, so no heap object of
// the toolkit crosses threads and the hand-over is visible to ThreadSanitizer.
// Without an eventfd (none left) Wake() does nothing.
#ifndef SHOW_VIEWER_APP_QT_LOOP_WAKE_H
#define SHOW_VIEWER_APP_QT_LOOP_WAKE_H

#include <QObject>
#include <atomic>
#include <functional>

class QSocketNotifier;

class LoopWake : public QObject {
 public:
  LoopWake(std::function<void()> run, QObject* parent = nullptr);
  ~LoopWake() override;

  void Wake();  // any thread

 private:
  void Drain();

  std::function<void()> run_;
  int fd_ = -1;
  QSocketNotifier* notifier_ = nullptr;
  std::atomic<bool> pending_{false};
};

#endif
