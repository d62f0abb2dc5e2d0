// The roles that Qt cannot tell from a widget's class: the picture box, a
// plain QWidget to Qt, is a graphic for screen readers (AT-SPI's "image").
// Its name and description are the widget's accessible name and description.
// InstallAccessibleRoles may be called any number of times; it installs the
// factory once.
#ifndef SHOW_VIEWER_APP_QT_ACCESSIBLE_ROLES_H
#define SHOW_VIEWER_APP_QT_ACCESSIBLE_ROLES_H

void InstallAccessibleRoles();

#endif
