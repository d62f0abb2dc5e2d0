// DecodePicture: recognise the format by its first bytes, then hand the data to
// the decoder for that format and no other.
#include "picture/gif_decoder.h"
#include "picture/jpeg_decoder.h"
#include "picture/pcx_decoder.h"
#include "picture/picture.h"
#include "picture/platform_decoder.h"
#include "picture/recognize.h"
#include "picture/still_picture.h"

namespace {

std::unique_ptr<const Picture> OnPlatform(const unsigned char* data, std::size_t size,
                                          PlatformPictureFormat format) {
  return MakeStillPicture(DecodePlatformPicture(data, size, format));
}

}  // namespace

std::unique_ptr<const Picture> DecodePicture(const unsigned char* data, std::size_t size) {
  switch (RecognizeFormat(data, size)) {
    case PictureFormat::Jpeg: return MakeStillPicture(DecodeJpeg(data, size));
    case PictureFormat::Bmp: return OnPlatform(data, size, PlatformPictureFormat::Bmp);
    case PictureFormat::Ico: return OnPlatform(data, size, PlatformPictureFormat::Ico);
    case PictureFormat::Cur: return OnPlatform(data, size, PlatformPictureFormat::Cur);
    case PictureFormat::Gif: return DecodeGif(data, size);
    case PictureFormat::Pcx8:
    case PictureFormat::Pcx1: return MakeStillPicture(DecodePcx(data, size));
    case PictureFormat::None: break;
  }
  return nullptr;
}
