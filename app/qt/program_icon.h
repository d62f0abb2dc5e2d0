// ProgramIcon: the program's own icon in the forms its window shows (16, 32
// and 48 pixels square), the same pixels as the installed hicolor PNGs.
//
// The pixels are compiled in uncompressed (scripts/make-icons writes them next
// to the PNGs), so no image decoder runs while the window is being built.
// A form whose pixels are missing or of the wrong size is left out; an icon
// with no forms is the null icon.
#ifndef SHOW_VIEWER_APP_QT_PROGRAM_ICON_H
#define SHOW_VIEWER_APP_QT_PROGRAM_ICON_H

#include <QIcon>

QIcon ProgramIcon();

#endif  // SHOW_VIEWER_APP_QT_PROGRAM_ICON_H
