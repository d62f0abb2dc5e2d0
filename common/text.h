// Text and Bytes: the two value types that every routine passes around.
//
// Text is a run of 8-bit characters in code page 936 (GBK) that ends at the
// first zero byte: building a Text from bytes keeps what lies before the first
// zero. Positions used by the text operations count bytes and start at 1.
// Bytes is any run of bytes, zero bytes included. Both are plain values:
// copying copies, and what a variable held is released when it is replaced.
// Bytes grows without copying where it can (realloc), and an allocation that
// cannot be met ends the process through the out-of-memory handler.
#ifndef SHOW_VIEWER_COMMON_TEXT_H
#define SHOW_VIEWER_COMMON_TEXT_H

#include <compare>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class Text {
 public:
  Text() = default;
  Text(const char* zeroTerminated);  // NOLINT: texts are written as literals everywhere
  explicit Text(std::string_view bytes);
  Text(const char* data, std::size_t size);

  const char* c_str() const { return bytes_.c_str(); }
  const char* data() const { return bytes_.data(); }
  std::size_t size() const { return bytes_.size(); }
  bool empty() const { return bytes_.empty(); }
  std::string_view view() const { return bytes_; }
  // The byte at a zero-based index, as an unsigned value.
  unsigned char at(std::size_t index) const { return static_cast<unsigned char>(bytes_[index]); }

  Text& operator+=(const Text& tail);

  friend bool operator==(const Text& a, const Text& b) { return a.bytes_ == b.bytes_; }
  // Byte by byte on unsigned values, letter case counting, a prefix first.
  friend std::strong_ordering operator<=>(const Text& a, const Text& b);

 private:
  std::string bytes_;
};

Text operator+(const Text& head, const Text& tail);

class Bytes {
 public:
  Bytes() = default;
  Bytes(const void* data, std::size_t size);
  Bytes(const Bytes& other);
  Bytes(Bytes&& other) noexcept;
  Bytes& operator=(const Bytes& other);
  Bytes& operator=(Bytes&& other) noexcept;
  ~Bytes();

  const unsigned char* data() const { return data_; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::string_view view() const { return {reinterpret_cast<const char*>(data_), size_}; }

  // Appends n bytes; growth reuses the block in place where the allocator can.
  void append(const void* data, std::size_t n);
  // Makes room for at least n bytes in all without changing the content.
  void reserve(std::size_t n);
  void clear();

  friend bool operator==(const Bytes& a, const Bytes& b) { return a.view() == b.view(); }

 private:
  unsigned char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

Bytes operator+(const Bytes& head, const Bytes& tail);

#endif
