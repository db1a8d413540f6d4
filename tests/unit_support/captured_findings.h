// Findings as a unit test sees them: what a step reported to the sink,
// line by line, and the line a finding given by its fields makes. Every test
// that compares findings goes through these two, so that the sink's form is
// known in one place.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "textrt/findings/diagnostics.h"

namespace korvelin::testing {

// A finding by its fields: where is the file as the finding names it.
struct ExpectedFinding {
  FindingKind kind;
  std::string where;
  int line;
  std::string text;
};

// The lines the sink wrote while body ran under the active rules (which must
// name a program for diagnostics), their line ends removed.
std::vector<std::string> CapturedFindings(const std::function<void()>& body);

// The line the sink writes for a finding.
std::string FindingLine(const ExpectedFinding& finding);

}  // namespace korvelin::testing
