// Which of Qt's platform plugins the program runs on, asked in this one place:
// the picture box draws through a surface of its own on X11 and on Wayland,
// and on Wayland the compositor decides the window's size when maximised.
// Both are false on any other platform (offscreen, say). Valid once the
// QGuiApplication exists.
#ifndef SHOW_VIEWER_APP_QT_PLATFORM_NAME_H
#define SHOW_VIEWER_APP_QT_PLATFORM_NAME_H

// The X11 platform ("xcb").
bool OnX11();
// A Wayland platform ("wayland", "wayland-egl", ...).
bool OnWayland();

#endif
