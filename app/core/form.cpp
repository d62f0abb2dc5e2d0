/*
 * Caption text and centring arithmetic for the main window.
 */
#include "app/core/form.h"

#ifndef MAKER_ACCOUNT
#error "MAKER_ACCOUNT must be defined by the build"
#endif

std::string Caption() { return "Vistrel Ombrun制作 " MAKER_ACCOUNT; }

// Example: a 1366 x 768 screen gives (516, 235) for the 334 x 298 window.
Point CentredOuterPosition(const Rect& screen, Size outer) {
  // C++ integer division truncates toward zero.
  return {screen.left + (screen.Width() - outer.width) / 2,
          screen.top + (screen.Height() - outer.height) / 2};
}
