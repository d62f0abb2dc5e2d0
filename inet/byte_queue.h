// A first-in first-out byte buffer for a body in transit: appends at the back,
// takes from the front, in amortised constant time per byte and without an
// allocation per take once it has grown to its working size.
#ifndef SHOW_VIEWER_INET_BYTE_QUEUE_H
#define SHOW_VIEWER_INET_BYTE_QUEUE_H

#include <cstddef>
#include <cstring>
#include <vector>

namespace inet {

class ByteQueue {
 public:
  std::size_t Size() const { return bytes_.size() - head_; }
  bool Empty() const { return Size() == 0; }

  void Append(const char* data, std::size_t size) {
    if (head_ > 0 && (head_ == bytes_.size() || head_ >= bytes_.size() / 2)) {
      // Drop what was taken: moves at most as many bytes as were taken since.
      bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(head_));
      head_ = 0;
    }
    bytes_.insert(bytes_.end(), data, data + size);
  }

  std::size_t Take(char* out, std::size_t capacity) {
    const std::size_t count = capacity < Size() ? capacity : Size();
    if (count > 0) std::memcpy(out, bytes_.data() + head_, count);
    head_ += count;
    if (head_ == bytes_.size()) {
      bytes_.clear();  // keeps the capacity
      head_ = 0;
    }
    return count;
  }

 private:
  std::vector<char> bytes_;
  std::size_t head_ = 0;
};

}  // namespace inet

#endif
