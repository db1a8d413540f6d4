// The search both the line reader and the redirected console make in every
// byte they pass: the next byte that may act (a control at the bottom of the
// byte range), eight bytes at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace korvelin {

// The position of the first byte at or after from whose value is at most
// highest (below 128), or bytes.size() when there is none.
inline std::size_t FirstByteAtMost(std::string_view bytes, std::size_t from, unsigned char highest) {
  constexpr std::uint64_t kEveryByte = 0x0101010101010101;
  constexpr std::uint64_t kTopBits = 0x8080808080808080;
  // A word holds a byte below highest + 1 exactly when this leaves a top
  // bit set (a byte of 128 or more never does, being masked by ~word).
  const std::uint64_t below = kEveryByte * (highest + 1u);
  while (bytes.size() - from >= sizeof(std::uint64_t)) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + from, sizeof word);
    if (((word - below) & ~word & kTopBits) != 0) break;
    from += sizeof word;
  }
  while (from < bytes.size() && static_cast<unsigned char>(bytes[from]) > highest) ++from;
  return from;
}

}  // namespace korvelin
