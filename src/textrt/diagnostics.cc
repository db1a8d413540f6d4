#include "textrt/diagnostics.h"

#include "host/host_process.h"
#include "platform/platform_rules.h"

namespace korvelin {

namespace {

int finding_counts[2] = {0, 0};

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
  std::string out = FormatFinding(program, kind, where, line, text);
  out += '\n';
  // Standard error is the last word the program has; a failure to write it
  // has nowhere to be reported.
  (void)WriteStandardError(out);
}

int FindingCount(FindingKind kind) { return finding_counts[static_cast<int>(kind)]; }

void ResetFindings() { finding_counts[0] = finding_counts[1] = 0; }

}  // namespace korvelin
