// The one place where the run time's storage meets the host's allocator.
#include "textrt/run_time_memory.h"

#include <new>

#include "textrt/run_error.h"

namespace korvelin {

namespace {
std::size_t in_use = 0;
std::size_t limit = 0;
}  // namespace

void* AllocateRunTimeMemory(std::size_t bytes) {
  if (limit != 0 && (bytes > limit || in_use > limit - bytes)) Raise(kOutOfStringSpace);
  void* memory = ::operator new(bytes, std::nothrow);
  if (memory == nullptr) Raise(kOutOfStringSpace);
  in_use += bytes;
  return memory;
}

void FreeRunTimeMemory(void* memory, std::size_t bytes) noexcept {
  ::operator delete(memory);
  in_use -= bytes < in_use ? bytes : in_use;
}

std::size_t RunTimeMemoryInUse() { return in_use; }

void SetRunTimeMemoryLimit(std::size_t bytes) { limit = bytes; }

}  // namespace korvelin
