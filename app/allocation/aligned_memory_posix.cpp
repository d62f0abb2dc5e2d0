#include <cstdlib>

#include "app/allocation/aligned_memory.h"

void* AllocateAligned(std::size_t bytes, std::size_t alignment) noexcept {
  std::size_t rounded = bytes == 0 ? alignment : bytes;
  // aligned_alloc wants a size that is a multiple of the alignment.
  if (rounded % alignment != 0) {
    if (rounded > static_cast<std::size_t>(-1) - alignment) return nullptr;
    rounded += alignment - rounded % alignment;
  }
  return std::aligned_alloc(alignment, rounded);
}

void FreeAligned(void* block) noexcept { std::free(block); }
