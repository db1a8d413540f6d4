#include "textrt/diagnostics.h"

#include <utility>

#include "host/host_process.h"
#include "platform/platform_rules.h"
#include "textrt/console_flush.h"
#include "textrt/file_names.h"
#include "textrt/text_findings.h"
#include "textrt/visible_bytes.h"

namespace korvelin {

namespace {

int finding_counts[2] = {0, 0};
// Lines not yet written, while standard output is a terminal and its last
// screen is still to come; once they are written, nothing is held any more.
std::string held;
bool held_written = false;

// Writes one diagnostic line, or holds it while a screen may still be drawn.
void Emit(std::string line) {
  if (!ShownAsWritten(line, KeptControls::kTab)) line = VisibleBytes(line, KeptControls::kTab);
  line += '\n';
  if (StandardOutputIsTerminal()) {
    if (!held_written) {
      held += line;
      return;
    }
  } else {
    // What the screen wrote so far goes first, so that a log that takes both
    // streams (cron's, "2>&1") has the line where it happened: the summary
    // after the last screen.
    FlushConsole();
  }
  // Standard error is the last word the program has; a failure to write it
  // has nowhere to be reported.
  (void)WriteStandardError(line);
}

}  // namespace

std::string FormatFinding(std::string_view program, FindingKind kind, std::string_view where, int line,
                          std::string_view text) {
  std::string out(program);
  out += ": ";
  if (!where.empty()) {
    out += where;
    if (line > 0) {
      out += ':';
      out += std::to_string(line);
    }
    out += ": ";
  }
  out += kind == FindingKind::kError ? "Fehler: " : "Warnung: ";
  out += text;
  return out;
}

// Built by appending: GCC 12 warns falsely (-Wrestrict) about a literal
// added to a string at -O3.
std::string Quoted(std::string_view value) {
  std::size_t kept = value.size();
  if (kept > kQuotedBytes) {
    // Back to the start of the character the bound falls in, unless the
    // bytes there are no UTF-8 at all.
    kept = kQuotedBytes;
    for (std::size_t start = kept; start > 0 && kQuotedBytes - start < 4; --start) {
      const std::size_t length = Utf8SequenceLength(value, start - 1);
      if (length != 0) {
        if (start - 1 + length > kQuotedBytes) kept = start - 1;
        break;
      }
    }
  }
  std::string quoted;
  quoted.reserve(kept + 32);
  quoted += '"';
  quoted += value.substr(0, kept);
  quoted += '"';
  if (kept < value.size()) {
    quoted += " (gekuerzt, ";
    quoted += std::to_string(value.size());
    quoted += " Bytes)";
  }
  return quoted;
}

void ReportFinding(FindingKind kind, std::string_view where, int line, std::string_view text) {
  ++finding_counts[static_cast<int>(kind)];
  const char* program = ActiveRules().diagnostics_program;
  if (program == nullptr) return;
  Emit(FormatFinding(program, kind, where, line, text));
}

void ReportFinding(FindingKind kind, std::string_view where, int line, std::string_view text, int code) {
  ReportFinding(kind, where, line, std::string(text) + " (" + std::to_string(code) + ")");
}

bool FindingsWanted() { return ActiveRules().diagnostics_program != nullptr; }

void ReportFailure(const RunError& failure) {
  if (failure.reported()) return;
  std::string where;
  if (failure.names_file()) {
    const FailedFile& file = failure.file();
    if (file.keyword != nullptr) where = file.keyword;
    if (file.keyword != nullptr && !file.name.empty()) where += ' ';
    where += file.name;
  }
  ReportFinding(FindingKind::kError, where, failure.names_file() ? failure.file().line : 0,
                ErrorMeaning(failure.code()), failure.code());
}

std::string DiagnosticPath(const Text& name) {
  if (!FindingsWanted()) return std::string(name.view());
  return CompleteFileName(name, NameUse::kOpen).host_path;
}

void ReportNote(std::string_view text) {
  const char* program = ActiveRules().diagnostics_program;
  if (program == nullptr) return;
  std::string line(program);
  line += ": ";
  line += text;
  Emit(std::move(line));
}

void WriteHeldDiagnostics() {
  held_written = true;
  if (held.empty()) return;
  (void)WriteStandardError(held);
  held.clear();
}

int FindingCount(FindingKind kind) { return finding_counts[static_cast<int>(kind)]; }

void ResetFindings() { finding_counts[0] = finding_counts[1] = 0; }

}  // namespace korvelin
