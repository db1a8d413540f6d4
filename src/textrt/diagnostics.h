// Findings: what a reader or the run notices about the operator's files, in
// one sink. The sink writes each finding as one line on standard error, as
// compilers and configuration checkers do, and counts them; it decides
// nothing. The DOS and OS/2 rules give no program name for it, so there it
// stays silent and those builds' bytes never change.
//
// While standard output is a terminal, the lines are held and written once
// the last screen is drawn (WriteHeldDiagnostics, at the program's end): the
// next screen would clear a line written in the middle of the run.
//
// Every line is written in its visible form (visible_bytes.h): a control
// byte or a byte that is no UTF-8, brought in by a configuration or a host
// name, is shown escaped and never reaches the terminal as it is.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "textrt/run_error.h"
#include "textrt/text.h"

namespace korvelin {

enum class FindingKind { kError = 0, kWarning = 1 };

// Reports one finding: "PROGRAM: WHERE:LINE: Fehler: TEXT" (or "Warnung"),
// without ":LINE" when line is 0 and without "WHERE: " when where is empty.
// WHERE is a host path, or a keyword and the path it named. Counted always;
// written only where the active rules name a program for diagnostics.
void ReportFinding(FindingKind kind, std::string_view where, int line, std::string_view text);
// The same with an error code after the text: "TEXT (53)".
void ReportFinding(FindingKind kind, std::string_view where, int line, std::string_view text, int code);

// Whether findings reach anyone: the readers skip looking for them where the
// sink is silent, so the DOS and OS/2 builds do no work of it.
bool FindingsWanted();

// The line ReportFinding writes, without its line end and before its bytes
// are made visible (tests, and callers that must say the same thing twice).
std::string FormatFinding(std::string_view program, FindingKind kind, std::string_view where, int line,
                          std::string_view text);

// The most bytes of a value a finding quotes: a line that is no setting may
// be a whole file's contents (a KORVELIN.CFG replaced by something else).
inline constexpr std::size_t kQuotedBytes = 200;

// A value as a finding shows it: between double quotes, at most kQuotedBytes
// of it, cut at the end of a character; a value cut short is followed by
// " (gekuerzt, N Bytes)", N its whole length.
std::string Quoted(std::string_view value);

// Reports a failure of the run as an error finding: WHERE is the keyword that
// named the file and the file's name ("SQAFIXCFG /fido/sqafix.cfg"), or the
// file alone, or nothing; LINE is the line a read failed in; the text is the
// code's meaning and the code ("Datei nicht gefunden (53)"). A failure whose
// finding was reported where it was found (RaiseReported) is not repeated.
void ReportFailure(const RunError& failure);

// The host path by which a diagnostic names the file name ("/fido/CTL/A.CTL"
// for "/fido\CTL/A.CTL"), as a failure names it; the name itself where no
// diagnostics are written.
std::string DiagnosticPath(const Text& name);

// Writes "PROGRAM: TEXT" where findings are written, not counted: the run's
// summary, the check's count line.
void ReportNote(std::string_view text);

// Writes what was held while standard output was a terminal.
void WriteHeldDiagnostics();

// Findings reported so far in this process, of one kind.
int FindingCount(FindingKind kind);

// Forgets the counts (tests).
void ResetFindings();

}  // namespace korvelin
