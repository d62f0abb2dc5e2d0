// DecodePicture: recognise the format by its first bytes, then hand the data to
// the decoder for that format and no other.
#include "app/picture/gif_decoder.h"
#include "app/picture/jpeg_decoder.h"
#include "app/picture/pcx_decoder.h"
#include "app/picture/picture.h"
#include "app/picture/qt_decoder.h"
#include "app/picture/recognize.h"
#include "app/picture/still_picture.h"

std::unique_ptr<const Picture> DecodePicture(const unsigned char* data, std::size_t size) {
  switch (RecognizeFormat(data, size)) {
    case PictureFormat::Jpeg: return MakeStillPicture(DecodeJpeg(data, size));
    case PictureFormat::Bmp: return MakeStillPicture(DecodeWithQt(data, size, QtPictureFormat::Bmp));
    case PictureFormat::Ico: return MakeStillPicture(DecodeWithQt(data, size, QtPictureFormat::Ico));
    case PictureFormat::Cur: return MakeStillPicture(DecodeWithQt(data, size, QtPictureFormat::Cur));
    case PictureFormat::Gif: return DecodeGif(data, size);
    case PictureFormat::Pcx8:
    case PictureFormat::Pcx1: return MakeStillPicture(DecodePcx(data, size));
    case PictureFormat::None: break;
  }
  return nullptr;
}
