/*
 * Wakes the event loop from any thread through an eventfd watched by a QSocketNotifier. An atomic
 * pending flag folds repeated wakes into one run.
 */
#include "app/qt/loop_wake.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cstdint>
#include <utility>

LoopWake::LoopWake(std::function<void()> run, QObject* parent)
    : QObject(parent), run_(std::move(run)), fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  if (fd_ < 0) return;
  notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &LoopWake::Drain);
}

LoopWake::~LoopWake() {
  delete notifier_;
  if (fd_ >= 0) close(fd_);
}

void LoopWake::Wake() {
  // If pending was already set, a run is queued, so no write is needed.
  if (fd_ < 0 || pending_.exchange(true)) return;
  const std::uint64_t one = 1;
  // Non-blocking: a counter that cannot take more is already set.
  [[maybe_unused]] const ssize_t written = write(fd_, &one, sizeof one);
}

void LoopWake::Drain() {
  std::uint64_t count = 0;
  [[maybe_unused]] const ssize_t read = ::read(fd_, &count, sizeof count);
  // Clearing pending before run_ means a Wake during run_ queues one more run.
  pending_ = false;
  run_();
}
