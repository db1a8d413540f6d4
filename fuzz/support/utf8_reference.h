// The harness's own reading of UTF-8, written apart from the run time's so
// that the two are checked against each other: which byte sequences are
// well-formed characters, and how many cells a terminal gives one.
#pragma once

#include <cstddef>
#include <string_view>

namespace korvelin::fuzzing {

// The length of the well-formed UTF-8 character bytes begin with, its code
// point in code; 0 where they begin none (a stray or invalid byte, an
// overlong form, a surrogate, a code point past U+10FFFF, a cut-off character).
std::size_t WellFormedUtf8(std::string_view bytes, char32_t& code);

// The bytes a UTF-8 character with this lead byte takes; 0 for a byte no
// well-formed character begins with.
std::size_t Utf8LengthOfLead(unsigned char lead);

// The cells a terminal gives a code point: 2 for a wide character, 1, or 0
// for one of no width of its own (a control, a combining mark).
int TerminalColumns(char32_t code);

// Whether a code point of no width goes into the cell before it on a
// terminal: a mark (combining, a variation selector) or a zero-width
// (non-)joiner; not a control or a format character.
bool JoinsCellBefore(char32_t code);

// U+200D, which the screen keeps off the terminal.
inline constexpr char32_t kZeroWidthJoinerCode = 0x200D;

}  // namespace korvelin::fuzzing
