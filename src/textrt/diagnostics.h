// Findings: what a reader or the run notices about the operator's files, in
// one sink. The sink writes each finding as one line on standard error, as
// compilers and configuration checkers do, and counts them; it decides
// nothing. The DOS and OS/2 rules give no program name for it, so there it
// stays silent and those builds' bytes never change.
#pragma once

#include <string>
#include <string_view>

namespace korvelin {

enum class FindingKind { kError = 0, kWarning = 1 };

// Reports one finding: "PROGRAM: WHERE:LINE: Fehler: TEXT" (or "Warnung"),
// without ":LINE" when line is 0 and without "WHERE: " when where is empty.
// WHERE is a host path, or a keyword and the path it named. Counted always;
// written only where the active rules name a program for diagnostics.
void ReportFinding(FindingKind kind, std::string_view where, int line, std::string_view text);

// The line ReportFinding writes, without its line end (tests, and callers that
// must say the same thing twice).
std::string FormatFinding(std::string_view program, FindingKind kind, std::string_view where, int line,
                          std::string_view text);

// Findings reported so far in this process, of one kind.
int FindingCount(FindingKind kind);

// Forgets the counts (tests).
void ResetFindings();

}  // namespace korvelin
