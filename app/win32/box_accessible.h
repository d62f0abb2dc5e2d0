// What a screen reader learns of the picture box through MSAA: the box
// answers WM_GETOBJECT for OBJID_CLIENT with the system's standard object for
// its window (CreateStdAccessibleObject), wrapped so that its role is
// ROLE_SYSTEM_GRAPHIC, its name is the box's window text (which says that it
// holds the looked-up picture), its state is not focusable, and its
// description says what shows now. Everything else is the standard object's.
//
// The object asks the box for the description each time, through a function
// that the box owns and the object holds weakly, so it never reads a box that
// has gone: once the box or its window has gone, it answers
// RPC_E_DISCONNECTED. No window message carries the description:
// any process on the desktop can send a window any message, and the box must
// not trust what one carries. Screen readers in other processes reach the
// object through COM, which calls it on the box's thread (a single-threaded
// apartment); a call on another thread is refused (RPC_E_WRONG_THREAD).
#ifndef SHOW_VIEWER_APP_WIN32_BOX_ACCESSIBLE_H
#define SHOW_VIEWER_APP_WIN32_BOX_ACCESSIBLE_H

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

// What the box shows now, in words; called on the box's thread.
using BoxDescriber = std::function<std::wstring()>;

// The answer to WM_GETOBJECT (wParam and lParam as they came) for `box`,
// whose description `describe` gives while the box lives; 0 for objects
// other than OBJID_CLIENT, which DefWindowProc then answers.
LRESULT AnswerBoxGetObject(HWND box, std::weak_ptr<const BoxDescriber> describe, WPARAM wParam,
                           LPARAM lParam);

// IAccessible's IID, spelled out: the one in mingw-w64's liboleacc.a is wrong.
inline constexpr GUID kIidIAccessible = {
    0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

#endif
