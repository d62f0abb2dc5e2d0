// The program's global allocation functions: an allocation that cannot be met
// ends the process through OutOfMemory, whose box names the byte count, rather
// than throwing std::bad_alloc into code that does not expect it. The nothrow
// forms, aligned or not, keep their promise and return nullptr: they are
// replaced too, since the library's own would call the replaced throwing form
// and so end the process instead.
#include <cstddef>
#include <cstdlib>
#include <new>

#include "common/fatal_error.h"

namespace {

void* Allocate(std::size_t bytes) {
  void* block = std::malloc(bytes == 0 ? 1 : bytes);
  if (!block) OutOfMemory(bytes);
  return block;
}

// nullptr when the block cannot be had.
void* TryAllocateAligned(std::size_t bytes, std::align_val_t alignment) {
  const auto align = static_cast<std::size_t>(alignment);
  std::size_t rounded = bytes == 0 ? align : bytes;
  // aligned_alloc wants a size that is a multiple of the alignment.
  if (rounded % align != 0) {
    if (rounded > static_cast<std::size_t>(-1) - align) return nullptr;
    rounded += align - rounded % align;
  }
  return std::aligned_alloc(align, rounded);
}

void* AllocateAligned(std::size_t bytes, std::align_val_t alignment) {
  void* block = TryAllocateAligned(bytes, alignment);
  if (!block) OutOfMemory(bytes);
  return block;
}

}  // namespace

void* operator new(std::size_t bytes) { return Allocate(bytes); }
void* operator new[](std::size_t bytes) { return Allocate(bytes); }
void* operator new(std::size_t bytes, std::align_val_t alignment) {
  return AllocateAligned(bytes, alignment);
}
void* operator new[](std::size_t bytes, std::align_val_t alignment) {
  return AllocateAligned(bytes, alignment);
}

void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept {
  return std::malloc(bytes == 0 ? 1 : bytes);
}
void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept {
  return std::malloc(bytes == 0 ? 1 : bytes);
}
void* operator new(std::size_t bytes, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return TryAllocateAligned(bytes, alignment);
}
void* operator new[](std::size_t bytes, std::align_val_t alignment,
                     const std::nothrow_t&) noexcept {
  return TryAllocateAligned(bytes, alignment);
}

void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(block);
}
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(block);
}
