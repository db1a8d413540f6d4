// The searches the line reader, the redirected console and the screen text
// make in every byte they pass, eight bytes at a time: the next byte that may
// act (a control at the bottom of the byte range), the end of printable ASCII.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace korvelin {

namespace byte_scan_detail {
inline constexpr std::uint64_t kEveryByte = 0x0101010101010101;
inline constexpr std::uint64_t kTopBits = 0x8080808080808080;
// On a little-endian host the first byte of a word is its lowest, so the
// lowest top bit a test leaves names the first byte it found: the tests
// below can only leave false top bits above a true one. Elsewhere the word
// found is searched byte by byte.
inline constexpr bool kLowestByteFirst = std::endian::native == std::endian::little;

inline std::uint64_t Word(const char* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

// A top bit set for a byte below limit (at most 128), in place of each byte.
inline std::uint64_t BytesBelow(std::uint64_t word, unsigned limit) { return (word - kEveryByte * limit) & ~word & kTopBits; }

// A top bit set for a byte that is no printable ASCII: below 0x20 in the
// first term, 0x7F or more in the second (a carry only follows such a byte).
inline std::uint64_t BytesNotPrintable(std::uint64_t word) {
  return (BytesBelow(word, 0x20) | ((word + kEveryByte) | word)) & kTopBits;
}

// The position of the first byte from from on that word_test finds in its
// word and byte_test finds alone, or bytes.size().
// A tail shorter than a word, behind at least one word searched, is
// searched as the last word of the bytes: the bytes it shares with the words
// before hold nothing found.
template <typename WordTest, typename ByteTest>
inline std::size_t FirstByteWhere(std::string_view bytes, std::size_t from, WordTest word_test, ByteTest byte_test) {
  constexpr std::size_t kWord = sizeof(std::uint64_t);
  const bool whole_words = bytes.size() - from >= kWord;
  while (bytes.size() - from >= kWord) {
    const std::uint64_t found = word_test(Word(bytes.data() + from));
    if (found != 0) {
      if constexpr (kLowestByteFirst) return from + static_cast<std::size_t>(std::countr_zero(found)) / 8;
      break;
    }
    from += kWord;
  }
  if constexpr (kLowestByteFirst) {
    if (from == bytes.size()) return from;
    if (whole_words) {
      const std::size_t last = bytes.size() - kWord;
      const std::uint64_t found = word_test(Word(bytes.data() + last));
      return found != 0 ? last + static_cast<std::size_t>(std::countr_zero(found)) / 8 : bytes.size();
    }
  }
  while (from < bytes.size() && !byte_test(static_cast<unsigned char>(bytes[from]))) ++from;
  return from;
}
}  // namespace byte_scan_detail

// The position of the first byte at or after from whose value is at most
// highest (below 128), or bytes.size() when there is none.
inline std::size_t FirstByteAtMost(std::string_view bytes, std::size_t from, unsigned char highest) {
  using namespace byte_scan_detail;
  // A byte of 128 or more never counts as below: its top bit is masked by ~word.
  return FirstByteWhere(
      bytes, from, [highest](std::uint64_t word) { return BytesBelow(word, highest + 1u); },
      [highest](unsigned char byte) { return byte <= highest; });
}

// The position of the first byte at or after from that is no ASCII (128 or
// more), or bytes.size() when there is none.
inline std::size_t FirstNonAscii(std::string_view bytes, std::size_t from) {
  using namespace byte_scan_detail;
  return FirstByteWhere(
      bytes, from, [](std::uint64_t word) { return word & kTopBits; }, [](unsigned char byte) { return byte >= 0x80; });
}

// A blank, a letter, a digit or a sign of ASCII: 0x20 to 0x7E.
inline bool IsPrintableAscii(unsigned char byte) { return byte >= 0x20 && byte < 0x7F; }

// The position of the first byte at or after from that is not printable
// ASCII, or bytes.size() when there is none.
inline std::size_t PastPrintableAscii(std::string_view bytes, std::size_t from) {
  using namespace byte_scan_detail;
  return FirstByteWhere(
      bytes, from, BytesNotPrintable, [](unsigned char byte) { return !IsPrintableAscii(byte); });
}

}  // namespace korvelin
