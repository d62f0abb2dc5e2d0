// What a screen reader learns of the picture box through MSAA: the box
// answers WM_GETOBJECT for OBJID_CLIENT with the system's standard object for
// its window (CreateStdAccessibleObject), wrapped so that its role is
// ROLE_SYSTEM_GRAPHIC, its name is the box's window text (which says that it
// holds the looked-up picture), its state is not focusable, and its
// description says what shows now. Everything else is the standard object's.
//
// The object holds only the box's window handle: it asks the window for the
// description each time (kGetBoxDescription), so it never reads a box that
// has gone; once the window has gone, it answers RPC_E_DISCONNECTED.
#ifndef SHOW_VIEWER_APP_WIN32_BOX_ACCESSIBLE_H
#define SHOW_VIEWER_APP_WIN32_BOX_ACCESSIBLE_H

#include <windows.h>

#include <string>

// Sent to the box's window with a std::wstring* in lParam to fill with the
// description (same process only); the window answers TRUE.
inline constexpr UINT kGetBoxDescription = WM_APP + 40;

// The answer to WM_GETOBJECT (wParam and lParam as they came) for `box`;
// 0 for objects other than OBJID_CLIENT, which DefWindowProc then answers.
LRESULT AnswerBoxGetObject(HWND box, WPARAM wParam, LPARAM lParam);

// IAccessible's IID, spelled out: the one in mingw-w64's liboleacc.a is wrong.
inline constexpr GUID kIidIAccessible = {
    0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

#endif
