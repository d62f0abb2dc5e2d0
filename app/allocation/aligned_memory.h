// Aligned blocks for the program's aligned allocation functions, from the
// platform's C library: aligned_alloc on POSIX, _aligned_malloc on Windows
// (whose C library has no aligned_alloc, and whose aligned blocks must go back
// through _aligned_free, never free).
//
// AllocateAligned gives nullptr when the block cannot be had; a size of 0
// still gives a block of its own. `alignment` is a power of two.
#ifndef SHOW_VIEWER_APP_ALLOCATION_ALIGNED_MEMORY_H
#define SHOW_VIEWER_APP_ALLOCATION_ALIGNED_MEMORY_H

#include <cstddef>

void* AllocateAligned(std::size_t bytes, std::size_t alignment) noexcept;
void FreeAligned(void* block) noexcept;

#endif
