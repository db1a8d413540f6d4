#include "textrt/diagnostics.h"

#include <new>

#include "host/host_process.h"
#include "platform/platform_rules.h"

namespace korvelin {

namespace {

int finding_counts[2] = {0, 0};

void WriteDiagnosticLine(std::string line) {
  line += '\n';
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

void ReportFinding(FindingKind kind, std::string_view where, int line, std::string_view text) {
  ++finding_counts[static_cast<int>(kind)];
  const char* program = ActiveRules().diagnostics_program;
  if (program == nullptr) return;
  try {
    WriteDiagnosticLine(FormatFinding(program, kind, where, line, text));
  } catch (const std::bad_alloc&) {
  }
}

void ReportFinding(FindingKind kind, std::string_view where, int line, std::string_view text, int code) {
  try {
    ReportFinding(kind, where, line, std::string(text) + " (" + std::to_string(code) + ")");
  } catch (const std::bad_alloc&) {
    ++finding_counts[static_cast<int>(kind)];
  }
}

int FindingCount(FindingKind kind) { return finding_counts[static_cast<int>(kind)]; }

void ResetFindings() { finding_counts[0] = finding_counts[1] = 0; }

bool FindingsWanted() { return ActiveRules().diagnostics_program != nullptr; }

std::string FormatFindingCount(std::string_view program, int errors, int warnings) {
  std::string out(program);
  out += ": " + std::to_string(errors) + " Fehler, " + std::to_string(warnings);
  out += warnings == 1 ? " Warnung" : " Warnungen";
  return out;
}

void ReportFindingCount() {
  const char* program = ActiveRules().diagnostics_program;
  if (program == nullptr) return;
  WriteDiagnosticLine(
      FormatFindingCount(program, FindingCount(FindingKind::kError), FindingCount(FindingKind::kWarning)));
}

}  // namespace korvelin
