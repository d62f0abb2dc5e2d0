// The program's global allocation functions: an allocation that cannot be met
// ends the process through OutOfMemory, whose box names the byte count, rather
// than throwing std::bad_alloc into code that does not expect it. The nothrow
// forms, aligned or not, keep their promise and return nullptr: they are
// replaced too, since the library's own would call the replaced throwing form
// and so end the process instead. Aligned blocks come from the platform's
// C library (aligned_memory.h) and go back to it.
#include <cstddef>
#include <cstdlib>
#include <new>

#include "app/allocation/aligned_memory.h"
#include "common/fatal_error.h"

namespace {

void* Allocate(std::size_t bytes) {
  void* block = std::malloc(bytes == 0 ? 1 : bytes);
  if (!block) OutOfMemory(bytes);
  return block;
}

// nullptr when the block cannot be had.
void* TryAllocateAligned(std::size_t bytes, std::align_val_t alignment) {
  return AllocateAligned(bytes, static_cast<std::size_t>(alignment));
}

void* AllocateAlignedOrEnd(std::size_t bytes, std::align_val_t alignment) {
  void* block = TryAllocateAligned(bytes, alignment);
  if (!block) OutOfMemory(bytes);
  return block;
}

}  // namespace

void* operator new(std::size_t bytes) { return Allocate(bytes); }
void* operator new[](std::size_t bytes) { return Allocate(bytes); }
void* operator new(std::size_t bytes, std::align_val_t alignment) {
  return AllocateAlignedOrEnd(bytes, alignment);
}
void* operator new[](std::size_t bytes, std::align_val_t alignment) {
  return AllocateAlignedOrEnd(bytes, alignment);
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
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }

void operator delete(void* block, std::align_val_t) noexcept { FreeAligned(block); }
void operator delete[](void* block, std::align_val_t) noexcept { FreeAligned(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { FreeAligned(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { FreeAligned(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept {
  FreeAligned(block);
}
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept {
  FreeAligned(block);
}
