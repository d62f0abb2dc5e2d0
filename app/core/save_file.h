// The safe write of a saved file for the views: it is platform code, and lives
// with the rest of it in common/ (common/save_file.h says what it promises).
#ifndef SHOW_VIEWER_APP_CORE_SAVE_FILE_H
#define SHOW_VIEWER_APP_CORE_SAVE_FILE_H

#include "common/save_file.h"

#endif
