// Findings: what a reader or the run notices about the operator's files. A
// FindingSink writes each finding as one line to the stream it is given, in
// the form compilers use so that editors jump to it, and counts them; it
// decides nothing about when the lines appear: its stream does (the
// program's holds them behind the screen, console_diagnostics.h).
//
// The program has one sink where its rules name a program for diagnostics
// (the Linux build); the DOS and OS/2 builds have none, so there every
// report below does nothing and those builds' bytes never change. A reader
// that looks for findings takes a sink that may be null, and skips the
// looking where it is.
//
// Every line is written in its visible form (visible_bytes.h): a control
// byte or a byte that is no UTF-8, brought in by a configuration or a host
// name, is shown escaped and never reaches a terminal as it is.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "textrt/text/run_error.h"
#include "textrt/text/text.h"

namespace korvelin {

enum class FindingKind { kError = 0, kWarning = 1 };

// What a finding is about, for findings that may come once per area: of one
// topic on one file, the eleventh and later are counted but not written, and
// FindingSink::CloseTopics writes one line with their number. The text names
// the topic in that line, marked Translatable ("Bereich fehlt in der Squish-Konfiguration").
struct FindingTopic {
  const char* text = nullptr;
};

// Where a sink's lines go: each call one whole line, its line end included.
class DiagnosticsStream {
 public:
  virtual ~DiagnosticsStream() = default;
  virtual void WriteLine(std::string_view line) = 0;
};

// A stream into a string (tests, and whoever wants the lines as text).
class StringDiagnosticsStream : public DiagnosticsStream {
 public:
  void WriteLine(std::string_view line) override { text += line; }
  std::string text;
};

// The most bytes of a value a finding quotes: a line that is no setting may
// be a whole file's contents (a KORVELIN.CFG replaced by something else).
inline constexpr std::size_t kQuotedBytes = 200;

// A value as a finding shows it: between double quotes, at most kQuotedBytes
// of it, cut at the end of a character; a value cut short is followed by
// " (gekuerzt, N Bytes)", N its whole length.
std::string Quoted(std::string_view value);

// The one form of a finding's line, without its line end and before its
// bytes are made visible:
//   "FILE:LINE: Fehler: TEXT"      a finding on a line of a file
//   "FILE: Fehler: TEXT"           on a file (or directory) as a whole
//   "PROGRAM: Fehler: TEXT"        on no file, as gcc writes it
// ("Warnung" for a warning). FILE is a host path.
std::string FormatFinding(std::string_view program, FindingKind kind, std::string_view file, int line,
                          std::string_view text);

class FindingSink {
 public:
  // program names the lines that are about no file ("korvelix").
  FindingSink(std::string program, DiagnosticsStream& stream) : program_(std::move(program)), stream_(stream) {}

  // Writes and counts one finding (see FormatFinding); line 0 for none, file
  // empty for none.
  void Report(FindingKind kind, std::string_view file, int line, std::string_view text, FindingTopic topic = {});
  // Writes "PROGRAM: TEXT", not counted: the run's summary, the check's count line.
  void Note(std::string_view text);
  // For every topic and file with more than the shown findings: one note
  // "N weitere Warnungen dieser Art in FILE nicht einzeln gezeigt: TOPIC",
  // in the order they first passed the limit; then the counting starts anew.
  void CloseTopics();

  int Count(FindingKind kind) const { return counts_[static_cast<int>(kind)]; }
  const std::string& program() const { return program_; }

  // Findings of one topic written before the rest are only counted.
  static constexpr int kShownPerTopic = 10;

 private:
  struct TopicCount {
    int reported = 0;
    int order = 0;  // when it first passed the limit
    FindingKind kind = FindingKind::kWarning;
  };
  void Write(const std::string& line);

  std::string program_;
  DiagnosticsStream& stream_;
  int counts_[2] = {0, 0};
  std::map<std::string, TopicCount, std::less<>> topics_;
  int topics_past_limit_ = 0;
};

// The program's sink; null where the build writes no diagnostics.
FindingSink* ProgramFindings();
// Sets the program's sink (at start-up; tests with their own sink, nullptr
// to go back to none).
void SetProgramFindings(FindingSink* sink);

// The same as the program's sink's Report, where there is one: the form
// every reader and check reports in without being handed a sink.
void ReportFinding(FindingKind kind, std::string_view file, int line, std::string_view text, FindingTopic topic = {});
// The same with an error code after the text: "TEXT (53)".
void ReportFinding(FindingKind kind, std::string_view file, int line, std::string_view text, int code);

// Reports a failure of the run as an error finding on the file it names (at
// the line a read failed in), the keyword that named the file in front of
// the text: "/fido/sqafix.cfg: Fehler: SQAFIXCFG: Datei nicht gefunden (53)".
// A failure whose finding was reported where it was found (RaiseReported) is
// not repeated.
void ReportFailure(const RunError& failure);

// The host path by which a diagnostic names the file name ("/fido/CTL/A.CTL"
// for "/fido\CTL/A.CTL"), as a failure names it.
std::string DiagnosticPath(const Text& name);

// The program's sink's Note, where there is one.
void ReportNote(std::string_view text);

// Findings the program's sink counted, of one kind; 0 where there is none.
int FindingCount(FindingKind kind);

}  // namespace korvelin
