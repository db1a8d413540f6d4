/*
 * Validates UTF-8 by its lead byte, then a range for the second byte, then plain continuation
 * bytes; the prefix scan skips ASCII and applies that check at each other byte until one fails.
 */
#include "textrt/text/utf8_sequences.h"

#include "textrt/text/byte_scan.h"

namespace korvelin {

namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

// Overlong forms, surrogates and code points above U+10FFFF are refused as
// the standard says.
std::size_t Utf8SequenceLength(std::string_view bytes, std::size_t at) {
  const unsigned char lead = static_cast<unsigned char>(bytes[at]);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // E0 9F BF would spell U+07FF, which fits in two bytes, so the second byte must start at A0.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // Tested before any following byte is read; a sequence cut off by the end counts as invalid.
  if (at + length > bytes.size()) return 0;
  const unsigned char second = static_cast<unsigned char>(bytes[at + 1]);
  if (second < low || second > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (!IsContinuation(static_cast<unsigned char>(bytes[at + i]))) return 0;
  }
  return length;
}

std::size_t ValidUtf8Prefix(std::string_view bytes) {
  std::size_t at = 0;
  while ((at = FirstNonAscii(bytes, at)) < bytes.size()) {
    const std::size_t length = Utf8SequenceLength(bytes, at);
    if (length == 0) return at;
    at += length;
  }
  return at;
}

}  // namespace korvelin
