#include "app/core/frame_player.h"

#include <algorithm>
#include <chrono>
#include <utility>

FramePlayer::FramePlayer(std::unique_ptr<FrameCursor> cursor, ShowFrame show)
    : cursor_(std::move(cursor)),
      show_(std::move(show)),
      thread_([this](std::stop_token stop) { Run(std::move(stop)); }) {}

FramePlayer::~FramePlayer() { Stop(); }

std::unique_ptr<FrameCursor> FramePlayer::Stop() {
  if (thread_.joinable()) {
    thread_.request_stop();
    // Taking the mutex once orders the request before the sleeper's next look
    // at it: either it has not looked yet, or it is asleep and is woken here.
    { std::lock_guard lock(sleepMutex_); }
    wake_.notify_all();
    thread_.join();
  }
  return std::move(cursor_);
}

void FramePlayer::Run(std::stop_token stop) {
  using Clock = std::chrono::steady_clock;
  if (!cursor_) return;
  auto due = Clock::now();
  while (!stop.stop_requested()) {
    // Deadlines add up from the previous one, so drawing time does not slow the
    // animation down; after a stall (a suspended machine) it goes on from now
    // instead of racing through the frames it missed.
    due += std::chrono::milliseconds(std::max(1, cursor_->DelayMs()));
    due = std::max(due, Clock::now());
    {
      std::unique_lock lock(sleepMutex_);
      // Not the wait that takes the stop token itself: its stop callback
      // waits on an atomic that the C++ library on Windows (GCC 12, no
      // futex) can fail to wake, and Stop() would then wait for ever.
      wake_.wait_until(lock, due, [&stop] { return stop.stop_requested(); });
    }
    if (stop.stop_requested()) break;
    {
      std::lock_guard lock(cursorMutex_);
      cursor_->Advance();
    }
    show_(*cursor_, stop);
  }
}
