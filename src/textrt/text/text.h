// Text: a byte string of 0 to 32767 bytes in code page 437, positions from 1,
// with value semantics. Every byte a Text holds is charged to the one string
// space of the program (string_space.h) and stored in the run time's memory
// (run_time_memory.h); a Text that cannot be stored raises 14.
//
// The operations reproduce the BASIC run time's edge behaviour exactly: trims
// remove 0x20 only, UCase changes only a-z, a search in an empty text finds
// nothing, some out-of-range arguments give empty results and others raise 5.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "textrt/text/run_time_memory.h"
#include "textrt/text/string_space.h"

namespace korvelin {

inline constexpr int kMaxTextLength = 32767;

class Text {
 public:
  Text() = default;
  // From bytes; raises 5 past 32767 bytes, 14 when the string space is used up.
  Text(std::string_view bytes);  // NOLINT(google-explicit-constructor): literals read as texts
  Text(const char* bytes) : Text(std::string_view(bytes)) {}  // NOLINT
  // Takes over bytes built in the run time's memory; raises as above.
  explicit Text(TextBytes&& bytes);
  Text(const Text& other);
  // A move hands the charged bytes over; the moved-from text is left empty.
  Text(Text&& other) noexcept : bytes_(std::move(other.bytes_)) { other.bytes_.clear(); }
  Text& operator=(const Text& other);
  Text& operator=(Text&& other) noexcept {
    if (this == &other) return *this;
    ReleaseStringSpace(bytes_.size());
    bytes_ = std::move(other.bytes_);
    other.bytes_.clear();
    return *this;
  }
  ~Text() { ReleaseStringSpace(bytes_.size()); }

  // The bytes as held; never longer than 32767.
  std::string_view view() const { return bytes_; }
  // A copy of the bytes as a standard string.
  std::string bytes() const { return std::string(bytes_.data(), bytes_.size()); }
  int length() const { return static_cast<int>(bytes_.size()); }
  // The byte at position pos (1-based); pos must lie within the text.
  unsigned char at(int pos) const { return static_cast<unsigned char>(bytes_[pos - 1]); }

 private:
  friend void ReplaceAt(Text& target, int start, int n, const Text& r);
  friend void ReplaceEachByte(Text& s, const char* from, const char* to);
  TextBytes bytes_;
};

// The number of bytes of s.
int Len(const Text& s);
// a followed by b; 5 if the result would exceed 32767 bytes.
Text Concat(const Text& a, const Text& b);
// Same length and same bytes.
bool Equal(const Text& a, const Text& b);
// a-z upper-cased, every other byte unchanged.
Text UCase(const Text& s);
// s without leading 0x20 bytes.
Text LTrim(const Text& s);
// s without trailing 0x20 bytes.
Text RTrim(const Text& s);
// The first n bytes; 5 if n < 0.
Text Left(const Text& s, int n);
// The last n bytes; 5 if n < 0.
Text Right(const Text& s, int n);
// At most n bytes from position start; 5 if n < 0 or start < 1; empty past the end.
Text Mid(const Text& s, int start, int n);
// Position of the first p in s, or 0; 0 for an empty s, 1 for an empty p.
int InStr(const Text& s, const Text& p);
// The one-byte text of code; 5 outside 0 to 255.
Text Chr(int code);
// Decimal digits behind a sign position: " 5", "-3". Takes a 32-bit value so
// that counts past 32767 keep their true number.
Text NumberText(std::int32_t n);
// Overwrites up to n bytes of target from start with r, never changing its
// length; 5 if start < 1, n < 0 or start > Len(target).
void ReplaceAt(Text& target, int start, int n, const Text& r);

// The same operations with a fixed text of the program (a literal) as an
// operand: the literal takes no string space, as in BASIC, and no text is
// made of it. The results are the same as with a text of its bytes.
Text Concat(const Text& a, const char* b);
Text Concat(const char* a, const Text& b);
Text Concat(const char* a, const char* b);
bool Equal(const Text& a, const char* b);
int InStr(const Text& s, const char* p);

// Every byte of s that equals the one-byte literal from becomes the first
// byte of to, as ReplaceAt at each match would make it; nothing changes when
// from is not one byte or to is empty. The length stays.
void ReplaceEachByte(Text& s, const char* from, const char* to);

}  // namespace korvelin
