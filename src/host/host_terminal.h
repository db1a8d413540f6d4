// The terminal standard output is connected to: its size and its character
// encoding. Writing to it goes through WriteStandardOutput (host_process.h).
#pragma once

namespace korvelin {

struct TerminalSize {
  int columns;
  int rows;
};

// The size of the terminal on standard output; 80x25 when it cannot be read.
TerminalSize HostTerminalSize();
// Whether the locale's character encoding is UTF-8: the first non-empty of
// LC_ALL, LC_CTYPE and LANG names UTF-8 (or utf8).
bool HostLocaleIsUtf8();

}  // namespace korvelin
