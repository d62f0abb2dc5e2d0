// Numbers read from picture headers, which store them little-endian (BMP, ICO,
// CUR, PCX) or big-endian (PNG). Each reads exactly its bytes from `p`; the
// caller has checked that they are there.
#ifndef SHOW_VIEWER_PICTURE_BYTE_ORDER_H
#define SHOW_VIEWER_PICTURE_BYTE_ORDER_H

#include <cstdint>

inline std::uint32_t Word(const unsigned char* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8;
}

inline std::uint32_t Dword(const unsigned char* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}

inline std::uint32_t BigEndianDword(const unsigned char* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 |
         std::uint32_t{p[3]};
}

#endif
