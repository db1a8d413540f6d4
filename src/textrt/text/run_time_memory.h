// Host memory for the run time's texts, tables, area index, screen and
// console buffers. Every byte of their storage is asked of the host's memory
// seam (host/host_memory.h) here: when the host has no more (or a test's
// limit is reached), the request raises 14 ("Out of string space"), so that
// running out of memory reaches the trap like every other failure and
// EndProgram still writes out every buffer. The string space
// (string_space.h) is the program's own budget on top of this.
#pragma once

#include <sanitizer/asan_interface.h>

#include <cstddef>
#include <string>

#include "host/host_memory.h"

namespace korvelin {

namespace run_time_memory_detail {
// Small blocks are kept for reuse once freed, by size class: the texts of a
// run come and go by the dozen for every area, and the host's allocator
// takes several times as long for each as taking a kept block does. The
// host is asked only when no kept block fits; what is kept stays the
// program's until it ends, never more than the most that was live at once.
// Taking and keeping a block are compiled inline; the rest is in the .cc.
inline constexpr std::size_t kClassBytes = 16;
inline constexpr std::size_t kLargestKeptBytes = 256;

// A kept block holds the link to the next kept block of its class. Under
// AddressSanitizer the rest of it is poisoned while kept, so that a use of a
// freed text is still reported (the link stays readable for the leak check).
struct KeptBlock {
  KeptBlock* next;
};

// By class; class 0, the sizes that are not kept, never holds a block.
inline KeptBlock* kept[kLargestKeptBytes / kClassBytes + 1] = {};

// The class of a block of bytes; 0 for the sizes that are not kept.
inline std::size_t ClassOf(std::size_t bytes) {
  return bytes == 0 || bytes > kLargestKeptBytes ? 0 : (bytes + kClassBytes - 1) / kClassBytes;
}

inline void Poison(KeptBlock* block, std::size_t size_class) {
  ASAN_POISON_MEMORY_REGION(block + 1, size_class * kClassBytes - sizeof(KeptBlock));
}

inline void Unpoison(KeptBlock* block, std::size_t size_class) {
  ASAN_UNPOISON_MEMORY_REGION(block + 1, size_class * kClassBytes - sizeof(KeptBlock));
}

// The first kept block of a class that holds one, taken out of it.
inline KeptBlock* TakeKept(std::size_t size_class) {
  KeptBlock* block = kept[size_class];
  Unpoison(block, size_class);
  kept[size_class] = block->next;
  return block;
}

// An allocation that the kept blocks cannot serve at once: a limit to
// check, no kept block of the class, or a size that is not kept.
void* AllocateOtherwise(std::size_t bytes);
}  // namespace run_time_memory_detail

// Bytes from the host; raises 14 when it has none or the limit is reached.
inline void* AllocateRunTimeMemory(std::size_t bytes) {
  using namespace run_time_memory_detail;
  const std::size_t size_class = ClassOf(bytes);
  if (kept[size_class] == nullptr || host_memory_detail::limit != 0) return AllocateOtherwise(bytes);
  host_memory_detail::in_use += bytes;
  return TakeKept(size_class);
}

inline void FreeRunTimeMemory(void* memory, std::size_t bytes) noexcept {
  using namespace run_time_memory_detail;
  RefundHostMemory(bytes);
  const std::size_t size_class = ClassOf(bytes);
  if (size_class == 0) {
    GiveBackHostBlock(memory);
    return;
  }
  KeptBlock* block = static_cast<KeptBlock*>(memory);
  block->next = kept[size_class];
  kept[size_class] = block;
  Poison(block, size_class);
}

// Bytes allocated and not yet freed, the directory cache's among them.
inline std::size_t RunTimeMemoryInUse() { return HostMemoryInUse(); }
// Lets at most bytes be in use at once (tests), the directory cache's among them; 0 lifts the limit.
inline void SetRunTimeMemoryLimit(std::size_t bytes) { SetHostMemoryLimit(bytes); }

// The standard allocator interface over AllocateRunTimeMemory, for the
// containers that hold the run time's texts.
template <typename T>
struct RunTimeAllocator {
  using value_type = T;
  RunTimeAllocator() = default;
  template <typename U>
  RunTimeAllocator(const RunTimeAllocator<U>&) noexcept {}  // NOLINT(google-explicit-constructor)
  T* allocate(std::size_t n) { return static_cast<T*>(AllocateRunTimeMemory(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { FreeRunTimeMemory(p, n * sizeof(T)); }
  template <typename U>
  bool operator==(const RunTimeAllocator<U>&) const noexcept {
    return true;
  }
};

// A string whose storage is the run time's: the bytes of a text, the
// screen's cells, the console's buffers.
template <typename C>
using RunTimeString = std::basic_string<C, std::char_traits<C>, RunTimeAllocator<C>>;

// The bytes of a text as the run time stores them.
using TextBytes = RunTimeString<char>;

}  // namespace korvelin
