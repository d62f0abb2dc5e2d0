/*
 * Text keeps its bytes in a std::string cut at the first zero byte, and every constructor goes
 * through UpToFirstZero or a zero-terminated copy. Bytes manages its own malloc'd block with size
 * and capacity. Copy assignment copies and then moves, and a move leaves the source empty with no
 * block. All growth goes through reserve, which calls OutOfMemory instead of returning when
 * realloc fails.
 */
#include "common/text.h"

#include <cstdlib>
#include <cstring>
#include <functional>

#include "common/fatal_error.h"

namespace {

// Keeps the bytes before the first zero, or all of them when there is none: "ab\0c" gives "ab".
std::string_view UpToFirstZero(std::string_view bytes) {
  const auto zero = bytes.find('\0');
  return zero == std::string_view::npos ? bytes : bytes.substr(0, zero);
}

}  // namespace

// A null pointer gives an empty Text and is never read through.
Text::Text(const char* zeroTerminated) {
  if (zeroTerminated != nullptr) bytes_ = zeroTerminated;
}

Text::Text(std::string_view bytes) : bytes_(UpToFirstZero(bytes)) {}

// A null data pointer gives an empty Text whatever size says.
Text::Text(const char* data, std::size_t size)
    : Text(data == nullptr ? std::string_view{} : std::string_view(data, size)) {}

Text& Text::operator+=(const Text& tail) {
  bytes_ += tail.bytes_;
  return *this;
}

std::strong_ordering operator<=>(const Text& a, const Text& b) {
  // std::string compares through char_traits<char>, which compares as unsigned char.
  const int order = a.view().compare(b.view());
  return order < 0 ? std::strong_ordering::less
                   : (order > 0 ? std::strong_ordering::greater : std::strong_ordering::equal);
}

Text operator+(const Text& head, const Text& tail) {
  Text joined = head;
  joined += tail;
  return joined;
}

Bytes::Bytes(const void* data, std::size_t size) { append(data, size); }

Bytes::Bytes(const Bytes& other) { append(other.data_, other.size_); }

Bytes::Bytes(Bytes&& other) noexcept
    : data_(other.data_), size_(other.size_), capacity_(other.capacity_) {
  other.data_ = nullptr;
  other.size_ = other.capacity_ = 0;
}

// The copy is made into a temporary and then moved in, so the old block is freed only after the
// copy exists.
Bytes& Bytes::operator=(const Bytes& other) {
  if (this != &other) {
    Bytes copy(other);
    *this = std::move(copy);
  }
  return *this;
}

Bytes& Bytes::operator=(Bytes&& other) noexcept {
  if (this != &other) {
    std::free(data_);
    data_ = other.data_;
    size_ = other.size_;
    capacity_ = other.capacity_;
    other.data_ = nullptr;
    other.size_ = other.capacity_ = 0;
  }
  return *this;
}

Bytes::~Bytes() { std::free(data_); }

void Bytes::reserve(std::size_t n) {
  if (n <= capacity_) return;
  // realloc keeps large blocks in place or remaps them, so growth costs no copy.
  void* grown = std::realloc(data_, n);
  if (grown == nullptr) OutOfMemory(n);
  data_ = static_cast<unsigned char*>(grown);
  capacity_ = n;
}

void Bytes::append(const void* data, std::size_t n) {
  if (n == 0) return;
  const auto* source = static_cast<const unsigned char*>(data);
  if (n > capacity_ - size_) {
    // Checks that size_ + n cannot wrap past SIZE_MAX before that sum is computed below.
    if (n > SIZE_MAX - size_) OutOfMemory(SIZE_MAX);
    // Bytes of this very value (a.append(a.data(), ...)) move with the block
    // when it grows: find them again by their offset afterwards.
    const std::less_equal<const unsigned char*> notAfter;
    const bool own = data_ != nullptr && notAfter(data_, source) && notAfter(source, data_ + size_);
    const std::size_t offset = own ? static_cast<std::size_t>(source - data_) : 0;
    const std::size_t needed = size_ + n;
    // Below 4096 the block jumps to 4096, otherwise it grows by half: with capacity 8192, size
    // 8000 and n 500, it needs 8500 and gets 12288.
    std::size_t grown = capacity_ < 4096 ? 4096 : capacity_ + capacity_ / 2;
    if (grown < needed) grown = needed;
    reserve(grown);
    if (own) source = data_ + offset;
  }
  std::memcpy(data_ + size_, source, n);
  size_ += n;
}

// Unlike a move, clear also releases the block, so the capacity drops to zero.
void Bytes::clear() {
  std::free(data_);
  data_ = nullptr;
  size_ = capacity_ = 0;
}

Bytes operator+(const Bytes& head, const Bytes& tail) {
  Bytes joined;
  joined.reserve(head.size() + tail.size());
  joined.append(head.data(), head.size());
  joined.append(tail.data(), tail.size());
  return joined;
}
