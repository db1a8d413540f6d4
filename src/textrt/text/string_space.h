// The one bounded string space that every Text of the program is charged to.
// Exhausting it raises 14 ("Out of string space"), as the BASIC run time did.
#pragma once

#include <cstddef>

namespace korvelin {

// Default size. A Squish echo list of a hundred thousand areas holds well under
// 20 MiB of tags and paths; 256 MiB leaves that an order of magnitude of room
// while still bounding a runaway input.
inline constexpr std::size_t kDefaultStringSpace = std::size_t{256} << 20;

// Bytes a text held in a table row costs beyond its own bytes (its descriptor),
// charged by the table when it grows.
inline constexpr std::size_t kTextDescriptorBytes = 4;

namespace string_space_detail {
// The space's size and the bytes charged to it, kept here so that the
// charges every text makes are compiled inline.
inline std::size_t size = kDefaultStringSpace;
inline std::size_t used = 0;
[[noreturn]] void RaiseOutOfStringSpace();
}  // namespace string_space_detail

// Charges bytes to the space; raises 14 and charges nothing when they do not fit.
inline void ChargeStringSpace(std::size_t bytes) {
  using namespace string_space_detail;
  if (bytes > size || used > size - bytes) RaiseOutOfStringSpace();
  used += bytes;
}
// Gives bytes back to the space.
inline void ReleaseStringSpace(std::size_t bytes) noexcept {
  using namespace string_space_detail;
  used -= bytes < used ? bytes : used;
}
// Bytes in use now.
inline std::size_t StringSpaceUsed() { return string_space_detail::used; }
// Sets the space's size (tests use small sizes to reach exhaustion).
inline void SetStringSpaceSize(std::size_t bytes) { string_space_detail::size = bytes; }
inline std::size_t StringSpaceSize() { return string_space_detail::size; }

}  // namespace korvelin
