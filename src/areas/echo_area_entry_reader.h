// The area lines of the SqaFix configuration: which lines they are and how
// Tag, Group and Description are cut from one.
#pragma once

#include "areas/area_run.h"
#include "textrt/text/text.h"

namespace korvelin {

// True when the line, leading blanks removed and upper-cased, begins with
// "ECHOAREA"; a tab before the keyword makes it no area line.
bool IsEchoAreaLine(const Text& line);
// Tag, Group and Description of an area line; the description runs from the
// remainder's first character to the next double quote after it.
EchoAreaEntry ParseEchoAreaLine(const Text& line);

}  // namespace korvelin
