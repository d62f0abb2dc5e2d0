// The program's words for each picture format, in one table: the save
// dialog's filter (picture_menu.h) and the screen readers' description
// (picture_description.h) both read them from here, so that they name a
// format alike. Texts are UTF-8, in the program's language.
#ifndef SHOW_VIEWER_APP_CORE_FORMAT_WORDS_H
#define SHOW_VIEWER_APP_CORE_FORMAT_WORDS_H

#include "picture/recognize.h"

struct FormatWords {
  const char* still;      // a picture of the format: "GIF 图片", "ICO 图标"
  const char* animation;  // an animation of it, "GIF 动画"; `still` where it has none
  const char* extension;  // of a file of the format, without its dot: "jpg"
  const char* patterns;   // the file names it takes, one space apart: "*.jpg *.jpeg"
};

// None has "所有文件", no extension and the pattern "*". Both PCX formats
// have the same words.
const FormatWords& WordsFor(PictureFormat format);

#endif
