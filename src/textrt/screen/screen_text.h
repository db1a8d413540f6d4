// What the bytes of a console text are on the screen: in the DOS and OS/2
// builds each byte is one code-page-437 cell; in the Linux build the bytes
// are UTF-8, a character takes one cell or two (a wide one) or joins the cell
// before it (a combining mark, a variation selector, a zero-width joiner),
// and what could act on a terminal (an invalid byte, a C0 or C1 control, a
// format character such as a direction override) is a "?".
#pragma once

#include <string_view>

#include "platform/platform_rules.h"

namespace korvelin {

// One character of a text as the screen shows it.
struct ScreenChar {
  char32_t code;      // the CP437 byte, or the Unicode code point ('?' for what has no glyph)
  int columns;        // cells it takes: 1, 2 for a wide character, 0 for one that joins
  std::size_t bytes;  // bytes of the text it stands for
  bool joins = false;  // of no width of its own: shown in the cell before it
};

// U+200D. It joins the cell before it but is never drawn: after it tmux 3.3
// puts a wide character into the same cell and other terminals do not, so
// sent, it would shift the rest of the row on one kind of terminal or the other.
inline constexpr char32_t kZeroWidthJoiner = 0x200D;

// The first character of bytes (which is not empty).
ScreenChar FirstScreenChar(ScreenText text, std::string_view bytes);
// The cells UTF-8 bytes take on a line; a character that joins the cell
// before it takes none.
int Utf8ScreenColumns(std::string_view bytes);
// The cells bytes take on a line, for the wrap rule: one a byte in CP437.
inline int ScreenColumns(ScreenText text, std::string_view bytes) {
  return text == ScreenText::kCp437 ? static_cast<int>(bytes.size()) : Utf8ScreenColumns(bytes);
}
// The UTF-8 encoding of a code point.
void AppendUtf8(std::string& out, char32_t code);

}  // namespace korvelin
