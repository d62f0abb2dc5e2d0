/*
 * Maps each picture format to its fixed entry in the shared word table; anything not listed falls
 * to the all-files entry.
 */
#include "app/core/format_words.h"

const FormatWords& WordsFor(PictureFormat format) {
  static constexpr FormatWords kJpeg{"JPEG 图片", "JPEG 图片", "jpg", "*.jpg *.jpeg"};
  static constexpr FormatWords kBmp{"BMP 图片", "BMP 图片", "bmp", "*.bmp"};
  static constexpr FormatWords kIco{"ICO 图标", "ICO 图标", "ico", "*.ico"};
  static constexpr FormatWords kCur{"CUR 光标", "CUR 光标", "cur", "*.cur"};
  // Only GIF has different still and animation words; every other entry repeats its still word.
  static constexpr FormatWords kGif{"GIF 图片", "GIF 动画", "gif", "*.gif"};
  static constexpr FormatWords kPcx{"PCX 图片", "PCX 图片", "pcx", "*.pcx"};
  static constexpr FormatWords kAny{"所有文件", "所有文件", "", "*"};
  switch (format) {
    case PictureFormat::Jpeg:
      return kJpeg;
    case PictureFormat::Bmp:
      return kBmp;
    case PictureFormat::Ico:
      return kIco;
    case PictureFormat::Cur:
      return kCur;
    case PictureFormat::Gif:
      return kGif;
    // Both PCX variants return the same entry.
    case PictureFormat::Pcx8:
    case PictureFormat::Pcx1:
      return kPcx;
    case PictureFormat::None:
      break;
  }
  // Reached for None and for any value outside the listed enumerators.
  return kAny;
}
