// The host's allocator asked without exceptions: a refusal is a null block.
#include "host/host_memory.h"

#include <new>

namespace korvelin {

void* TakeHostBlock(std::size_t size) noexcept { return ::operator new(size, std::nothrow); }

void GiveBackHostBlock(void* block) noexcept { ::operator delete(block); }

void* AllocateHostMemory(std::size_t bytes) noexcept {
  if (!ChargeHostMemory(bytes)) return nullptr;
  void* block = TakeHostBlock(bytes);
  if (block == nullptr) RefundHostMemory(bytes);
  return block;
}

void FreeHostMemory(void* block, std::size_t bytes) noexcept {
  GiveBackHostBlock(block);
  RefundHostMemory(bytes);
}

}  // namespace korvelin
