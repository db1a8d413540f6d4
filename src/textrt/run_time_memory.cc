// The one place where the run time's storage meets the host's allocator:
// the allocations the kept blocks cannot serve at once (run_time_memory.h).
#include "textrt/run_time_memory.h"

#include <new>

#include "textrt/run_error.h"

namespace korvelin::run_time_memory_detail {

void* AllocateOtherwise(std::size_t bytes) {
  if (limit != 0 && (bytes > limit || in_use > limit - bytes)) Raise(kOutOfStringSpace);
  const std::size_t size_class = ClassOf(bytes);
  void* memory = nullptr;
  if (size_class == 0) {
    memory = ::operator new(bytes, std::nothrow);
  } else if (kept[size_class] != nullptr) {
    memory = TakeKept(size_class);
  } else {
    memory = ::operator new(size_class * kClassBytes, std::nothrow);
  }
  if (memory == nullptr) Raise(kOutOfStringSpace);
  in_use += bytes;
  return memory;
}

}  // namespace korvelin::run_time_memory_detail
