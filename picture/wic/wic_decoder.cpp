// DecodePlatformPicture on Windows: the Windows Imaging Component's BMP and ICO
// decoders, each chosen by its container format, never by the content.
#include <wincodec.h>
#include <windows.h>
#include <wrl/client.h>

#include <cstring>
#include <memory>
#include <new>
#include <optional>

#include "picture/budget.h"
#include "picture/platform_decoder.h"
#include "picture/wic/com_apartment.h"
#include "picture/wic/com_library.h"
#include "picture/wic/declared_frame.h"

namespace {

using Microsoft::WRL::ComPtr;

// WIC's icon decoder takes icons (type word 1) only. A cursor differs from an
// icon in its directory, where hot spots stand in place of the planes and the
// bit count, which the decoder does not need: a copy with type word 1 decodes.
std::unique_ptr<unsigned char[]> CursorAsIcon(const unsigned char* data, std::size_t size) {
  std::unique_ptr<unsigned char[]> copy(new (std::nothrow) unsigned char[size]);
  if (!copy) return nullptr;
  std::memcpy(copy.get(), data, size);
  copy[2] = 1;
  copy[3] = 0;
  return copy;
}

const GUID& ContainerFormat(PlatformPictureFormat format) {
  return format == PlatformPictureFormat::Bmp ? GUID_ContainerFormatBmp : GUID_ContainerFormatIco;
}

// The first frame in premultiplied BGRA, which is the Image's pixel layout.
// Needs COM usable on this thread (a usable ComApartment, so ole32 is bound);
// every object is released when it returns.
Image Decode(const unsigned char* data, std::size_t size, PlatformPictureFormat format) {
  ComPtr<IWICImagingFactory> factory;
  if (FAILED(ComLibrary()->createInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                          IID_PPV_ARGS(&factory))))
    return {};
  ComPtr<IWICStream> stream;
  // The stream only reads; the cast is for the signature.
  if (FAILED(factory->CreateStream(&stream)) ||
      FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(data), static_cast<DWORD>(size))))
    return {};
  ComPtr<IWICBitmapDecoder> decoder;
  if (FAILED(factory->CreateDecoder(ContainerFormat(format), nullptr, &decoder)) ||
      FAILED(decoder->Initialize(stream.Get(), WICDecodeMetadataCacheOnDemand)))
    return {};
  ComPtr<IWICBitmapFrameDecode> frame;
  UINT width = 0, height = 0;
  if (FAILED(decoder->GetFrame(0, &frame)) || FAILED(frame->GetSize(&width, &height)) ||
      !WithinPixelBudget(width, height))
    return {};
  ComPtr<IWICFormatConverter> converter;
  if (FAILED(factory->CreateFormatConverter(&converter)) ||
      FAILED(converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppPBGRA,
                                   WICBitmapDitherTypeNone, nullptr, 0.0,
                                   WICBitmapPaletteTypeCustom)))
    return {};
  ImageBuffer image = ImageBuffer::Allocate(static_cast<int>(width), static_cast<int>(height));
  if (image.IsNull()) return {};
  // Within the pixel budget, so the sizes fit in a UINT.
  const auto stride = static_cast<UINT>(image.View().Stride());
  if (FAILED(converter->CopyPixels(nullptr, stride, stride * height,
                                   reinterpret_cast<BYTE*>(image.MutableRow(0)))))
    return {};
  return std::move(image).Share();
}

}  // namespace

Image DecodePlatformPicture(const unsigned char* data, std::size_t size,
                            PlatformPictureFormat format) {
  if (data == nullptr || size == 0 || size > MAXDWORD) return {};
  // WIC allocates for the declared size as soon as it opens a frame (an icon's
  // frame is decoded whole then), so the budgets are checked on the headers.
  const std::optional<DeclaredFrame> declared = ReadDeclaredFrame(data, size, format);
  if (!declared || !WithinReaderBudget(*declared)) return {};
  std::unique_ptr<unsigned char[]> icon;
  if (format == PlatformPictureFormat::Cur) {
    icon = CursorAsIcon(data, size);
    if (!icon) return {};
    data = icon.get();
  }
  const ComApartment apartment;
  if (!apartment.Usable()) return {};
  return Decode(data, size, format);
}
