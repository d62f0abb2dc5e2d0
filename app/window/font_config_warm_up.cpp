#include "app/window/font_config_warm_up.h"

#ifdef SHOW_VIEWER_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

FontConfigWarmUp::FontConfigWarmUp() {
#ifdef SHOW_VIEWER_HAVE_FONTCONFIG
  // Parsing the configuration files is most of the toolkit's font start-up.
  // The library's default configuration is process-wide and installed
  // atomically, so the toolkit's own later call finds it and returns at once.
  // A failure here is not ours to report: the toolkit meets it again itself.
  thread_ = std::thread([] { FcInit(); });
#endif
}

FontConfigWarmUp::~FontConfigWarmUp() { Wait(); }

void FontConfigWarmUp::Wait() {
  if (thread_.joinable()) thread_.join();
}
