// The one seam between the program's storage and the host's allocator. Every
// block whose size the input or the terminal decides is asked for here: by the
// run time's allocator (textrt/run_time_memory.h), which raises 14 when a
// request fails, and by the directory cache, which then keeps no listing. One
// count of the bytes in use and one limit (set by tests) cover both, so a
// test's limit reaches every such block. Nothing here throws: a request the
// host cannot serve, or one that would pass the limit, is refused by value.
#pragma once

#include <cstddef>

namespace korvelin {

namespace host_memory_detail {
inline std::size_t in_use = 0;
inline std::size_t limit = 0;
}  // namespace host_memory_detail

// Counts bytes as in use; false, counting nothing, when that would pass the limit.
inline bool ChargeHostMemory(std::size_t bytes) {
  using namespace host_memory_detail;
  if (limit != 0 && (bytes > limit || in_use > limit - bytes)) return false;
  in_use += bytes;
  return true;
}

// Counts bytes as no longer in use.
inline void RefundHostMemory(std::size_t bytes) {
  using namespace host_memory_detail;
  in_use -= bytes < in_use ? bytes : in_use;
}

// A block of size bytes from the host's allocator, uncounted; nullptr when it has none.
void* TakeHostBlock(std::size_t size) noexcept;
// Returns a block that TakeHostBlock gave.
void GiveBackHostBlock(void* block) noexcept;

// A counted block: ChargeHostMemory and TakeHostBlock in one; nullptr when either refuses.
void* AllocateHostMemory(std::size_t bytes) noexcept;
// Frees a block of AllocateHostMemory and refunds its bytes.
void FreeHostMemory(void* block, std::size_t bytes) noexcept;

// Bytes counted and not yet refunded.
inline std::size_t HostMemoryInUse() { return host_memory_detail::in_use; }
// Lets at most bytes be in use at once (tests); 0 lifts the limit.
inline void SetHostMemoryLimit(std::size_t bytes) { host_memory_detail::limit = bytes; }

}  // namespace korvelin
