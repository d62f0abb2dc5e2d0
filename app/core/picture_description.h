// What a screen reader says about the picture box, for every view: the box's
// accessible name, which says that it holds the looked-up picture, and its
// description, which says what shows now. Texts are UTF-8, in the program's
// language.
//
// The description names the format, the size in pixels and, for an
// animation, the number of frames: "GIF 动画，宽 120 像素，高 160 像素，共 8
// 帧", "JPEG 图片，宽 208 像素，高 288 像素"; with no picture, "没有图片".
#ifndef SHOW_VIEWER_APP_CORE_PICTURE_DESCRIPTION_H
#define SHOW_VIEWER_APP_CORE_PICTURE_DESCRIPTION_H

#include <string>

#include "picture/picture.h"
#include "picture/recognize.h"

inline constexpr char kPictureBoxName[] = "QQ秀图片";
inline constexpr char kNoPictureDescription[] = "没有图片";

// What the box shows: the format recognised (None: no picture), the natural
// size, and how many frames play (1 for a still picture).
struct PictureFacts {
  PictureFormat format = PictureFormat::None;
  PictureSize size;
  int frameCount = 0;
  bool operator==(const PictureFacts&) const = default;
};

std::string PictureDescription(const PictureFacts& facts);

#endif
