// The area lines of the SqaFix configuration: which lines they are and how
// Tag, Group and Description are cut from one.
#pragma once

#include <string_view>

#include "areas/area_run.h"
#include "textrt/text.h"

namespace korvelin {

// True when the line, leading blanks removed and upper-cased, begins with
// "ECHOAREA"; a tab before the keyword makes it no area line.
bool IsEchoAreaLine(const Text& line);
// The words of an area line as views of it: what ParseEchoAreaLine makes
// texts of, for a reader that keeps none of them.
struct EchoAreaWords {
  std::string_view tag;
  std::string_view group;
  std::string_view description;
};
// Cuts an area line whose tabs are blanks already (TabsToBlanks).
EchoAreaWords CutEchoAreaLine(std::string_view spaced_line);
// Tag, Group and Description of an area line; the description runs from the
// remainder's first character to the next double quote after it.
EchoAreaEntry ParseEchoAreaLine(const Text& line);
// Reads on from the channel's position to the next area line and parses it
// into entry; false when the file ends first. The first read raises 62 on a
// file of zero bytes.
bool ReadEchoAreaEntry(int channel, EchoAreaEntry& entry);

}  // namespace korvelin
