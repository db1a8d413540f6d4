// The one place where the run time's storage meets the host's allocator.
// Small blocks are kept for reuse once freed, by size class: the texts of a
// run come and go by the dozen for every area, and the host's allocator
// takes several times as long for each as taking a kept block does. The
// host is asked only when no kept block fits; what is kept stays the
// program's until it ends, never more than the most that was live at once.
#include "textrt/run_time_memory.h"

#include <sanitizer/asan_interface.h>

#include <new>

#include "textrt/run_error.h"

namespace korvelin {

namespace {

constexpr std::size_t kClassBytes = 16;
constexpr std::size_t kLargestKeptBytes = 256;
constexpr std::size_t kClasses = kLargestKeptBytes / kClassBytes + 1;

// A kept block holds the link to the next kept block of its class. Under
// AddressSanitizer the rest of it is poisoned while kept, so that a use of a
// freed text is still reported (the link stays readable for the leak check).
struct KeptBlock {
  KeptBlock* next;
};

void Poison(KeptBlock* block, std::size_t size_class) {
  ASAN_POISON_MEMORY_REGION(block + 1, size_class * kClassBytes - sizeof(KeptBlock));
}

void Unpoison(KeptBlock* block, std::size_t size_class) {
  ASAN_UNPOISON_MEMORY_REGION(block + 1, size_class * kClassBytes - sizeof(KeptBlock));
}

KeptBlock* kept[kClasses] = {};
std::size_t in_use = 0;
std::size_t limit = 0;

// The class of a block of bytes; 0 for the sizes that are not kept.
std::size_t ClassOf(std::size_t bytes) {
  return bytes == 0 || bytes > kLargestKeptBytes ? 0 : (bytes + kClassBytes - 1) / kClassBytes;
}

void* TakeKept(std::size_t size_class) {
  KeptBlock* block = kept[size_class];
  if (block == nullptr) return ::operator new(size_class * kClassBytes, std::nothrow);
  Unpoison(block, size_class);
  kept[size_class] = block->next;
  return block;
}

}  // namespace

void* AllocateRunTimeMemory(std::size_t bytes) {
  if (limit != 0 && (bytes > limit || in_use > limit - bytes)) Raise(kOutOfStringSpace);
  std::size_t size_class = ClassOf(bytes);
  void* memory = size_class != 0 ? TakeKept(size_class) : ::operator new(bytes, std::nothrow);
  if (memory == nullptr) Raise(kOutOfStringSpace);
  in_use += bytes;
  return memory;
}

void FreeRunTimeMemory(void* memory, std::size_t bytes) noexcept {
  std::size_t size_class = ClassOf(bytes);
  if (size_class == 0) {
    ::operator delete(memory);
  } else {
    KeptBlock* block = static_cast<KeptBlock*>(memory);
    block->next = kept[size_class];
    kept[size_class] = block;
    Poison(block, size_class);
  }
  in_use -= bytes < in_use ? bytes : in_use;
}

std::size_t RunTimeMemoryInUse() { return in_use; }

void SetRunTimeMemoryLimit(std::size_t bytes) { limit = bytes; }

}  // namespace korvelin
