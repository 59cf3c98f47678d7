#pragma once

#include <cstddef>
#include <new>

namespace engine::arena {

// Memory for what the frame's passes walk by the thousand (components): blocks in multiples
// of kBlock bytes, each kBlock-aligned, cut from chunks of kChunk bytes the kernel is asked
// to back with huge pages. The blocks of a level's objects lie together, in few pages,
// instead of among everything else the heap holds; a pass over thousands of them then
// misses the TLB far less. A freed block is kept for the next one of its size; chunks are
// never given back. Larger or more aligned requests go to the global heap. Thread-safe.
// Under AddressSanitizer everything goes to the global heap, so its checks still see
// components.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kServes = false;
#else
inline constexpr bool kServes = true;
#endif
inline constexpr std::size_t kBlock = 64;
inline constexpr std::size_t kLargest = 4096;
inline constexpr std::size_t kChunk = std::size_t{2} << 20;

void* Allocate(std::size_t size,
               std::align_val_t align = std::align_val_t{alignof(std::max_align_t)});
// `size` and `align` as they were allocated with.
void Free(void* p, std::size_t size,
          std::align_val_t align = std::align_val_t{alignof(std::max_align_t)}) noexcept;

}  // namespace engine::arena
