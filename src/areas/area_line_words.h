// The text cutting of the area run: the word cutting shared by the ECHOAREA
// lines of the Squish and the SqaFix configurations (tabs count as blanks,
// words end at blanks only).
#pragma once

#include "textrt/text.h"

namespace korvelin {

// Every tab becomes one blank; the line keeps its length.
inline void TabsToBlanks(Text& line) { ReplaceEachByte(line, "\t", " "); }

// Leading blanks removed and one blank appended, so the first word always
// ends at a blank.
inline Text TrimFrontAddBlank(const Text& s) { return Concat(LTrim(s), " "); }

// The text of rest (as TrimFrontAddBlank gives it) before its first blank.
inline Text FirstWord(const Text& rest) { return Left(rest, InStr(rest, " ") - 1); }

// What follows word at the front of rest, in the form TrimFrontAddBlank gives.
inline Text AfterFirstWord(const Text& rest, const Text& word) {
  return TrimFrontAddBlank(Mid(rest, Len(word) + 1, Len(rest)));
}

}  // namespace korvelin
