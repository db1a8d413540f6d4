#include "unit_support/captured_findings.h"

#include <sstream>

#include "platform/platform_rules.h"

namespace korvelin::testing {

// body reports to a sink of its own over a string, set as the program's for
// the while; the program's sink is given back afterwards, also on a failure.
std::vector<std::string> CapturedFindings(const std::function<void()>& body) {
  StringDiagnosticsStream stream;
  FindingSink sink(ActiveRules().tool.diagnostics_program, stream);
  FindingSink* const earlier = ProgramFindings();
  SetProgramFindings(&sink);
  try {
    body();
  } catch (...) {
    SetProgramFindings(earlier);
    throw;
  }
  SetProgramFindings(earlier);
  std::vector<std::string> lines;
  std::istringstream in(stream.text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string FindingLine(const ExpectedFinding& finding) {
  return FormatFinding(ActiveRules().tool.diagnostics_program, finding.kind, finding.where, finding.line, finding.text);
}

}  // namespace korvelin::testing
