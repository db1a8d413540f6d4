// Where the run time's storage meets the host's memory seam: the
// allocations the kept blocks cannot serve at once (run_time_memory.h).
#include "textrt/text/run_time_memory.h"

#include "textrt/text/run_error.h"

namespace korvelin::run_time_memory_detail {

void* AllocateOtherwise(std::size_t bytes) {
  if (!ChargeHostMemory(bytes)) Raise(kOutOfStringSpace);
  const std::size_t size_class = ClassOf(bytes);
  void* memory = nullptr;
  if (size_class == 0) {
    memory = TakeHostBlock(bytes);
  } else if (kept[size_class] != nullptr) {
    memory = TakeKept(size_class);
  } else {
    memory = TakeHostBlock(size_class * kClassBytes);
  }
  if (memory == nullptr) {
    RefundHostMemory(bytes);
    Raise(kOutOfStringSpace);
  }
  return memory;
}

}  // namespace korvelin::run_time_memory_detail
