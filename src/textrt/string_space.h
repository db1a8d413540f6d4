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

// Charges bytes to the space; raises 14 and charges nothing when they do not fit.
void ChargeStringSpace(std::size_t bytes);
// Gives bytes back to the space.
void ReleaseStringSpace(std::size_t bytes) noexcept;
// Bytes in use now.
std::size_t StringSpaceUsed();
// Sets the space's size (tests use small sizes to reach exhaustion).
void SetStringSpaceSize(std::size_t bytes);
std::size_t StringSpaceSize();

}  // namespace korvelin
