// MainWindow's form: everything the user sees of the window that is not the
// picture, in one place for every view. Sizes are in 96-DPI units (100 %);
// ScaleRect and ScaleSize (geometry.h) give a screen's pixels.
//
// The window is 334 x 298 on the outside, frame and caption bar included, and
// centred on the whole primary screen (not its work area). Controls are
// placed from the top-left corner of the client area; ShowPicture reaches
// below the client area on purpose, and the window's edge cuts its lower part
// off. The focus moves between AccountEdit and ShowButton, in that order; the
// label and the picture box take no focus. Texts are UTF-8.
#ifndef SHOW_VIEWER_APP_CORE_FORM_H
#define SHOW_VIEWER_APP_CORE_FORM_H

#include <string>

#include "app/core/geometry.h"

struct FormControl {
  const char* name;  // the control's name, for views that name their widgets
  Rect rect;         // in the client area, 96-DPI units
  const char* text;  // what it shows at start
};

inline constexpr Size kMainWindowOuterSize{334, 298};

inline constexpr FormControl kPromptLabel{"PromptLabel", {0, 8, 56, 32}, "输入QQ"};
inline constexpr FormControl kAccountEdit{"AccountEdit", {56, 8, 192, 32}, ""};
inline constexpr FormControl kShowButton{"ShowButton", {200, 8, 296, 32}, "QQ秀查看"};
inline constexpr FormControl kShowPicture{"ShowPicture", {72, 40, 280, 328}, ""};

// The controls that take the focus, in the order Tab moves through them.
inline constexpr const FormControl* kFocusOrder[] = {&kAccountEdit, &kShowButton};

// The fatal errors of start-up, and the title of the box that shows them.
inline constexpr char kWindowDescriptionFailed[] = "Loading the window description failed.";
inline constexpr char kStartWindowFailed[] = "Loading the start window failed.";
inline constexpr char kFatalErrorTitle[] = "Show Viewer";

// The caption: "Vistrel Ombrun制作 " followed by the maker's contact account,
// which the build sets.
std::string Caption();

// The outer top-left corner of a window of outer size `outer` centred on
// `screen`: (screen width - outer width) / 2 from its left edge, and the same
// for the height, each quotient truncated toward zero (also for a screen
// smaller than the window).
Point CentredOuterPosition(const Rect& screen, Size outer);

#endif
