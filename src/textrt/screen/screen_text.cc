// UTF-8 characters and their widths come from utf8proc, the Unicode tables
// Debian keeps current, rather than a hand-written table.
#include "textrt/screen/screen_text.h"

#include <utf8proc.h>

#include <string>

#include "textrt/text/byte_scan.h"

namespace korvelin {

namespace {

constexpr char32_t kNoGlyph = '?';

bool IsControl(utf8proc_int32_t code) { return code < 0x20 || (code >= 0x7F && code < 0xA0); }

constexpr utf8proc_int32_t kZeroWidthNonJoiner = 0x200C;

// A mark (a combining accent, a variation selector) or a joiner belongs to
// the character before it, and a terminal draws it in that character's cell.
// Other characters of no width (format characters: direction overrides, the
// zero-width space) have no glyph, and some would reorder the line.
bool JoinsCellBefore(utf8proc_int32_t code) {
  switch (utf8proc_category(code)) {
    case UTF8PROC_CATEGORY_MN:
    case UTF8PROC_CATEGORY_MC:
    case UTF8PROC_CATEGORY_ME:
      return true;
    default:
      return code == static_cast<utf8proc_int32_t>(kZeroWidthJoiner) || code == kZeroWidthNonJoiner;
  }
}

}  // namespace

ScreenChar FirstScreenChar(ScreenText text, std::string_view bytes) {
  const unsigned char first = static_cast<unsigned char>(bytes[0]);
  // A printable ASCII byte is its own character of one cell in UTF-8 too, as
  // utf8proc would find; most screen text is such bytes.
  if (text == ScreenText::kCp437 || IsPrintableAscii(first)) return {first, 1, 1};
  utf8proc_int32_t code = 0;
  utf8proc_ssize_t length =
      utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(bytes.data()), static_cast<utf8proc_ssize_t>(bytes.size()), &code);
  if (length <= 0) return {kNoGlyph, 1, 1};  // an invalid byte stands alone
  ScreenChar result{static_cast<char32_t>(code), 1, static_cast<std::size_t>(length)};
  if (IsControl(code)) {
    result.code = kNoGlyph;
    return result;
  }
  int width = utf8proc_charwidth(code);
  if (width <= 0) {
    if (JoinsCellBefore(code)) {
      result.columns = 0;
      result.joins = true;
      return result;
    }
    result.code = kNoGlyph;
  }
  result.columns = width >= 2 ? 2 : 1;
  return result;
}

int Utf8ScreenColumns(std::string_view bytes) {
  int columns = 0;
  std::size_t at = 0;
  for (;;) {
    // Printable ASCII bytes are characters of one cell each, counted without a call.
    std::size_t ascii_end = PastPrintableAscii(bytes, at);
    columns += static_cast<int>(ascii_end - at);
    at = ascii_end;
    if (at == bytes.size()) break;
    ScreenChar next = FirstScreenChar(ScreenText::kUtf8, bytes.substr(at));
    columns += next.columns;
    at += next.bytes;
  }
  return columns;
}

void AppendUtf8(std::string& out, char32_t code) {
  utf8proc_uint8_t encoded[4];
  utf8proc_ssize_t length = utf8proc_encode_char(static_cast<utf8proc_int32_t>(code), encoded);
  out.append(reinterpret_cast<const char*>(encoded), static_cast<std::size_t>(length));
}

}  // namespace korvelin
