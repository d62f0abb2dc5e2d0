// The keys that MainWindow handles itself, before IsDialogMessage and the
// focused control see them.
//
// Esc with neither Ctrl, Shift nor Alt held closes the window, whichever
// control has the focus. Enter (either key) and F1 are taken and do nothing:
// no button is pressed, the focus stays, no help opens and nothing beeps.
// Ctrl+S, wherever the focus is, sends the window kSavePictureCommand
// (picture_actions.h) as WM_COMMAND; the window decides whether there is a
// picture to save. The context-menu keys (the Menu key, Shift+F10) on a
// control that is not a text field send the window WM_CONTEXTMENU for that
// control with the position -1 (from the keyboard); on a text field they go
// on to it, which opens its own menu.
// Every other key goes on (Tab and Shift+Tab to IsDialogMessage, Space to the
// focused button, Alt+F4 to the system, which closes the window).
#ifndef SHOW_VIEWER_APP_WIN32_WINDOW_KEYS_H
#define SHOW_VIEWER_APP_WIN32_WINDOW_KEYS_H

#include <windows.h>

// `msg` was taken from the queue for `window` or one of its controls. Returns
// true when the key was handled here and must go no further.
bool HandleWindowKey(HWND window, const MSG& msg);

#endif
