// The string space is a byte budget: every stored text charges its bytes, and
// every table row the descriptors of its texts; both are given back when they go.
#include "textrt/string_space.h"

#include "textrt/run_error.h"

namespace korvelin {

namespace {
std::size_t space_size = kDefaultStringSpace;
std::size_t space_used = 0;
}  // namespace

void ChargeStringSpace(std::size_t bytes) {
  if (bytes > space_size || space_used > space_size - bytes) Raise(kOutOfStringSpace);
  space_used += bytes;
}

void ReleaseStringSpace(std::size_t bytes) noexcept { space_used -= bytes < space_used ? bytes : space_used; }

std::size_t StringSpaceUsed() { return space_used; }

void SetStringSpaceSize(std::size_t bytes) { space_size = bytes; }

std::size_t StringSpaceSize() { return space_size; }

}  // namespace korvelin
