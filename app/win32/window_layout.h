// Where MainWindow and its controls sit, in pixels.
//
// The window is 334 x 298 on the outside, frame and caption bar included, and
// centred on the whole primary screen (not its work area): left = (screen
// width - 334) / 2 and top = (screen height - 298) / 2, each truncated toward
// zero. Controls are placed from the top-left corner of the client area.
// ShowPicture reaches below the client area on purpose: the window's edge cuts
// its lower part off.
#ifndef SHOW_VIEWER_APP_WIN32_WINDOW_LAYOUT_H
#define SHOW_VIEWER_APP_WIN32_WINDOW_LAYOUT_H

#include <windows.h>

inline constexpr SIZE kMainWindowOuterSize{334, 298};

inline constexpr RECT kPromptLabelRect{0, 8, 0 + 56, 8 + 24};
inline constexpr RECT kAccountEditRect{56, 8, 56 + 136, 8 + 24};
inline constexpr RECT kShowButtonRect{200, 8, 200 + 96, 8 + 24};
inline constexpr RECT kShowPictureRect{72, 40, 72 + 208, 40 + 288};

// The outer top-left corner of MainWindow on a screen of this size.
inline POINT CentredOuterPosition(int screenWidth, int screenHeight) {
  // C++ integer division truncates toward zero, also for a screen smaller
  // than the window.
  return {(screenWidth - kMainWindowOuterSize.cx) / 2,
          (screenHeight - kMainWindowOuterSize.cy) / 2};
}

#endif
