// The case rule of every build's names, keywords and keys: only a-z and A-Z
// have a case; every other byte (a code page's letters, UTF-8) is its own
// upper and lower case. Pure byte rules, no host call, so that every layer
// may include them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace korvelin {

// Whether c is one of a-z.
constexpr bool IsAsciiLower(char c) { return c >= 'a' && c <= 'z'; }

// Whether c is one of A-Z or a-z.
constexpr bool IsAsciiLetter(char c) { return IsAsciiLower(c) || (c >= 'A' && c <= 'Z'); }

// c with a-z upper-cased; every other byte as it is.
constexpr char AsciiUpper(char c) { return IsAsciiLower(c) ? static_cast<char>(c - ('a' - 'A')) : c; }

// c with A-Z lower-cased; every other byte as it is.
constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

// Eight bytes with a-z upper-cased and every other byte unchanged: a byte is
// one of a-z when its top bit is clear and its low seven bits lie from 'a'
// to 'z'; clearing bit 5 upper-cases it. The sums stay within their bytes.
constexpr std::uint64_t AsciiUpperWord(std::uint64_t word) {
  constexpr std::uint64_t kEveryByte = 0x0101010101010101;
  constexpr std::uint64_t kTopBits = 0x8080808080808080;
  const std::uint64_t low_bits = word & ~kTopBits;
  const std::uint64_t from_a = low_bits + kEveryByte * (0x80 - 'a');
  const std::uint64_t past_z = low_bits + kEveryByte * (0x80 - 'z' - 1);
  const std::uint64_t letters = from_a & ~past_z & ~word & kTopBits;
  return word ^ (letters >> 2);
}

// Upper-cases a-z in the size bytes at bytes, eight at a time.
inline void UpperCaseAscii(char* bytes, std::size_t size) {
  std::size_t at = 0;
  for (; size - at >= sizeof(std::uint64_t); at += sizeof(std::uint64_t)) {
    std::uint64_t word;
    std::memcpy(&word, bytes + at, sizeof word);
    word = AsciiUpperWord(word);
    std::memcpy(bytes + at, &word, sizeof word);
  }
  for (; at < size; ++at) bytes[at] = AsciiUpper(bytes[at]);
}

// Upper-cases a-z in s from position from on.
inline void UpperCaseAscii(std::string& s, std::size_t from = 0) { UpperCaseAscii(s.data() + from, s.size() - from); }

// s with a-z upper-cased.
inline std::string AsciiUpperCased(std::string_view s) {
  std::string out(s);
  UpperCaseAscii(out);
  return out;
}

// s with A-Z lower-cased.
inline std::string AsciiLowerCased(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = AsciiLower(c);
  return out;
}

// Whether s holds one of a-z.
constexpr bool HasAsciiLower(std::string_view s) {
  for (const char c : s) {
    if (IsAsciiLower(c)) return true;
  }
  return false;
}

// Whether s begins with keyword (written in upper case) once a-z of s are
// upper-cased.
constexpr bool BeginsWithAsciiKeyword(std::string_view s, std::string_view keyword) {
  if (s.size() < keyword.size()) return false;
  for (std::size_t i = 0; i < keyword.size(); ++i) {
    if (AsciiUpper(s[i]) != keyword[i]) return false;
  }
  return true;
}

}  // namespace korvelin
