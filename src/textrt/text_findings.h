// What the bytes of a line of the operator's files say about their encoding:
// the Linux build takes every text as UTF-8, so a byte-order mark or bytes
// that are no UTF-8 reach the files written and the screen as they stand.
#pragma once

#include <cstddef>
#include <string_view>

#include "textrt/diagnostics.h"

namespace korvelin {

// Reports a UTF-8 byte-order mark in front of line 1, and bytes that are no
// UTF-8 (a byte of code page 437 or Latin-1, a sequence cut short), as
// warnings of where and line_number, to findings.
void ReportTextFindings(FindingSink& findings, std::string_view where, int line_number, std::string_view line);
// The same to the program's sink, where there is one.
void ReportTextFindings(std::string_view where, int line_number, std::string_view line);

// The length of the UTF-8 sequence that begins at at (1 for ASCII), or 0
// where no valid one begins there (a stray or cut-short byte).
std::size_t Utf8SequenceLength(std::string_view bytes, std::size_t at);

// The length of the valid UTF-8 prefix of bytes (all of it when it is valid).
std::size_t ValidUtf8Prefix(std::string_view bytes);

}  // namespace korvelin
