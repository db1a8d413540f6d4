#include "textrt/screen/console_diagnostics.h"

#include "host/host_process.h"
#include "textrt/screen/console_flush.h"

namespace korvelin {

void ConsoleDiagnosticsStream::WriteLine(std::string_view line) {
  if (StandardOutputIsTerminal()) {
    if (!held_written_) {
      held_ += line;
      return;
    }
  } else {
    FlushConsole();
  }
  // Standard error is the last word the program has; a failure to write it
  // has nowhere to be reported.
  (void)WriteStandardError(line);
}

void ConsoleDiagnosticsStream::WriteHeld() {
  held_written_ = true;
  if (held_.empty()) return;
  (void)WriteStandardError(held_);
  held_.clear();
}

ConsoleDiagnosticsStream& ProgramDiagnosticsStream() {
  static ConsoleDiagnosticsStream stream;
  return stream;
}

void WriteHeldDiagnostics() { ProgramDiagnosticsStream().WriteHeld(); }

}  // namespace korvelin
