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
// Where the host has no memory left for the line, the finding is counted and
// its line dropped: a finding never ends the program.
void ReportFinding(FindingKind kind, std::string_view where, int line, std::string_view text);
// The same with an error code after the text: "TEXT (53)".
void ReportFinding(FindingKind kind, std::string_view where, int line, std::string_view text, int code);

// The line ReportFinding writes, without its line end (tests, and callers that
// must say the same thing twice).
std::string FormatFinding(std::string_view program, FindingKind kind, std::string_view where, int line,
                          std::string_view text);

// Findings reported so far in this process, of one kind.
int FindingCount(FindingKind kind);

// Whether findings reach anyone: the readers skip looking for them where the
// sink is silent, so the DOS and OS/2 builds do no work of it.
bool FindingsWanted();

// Writes the closing count of a check, "PROGRAM: 0 Fehler, 2 Warnungen", to
// standard error where the sink is not silent.
void ReportFindingCount();

// The count line ReportFindingCount writes, without its line end.
std::string FormatFindingCount(std::string_view program, int errors, int warnings);

// Forgets the counts (tests).
void ResetFindings();

}  // namespace korvelin
