// What the bytes of a line of the operator's files say about their encoding:
// the Linux build takes every text as UTF-8, so a byte-order mark or bytes
// that are no UTF-8 reach the files written and the screen as they stand.
#pragma once

#include <string_view>

#include "textrt/findings/diagnostics.h"

namespace korvelin {

// Reports a UTF-8 byte-order mark in front of line 1, and bytes that are no
// UTF-8 (a byte of code page 437 or Latin-1, a sequence cut short), as
// warnings of where and line_number, to findings.
void ReportTextFindings(FindingSink& findings, std::string_view where, int line_number, std::string_view line);
// The same to the program's sink, where there is one.
void ReportTextFindings(std::string_view where, int line_number, std::string_view line);

}  // namespace korvelin
