#include "unit_support/captured_findings.h"

#include <unistd.h>

#include <cstdio>
#include <sstream>

#include "platform/platform_rules.h"

namespace korvelin::testing {

// The sink writes to standard error: that descriptor is pointed at a
// temporary file while body runs.
std::vector<std::string> CapturedFindings(const std::function<void()>& body) {
  std::fflush(stderr);
  std::FILE* file = std::tmpfile();
  const int saved = dup(STDERR_FILENO);
  if (file == nullptr || saved < 0) return {"cannot capture standard error"};
  dup2(fileno(file), STDERR_FILENO);
  try {
    body();
  } catch (...) {
    dup2(saved, STDERR_FILENO);
    close(saved);
    std::fclose(file);
    throw;
  }
  dup2(saved, STDERR_FILENO);
  close(saved);
  std::rewind(file);
  std::string bytes;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, got);
  std::fclose(file);
  std::vector<std::string> lines;
  std::istringstream in(bytes);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string FindingLine(const ExpectedFinding& finding) {
  return FormatFinding(ActiveRules().diagnostics_program, finding.kind, finding.where, finding.line, finding.text);
}

}  // namespace korvelin::testing
