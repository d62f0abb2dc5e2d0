// GBK conversions on Linux: glibc's iconv, with code page 936 named as GBK.
#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "common/fatal_error.h"
#include "common/gbk.h"

namespace {

// Converts with iconv; a sequence that cannot be converted or is not valid in
// the source becomes "?" and the conversion goes on after it.
std::string Convert(const char* to, const char* from, std::string_view input,
                    std::size_t invalidStep, std::string_view question = "?") {
  iconv_t cd = iconv_open(to, from);
  // Without its GBK tables (gconv modules missing) the C library cannot give
  // the bytes that every request is made of: the program cannot go on, and
  // silently sending an empty account would be a wrong request.
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    const std::string message = std::string("The text conversion from ") + from + " to " + to +
                                " is not available (the C library's gconv modules are missing).";
    FatalError(message);
  }
  std::string out;
  out.reserve(input.size() * 2);
  char* in = const_cast<char*>(input.data());
  std::size_t inLeft = input.size();
  char buffer[1024];
  while (inLeft > 0) {
    char* outPtr = buffer;
    std::size_t outLeft = sizeof buffer;
    const std::size_t result = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
    if (result != static_cast<std::size_t>(-1)) continue;
    if (errno == E2BIG) continue;
    // EILSEQ or EINVAL: one unconvertible or broken character.
    out += question;
    std::size_t skip = invalidStep;
    if (invalidStep == 2) {  // UTF-16 source: one unit, or a surrogate pair
      const bool pair = inLeft >= 4 && (static_cast<unsigned char>(in[1]) & 0xFC) == 0xD8 &&
                        (static_cast<unsigned char>(in[3]) & 0xFC) == 0xDC;
      skip = pair ? 4 : 2;
    } else if (invalidStep == 0) {  // UTF-8 source: skip one whole character
      const auto lead = static_cast<unsigned char>(*in);
      skip = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
      for (std::size_t i = 1; i < skip && i < inLeft; ++i) {
        if ((static_cast<unsigned char>(in[i]) & 0xC0) != 0x80) {
          skip = i;
          break;
        }
      }
    } else if (static_cast<unsigned char>(*in) >= 0x80 && inLeft >= 2) {
      skip = 2;  // a GBK lead byte takes its second byte with it
    }
    if (skip > inLeft) skip = inLeft;
    in += skip;
    inLeft -= skip;
  }
  iconv_close(cd);
  return out;
}

}  // namespace

Text GbkFromUtf8(std::string_view utf8) { return Text(Convert("GBK", "UTF-8", utf8, 0)); }

std::string Utf8FromGbk(const Text& text) { return Convert("UTF-8", "GBK", text.view(), 1); }

Text GbkFromUtf16(std::u16string_view utf16) {
  // char16_t units in the machine's order, which is little-endian here.
  const std::string_view bytes(reinterpret_cast<const char*>(utf16.data()), utf16.size() * 2);
  return Text(Convert("GBK", "UTF-16LE", bytes, 2));
}

std::u16string Utf16FromGbk(const Text& text) {
  const std::string bytes = Convert("UTF-16LE", "GBK", text.view(), 1, std::string_view("?\0", 2));
  std::u16string out(bytes.size() / 2, u'\0');
  std::memcpy(out.data(), bytes.data(), out.size() * 2);
  return out;
}
