// Identifiers of the program's resources, shared by show_viewer.rc and the code.
#ifndef SHOW_VIEWER_APP_WIN32_RESOURCE_IDS_H
#define SHOW_VIEWER_APP_WIN32_RESOURCE_IDS_H

// The program's icon (16, 32 and 48 pixels); the first icon, so that the
// shell shows it for the executable too.
#define SHOW_VIEWER_ICON_ID 1

#endif
