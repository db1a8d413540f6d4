// The word cutting of the area run, shared by the ECHOAREA lines of the
// Squish and the SqaFix configurations: tabs count as blanks, words end at
// blanks only.
//
// The cutting looks at views of the line, with tabs already turned into
// blanks, and only the words kept become texts. Each step gives what the
// BASIC form of it gave (the remainder trimmed in front with one blank
// appended, the word up to its first blank), without a text for every step;
// the appended blank only ever ends the last word, so a view of the trimmed
// remainder stands for it.
#pragma once

#include <cstddef>
#include <string_view>

#include "textrt/text/text.h"

namespace korvelin {

// Every tab becomes one blank; the line keeps its length.
inline void TabsToBlanks(Text& line) { ReplaceEachByte(line, "\t", " "); }

// s without its leading blanks.
inline std::string_view TrimFront(std::string_view s) {
  std::size_t first = 0;
  while (first < s.size() && s[first] == ' ') ++first;
  return s.substr(first);
}

// The bytes of s from position start (1-based) on; empty past the end.
inline std::string_view From(std::string_view s, std::size_t start) {
  return start > s.size() ? std::string_view() : s.substr(start - 1);
}

// The first word of a remainder trimmed in front: up to its first blank.
inline std::string_view FirstWord(std::string_view rest) { return rest.substr(0, rest.find(' ')); }

// What follows word at the front of rest, trimmed in front.
inline std::string_view AfterFirstWord(std::string_view rest, std::string_view word) {
  return TrimFront(rest.substr(word.size()));
}

}  // namespace korvelin
