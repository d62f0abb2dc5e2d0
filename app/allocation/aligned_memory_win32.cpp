/*
 * Win32 aligned blocks via _aligned_malloc, returned through _aligned_free; size 0 requests one
 * byte.
 */
#include <malloc.h>

#include "app/allocation/aligned_memory.h"

void* AllocateAligned(std::size_t bytes, std::size_t alignment) noexcept {
  return _aligned_malloc(bytes == 0 ? 1 : bytes, alignment);
}

void FreeAligned(void* block) noexcept { _aligned_free(block); }
