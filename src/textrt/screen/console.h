// The console: text written at the run time's cursor, with the BASIC wrap
// rule before every item. On a terminal the bytes act on a text window (the
// screen without its bottom row); redirected, they reach standard output
// unchanged except that CR and LF are each written as CR LF.
#pragma once

#include <cstdint>
#include <string_view>

#include "textrt/text/text.h"

namespace korvelin {

// Names the console as the target of WriteText and WriteLine.
struct ConsoleTarget {};
inline constexpr ConsoleTarget kConsole{};

// Writes the text at the cursor, after the wrap rule: when the cursor is not
// in column 1 and the text is longer than the columns left, a line end first.
void WriteText(ConsoleTarget, const Text& text);
// WriteText, then a line end.
void WriteLine(ConsoleTarget, const Text& text);
// The same for a fixed text of the program (a literal): written as it stands,
// with no text made of it, as BASIC prints a literal without string space.
void WriteText(ConsoleTarget, const char* fixed);
void WriteLine(ConsoleTarget, const char* fixed);
// head followed by tail as one item, then a line end: the line WriteLine of
// Concat(head, tail) writes, also where the two are longer than one text.
void WriteJoinedLine(ConsoleTarget, const Text& head, const Text& tail);
// NumberText(n) and one blank as one item, then a line end: " 62 ".
void WriteNumberLine(std::int32_t n);
// Blanks the text window and homes the cursor; writes nothing when redirected.
void ClearScreen();

// From here on the console shows nothing, on a terminal as when redirected
// (a quiet run: its diagnostics on standard error are all it writes).
void SilenceConsole();
// Whether SilenceConsole was called.
bool ConsoleSilenced();

// Writes text to standard output as it stands, outside the console: no screen
// is drawn, no escape sequence sent, no wrap rule applied (the help text and
// the version lines, which must read alike on a terminal and in a pipe).
void WritePlainText(std::string_view text);
// Whether standard output is a terminal that takes colour, as git decides
// it for --color=auto: a terminal, and TERM set and not "dumb".
bool StandardOutputTakesColour();

}  // namespace korvelin
