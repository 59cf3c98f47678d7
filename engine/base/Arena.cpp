/*
 * Serves small requests from free lists, one per block count, and cuts fresh blocks from the
 * current chunk when a list is empty. Allocate and Free put the same question to Served, so a
 * block returns to where it came from only if both get the same size and alignment. One mutex
 * guards the lists and the chunk pointers.
 */
#include "engine/base/Arena.h"

#include <sys/mman.h>

#include <array>
#include <cstdlib>
#include <mutex>

namespace engine::arena {
namespace {

bool Served(std::size_t size, std::align_val_t align) {
  return kServes && size > 0 && size <= kLargest && static_cast<std::size_t>(align) <= kBlock;
}

struct FreeBlock {
  FreeBlock* next;
};

struct State {
  std::mutex mutex;
  std::array<FreeBlock*, kLargest / kBlock> free{};  // by size class
  unsigned char* next = nullptr;                     // the rest of the current chunk
  unsigned char* end = nullptr;
};

State& Arena() {
  static State* state = new State;  // outlives every static that frees a component
  return *state;
}

std::size_t ClassOf(std::size_t size) {
  // Rounds up to whole blocks, counted from 0: 64 bytes give class 0, 65 give 1, 4096 give 63, the
  // last list.
  return (size + kBlock - 1) / kBlock - 1;
}

void* NewChunk() {
  void* p = std::aligned_alloc(kChunk, kChunk);
  if (!p) throw std::bad_alloc();
  // Only a hint: without transparent huge pages the chunk still keeps the blocks together.
  madvise(p, kChunk, MADV_HUGEPAGE);
  return p;
}

}  // namespace

void* Allocate(std::size_t size, std::align_val_t align) {
  if (!Served(size, align)) return ::operator new(size, align);
  State& s = Arena();
  const std::size_t cls = ClassOf(size);
  const std::size_t bytes = (cls + 1) * kBlock;
  std::lock_guard lock(s.mutex);
  if (FreeBlock* b = s.free[cls]) {
    s.free[cls] = b->next;
    return b;
  }
  // Both pointers start null, so the first request finds 0 bytes left and fetches a chunk.
  if (static_cast<std::size_t>(s.end - s.next) < bytes) {
    s.next = static_cast<unsigned char*>(NewChunk());
    s.end = s.next + kChunk;
  }
  void* p = s.next;
  s.next += bytes;
  return p;
}

void Free(void* p, std::size_t size, std::align_val_t align) noexcept {
  if (!p) return;
  if (!Served(size, align)) {
    ::operator delete(p, size, align);
    return;
  }
  State& s = Arena();
  const std::size_t cls = ClassOf(size);
  std::lock_guard lock(s.mutex);
  // The link lies in the freed block itself, so the lists need no memory of their own.
  auto* b = static_cast<FreeBlock*>(p);
  b->next = s.free[cls];
  s.free[cls] = b;
}

}  // namespace engine::arena
