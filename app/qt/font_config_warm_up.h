// FontConfigWarmUp: loads the system's font configuration on a helper thread
// while the window toolkit starts, so that the first text control finds it
// ready instead of parsing it on the event-loop thread before the window can
// be shown.
//
// Promise: nothing but the font configuration library's own start is done on
// the helper thread (no toolkit object is touched), and the thread has ended
// once Wait() returns or the object is destroyed. Where the toolkit does not
// use that library, the object does nothing.
#ifndef SHOW_VIEWER_APP_QT_FONT_CONFIG_WARM_UP_H
#define SHOW_VIEWER_APP_QT_FONT_CONFIG_WARM_UP_H

#include <thread>

class FontConfigWarmUp {
 public:
  FontConfigWarmUp();
  ~FontConfigWarmUp();
  FontConfigWarmUp(const FontConfigWarmUp&) = delete;
  FontConfigWarmUp& operator=(const FontConfigWarmUp&) = delete;

  // Blocks until the configuration is loaded; call before the first control
  // that shows text is built, so that the toolkit does not load it a second
  // time alongside.
  void Wait();

 private:
  std::thread thread_;
};

#endif  // SHOW_VIEWER_APP_QT_FONT_CONFIG_WARM_UP_H
