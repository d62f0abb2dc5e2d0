#include "app/qt/font_config_warm_up.h"

#include <system_error>

#ifdef SHOW_VIEWER_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

FontConfigWarmUp::FontConfigWarmUp() {
#ifdef SHOW_VIEWER_HAVE_FONTCONFIG
  // Parsing the configuration files is most of the toolkit's font start-up.
  // The library's default configuration is process-wide and installed
  // atomically, so the toolkit's own later call finds it and returns at once.
  // A failure here is not ours to report: the toolkit meets it again itself.
  // Without a thread to spare, the toolkit loads it on its own as it would.
  try {
    thread_ = std::thread([] { FcInit(); });
  } catch (const std::system_error&) {
  }
#endif
}

FontConfigWarmUp::~FontConfigWarmUp() { Wait(); }

void FontConfigWarmUp::Wait() {
  if (thread_.joinable()) thread_.join();
}
