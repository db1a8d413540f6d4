// The string operations, written out byte by byte (UCase eight bytes at a
// time): no library routine with other edge behaviour (locale case tables,
// whitespace classes) is used.
#include "textrt/text/text.h"

#include <cstring>

#include "host/ascii_case.h"
#include "textrt/text/run_error.h"
#include "textrt/text/string_space.h"

namespace korvelin {

namespace {

// A text charges its bytes while it lives; the descriptors of texts held in
// tables are charged by the tables (growable_table.h).
// The bytes are charged before they are stored, and given back if the host
// has no room for them, so that a failed text leaves the space as it was.
// The copy is built in place of the text's own bytes.
TextBytes ChargedCopy(std::string_view bytes) {
  // The length is checked before the charge, so an overlong text raises 5 even when the space is
  // also too full for it.
  if (bytes.size() > static_cast<std::size_t>(kMaxTextLength)) Raise(kIllegalFunctionCall);
  // Charging stays outside the try: when it raises, nothing was charged, so the handler must not
  // give anything back.
  ChargeStringSpace(bytes.size());
  try {
    return TextBytes(bytes.data(), bytes.size());
  } catch (...) {
    // The Text being built never completes, so its destructor will not return this charge.
    ReleaseStringSpace(bytes.size());
    throw;
  }
}

// Only the result is charged, on top of operands that are still alive: joining 60 bytes and 1
// needs room for 61 more.
Text ConcatBytes(std::string_view a, std::string_view b) {
  if (a.size() + b.size() > static_cast<std::size_t>(kMaxTextLength)) Raise(kIllegalFunctionCall);
  TextBytes joined(a.size() + b.size(), '\0');
  a.copy(joined.data(), a.size());
  b.copy(joined.data() + a.size(), b.size());
  return Text(std::move(joined));
}

int InStrOf(std::string_view s, std::string_view p) {
  // The empty text is tested first, so two empty operands give 0, not 1.
  if (s.empty()) return 0;
  if (p.empty()) return 1;
  std::size_t found = s.find(p);
  return found == std::string_view::npos ? 0 : static_cast<int>(found) + 1;
}

}  // namespace

Text::Text(std::string_view bytes) : bytes_(ChargedCopy(bytes)) {}

Text::Text(TextBytes&& bytes) {
  if (bytes.size() > static_cast<std::size_t>(kMaxTextLength)) Raise(kIllegalFunctionCall);
  ChargeStringSpace(bytes.size());
  // The move comes last, so a raise above leaves the caller's buffer untaken.
  bytes_ = std::move(bytes);
}

Text::Text(const Text& other) : Text(other.view()) {}

Text& Text::operator=(const Text& other) {
  if (this == &other) return *this;
  std::size_t old_length = bytes_.size();
  std::size_t new_length = other.bytes_.size();
  // Only growth is charged: going from 3 bytes to 60 charges 57. A raise here leaves the old value
  // standing.
  if (new_length > old_length) ChargeStringSpace(new_length - old_length);
  try {
    bytes_ = other.bytes_;
  } catch (...) {
    if (new_length > old_length) ReleaseStringSpace(new_length - old_length);
    throw;
  }
  // A shrinking text gives its surplus back only once the copy has worked, so a failed copy keeps
  // its full charge.
  if (new_length < old_length) ReleaseStringSpace(old_length - new_length);
  return *this;
}

int Len(const Text& s) { return s.length(); }

Text Concat(const Text& a, const Text& b) { return ConcatBytes(a.view(), b.view()); }

bool Equal(const Text& a, const Text& b) { return a.view() == b.view(); }

Text UCase(const Text& s) {
  TextBytes out(s.view());
  UpperCaseAscii(out.data(), out.size());
  return Text(std::move(out));
}

Text LTrim(const Text& s) {
  std::size_t first = 0;
  while (first < s.view().size() && s.view()[first] == ' ') ++first;
  return Text(s.view().substr(first));
}

Text RTrim(const Text& s) {
  std::size_t end = s.view().size();
  while (end > 0 && s.view()[end - 1] == ' ') --end;
  return Text(s.view().substr(0, end));
}

Text Left(const Text& s, int n) {
  if (n < 0) Raise(kIllegalFunctionCall);
  if (n >= s.length()) return s;
  return Text(s.view().substr(0, static_cast<std::size_t>(n)));
}

Text Right(const Text& s, int n) {
  if (n < 0) Raise(kIllegalFunctionCall);
  // Without this return, 3 - 9 would turn into a huge unsigned offset, past the end for substr.
  if (n >= s.length()) return s;
  return Text(s.view().substr(static_cast<std::size_t>(s.length() - n)));
}

Text Mid(const Text& s, int start, int n) {
  if (n < 0) Raise(kIllegalFunctionCall);
  if (start < 1) Raise(kIllegalFunctionCall);
  // The range checks come first, so an empty text with start 0 raises, while start 1 ends here.
  if (start > s.length()) return Text();
  return Text(s.view().substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(n)));
}

int InStr(const Text& s, const Text& p) { return InStrOf(s.view(), p.view()); }

Text Chr(int code) {
  if (code < 0 || code > 255) Raise(kIllegalFunctionCall);
  return Text(std::string(1, static_cast<char>(code)));
}

Text NumberText(std::int32_t n) {
  // Widened to 64 bits before negating, as -2147483648 has no positive 32-bit counterpart.
  std::int64_t magnitude = n < 0 ? -static_cast<std::int64_t>(n) : n;
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + magnitude % 10));
    magnitude /= 10;
  } while (magnitude > 0);
  digits.insert(digits.begin(), n < 0 ? '-' : ' ');
  return Text(digits);
}

void ReplaceAt(Text& target, int start, int n, const Text& r) {
  if (start < 1 || n < 0 || start > target.length()) Raise(kIllegalFunctionCall);
  // m becomes the least of n, the length of r and the bytes left from start: XYZ with n 5 at
  // position 2 of AB goes 5, 3, 1 and gives AX.
  int m = n;
  if (r.length() < m) m = r.length();
  if (target.length() - start + 1 < m) m = target.length() - start + 1;
  for (int i = 0; i < m; ++i) target.bytes_[static_cast<std::size_t>(start - 1 + i)] = r.view()[static_cast<std::size_t>(i)];
}

Text Concat(const Text& a, const char* b) { return ConcatBytes(a.view(), b); }

Text Concat(const char* a, const Text& b) { return ConcatBytes(a, b.view()); }

// Two literals need their own overload, as the two mixed ones above would match equally well.
Text Concat(const char* a, const char* b) { return ConcatBytes(a, b); }

bool Equal(const Text& a, const char* b) { return a.view() == b; }

int InStr(const Text& s, const char* p) { return InStrOf(s.view(), p); }

void ReplaceEachByte(Text& s, const char* from, const char* to) {
  const std::string_view match(from);
  const std::string_view replacement(to);
  if (match.size() != 1 || replacement.empty()) return;
  char* at = s.bytes_.data();
  char* const end = at + s.bytes_.size();
  // memchr is given a length, so NUL bytes do not stop it. Stepping past each replaced byte ends
  // the loop even when from and to are the same.
  while ((at = static_cast<char*>(std::memchr(at, match[0], static_cast<std::size_t>(end - at)))) != nullptr) {
    *at++ = replacement[0];
  }
}

}  // namespace korvelin
