// Host memory for the run time's texts and tables of texts. Every byte of
// their storage is asked of the host here, in one place: when the host has
// no more (or a test's limit is reached), the request raises 14 ("Out of
// string space"), so that running out of memory reaches the trap like every
// other failure and EndProgram still writes out every buffer. The string
// space (string_space.h) is the program's own budget on top of this.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace korvelin {

// Bytes from the host; raises 14 when it has none or the limit is reached.
void* AllocateRunTimeMemory(std::size_t bytes);
void FreeRunTimeMemory(void* memory, std::size_t bytes) noexcept;
// Bytes allocated and not yet freed.
std::size_t RunTimeMemoryInUse();
// Lets at most bytes be in use at once (tests); 0 lifts the limit.
void SetRunTimeMemoryLimit(std::size_t bytes);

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

// The bytes of a text as the run time stores them.
using TextBytes = std::basic_string<char, std::char_traits<char>, RunTimeAllocator<char>>;

}  // namespace korvelin
