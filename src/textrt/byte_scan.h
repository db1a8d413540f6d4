// The searches the line reader, the redirected console and the screen text
// make in every byte they pass, eight bytes at a time: the next byte that may
// act (a control at the bottom of the byte range), the end of printable ASCII.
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

// A blank, a letter, a digit or a sign of ASCII: 0x20 to 0x7E.
inline bool IsPrintableAscii(unsigned char byte) { return byte >= 0x20 && byte < 0x7F; }

// The position of the first byte at or after from that is not printable
// ASCII, or bytes.size() when there is none.
inline std::size_t PastPrintableAscii(std::string_view bytes, std::size_t from) {
  constexpr std::uint64_t kEveryByte = 0x0101010101010101;
  constexpr std::uint64_t kTopBits = 0x8080808080808080;
  while (bytes.size() - from >= sizeof(std::uint64_t)) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + from, sizeof word);
    // A top bit is left set by a byte below 0x20 in the first term, by one of
    // 0x7F or more in the second (a carry only follows such a byte).
    const std::uint64_t below_blank = (word - kEveryByte * 0x20) & ~word;
    const std::uint64_t from_delete = (word + kEveryByte) | word;
    if (((below_blank | from_delete) & kTopBits) != 0) break;
    from += sizeof word;
  }
  while (from < bytes.size() && IsPrintableAscii(static_cast<unsigned char>(bytes[from]))) ++from;
  return from;
}

}  // namespace korvelin
