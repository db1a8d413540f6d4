// Standard error beside the screen: where the program's findings go. While
// standard output is a terminal, the lines are held and written once the
// last screen is drawn (WriteHeldDiagnostics, at the program's end): the
// next screen would clear a line written in the middle of the run. Where
// standard output is no terminal, what the console wrote so far goes out
// first, so that a log that takes both streams ("2>&1") has each line where
// it happened.
#pragma once

#include <string>
#include <string_view>

#include "textrt/findings/diagnostics.h"

namespace korvelin {

class ConsoleDiagnosticsStream : public DiagnosticsStream {
 public:
  void WriteLine(std::string_view line) override;
  // Writes what was held; from then on nothing is held.
  void WriteHeld();

 private:
  std::string held_;
  bool held_written_ = false;
};

// The one stream of the program's findings.
ConsoleDiagnosticsStream& ProgramDiagnosticsStream();

// Writes what the program's stream held while standard output was a terminal.
void WriteHeldDiagnostics();

}  // namespace korvelin
