// FramePlayer: plays an animated picture's frames on a thread of its own.
//
// The player owns the FrameCursor while it runs. Each frame stays for the
// cursor's DelayMs(); then the cursor moves on (after the last frame back to
// the first, for ever) and the new frame is handed to the show callback, on
// the player's thread, with the thread's stop token (a callback that waits
// for the screen stops waiting when Stop() is called). Between frames the
// thread sleeps on a condition variable, so an idle animation costs no CPU.
// Stop() wakes the thread, waits until it has ended and hands the cursor back,
// standing on the frame that was shown last; the destructor stops too. The
// callback must not touch widgets or call into a window's procedure: it runs
// on the player's thread.
// Peek lets another thread look at the cursor while the player runs: the
// thread moves the cursor on only under the same mutex.
#ifndef SHOW_VIEWER_APP_CORE_FRAME_PLAYER_H
#define SHOW_VIEWER_APP_CORE_FRAME_PLAYER_H

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <utility>

#include "picture/picture.h"

class FramePlayer {
 public:
  using ShowFrame = std::function<void(const FrameCursor& cursor, std::stop_token stop)>;

  // Starts the thread at once; the cursor's current frame counts as shown.
  FramePlayer(std::unique_ptr<FrameCursor> cursor, ShowFrame show);
  ~FramePlayer();
  FramePlayer(const FramePlayer&) = delete;
  FramePlayer& operator=(const FramePlayer&) = delete;

  // Ends the thread and gives the cursor back. Only the first call returns it.
  std::unique_ptr<FrameCursor> Stop();

  // Calls look(const FrameCursor&) with the cursor held still; the cursor's
  // frame may be one that the show callback has not shown yet. Not after Stop.
  template <typename Look>
  void Peek(Look&& look) const {
    std::lock_guard lock(cursorMutex_);
    if (cursor_) std::forward<Look>(look)(static_cast<const FrameCursor&>(*cursor_));
  }

 private:
  void Run(std::stop_token stop);

  std::unique_ptr<FrameCursor> cursor_;  // moved on by the thread alone, under cursorMutex_
  mutable std::mutex cursorMutex_;
  ShowFrame show_;
  std::mutex sleepMutex_;
  std::condition_variable wake_;
  std::jthread thread_;  // last: starts once everything above exists
};

#endif
