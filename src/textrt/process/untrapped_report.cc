// The BASIC run time's last word when an error reaches it with no handler
// left: its message line, then (on a console) the key wait, then the end of
// the process with the failure status of the build.
#include "textrt/process/untrapped_report.h"

#include "host/host_keyboard.h"
#include "host/host_process.h"
#include "platform/platform_rules.h"
#include "textrt/channels/channels.h"
#include "textrt/findings/diagnostics.h"
#include "textrt/screen/console.h"
#include "textrt/screen/console_diagnostics.h"
#include "textrt/screen/console_flush.h"
#include "textrt/screen/lost_console_output.h"
#include "textrt/text/run_error.h"

namespace korvelin {

namespace {

// The code location the report names. The host has no segmented code
// address to give, so the report names a fixed one: the output stays the same
// from run to run and between the builds.
constexpr const char* kCodeLocation = "0000:0000";

}  // namespace

std::string UntrappedFailureReport(int code) {
  const std::string line_end(ActiveRules().files.line_end);
  std::string report = line_end;
  report += ErrorMessage(code);
  report += " in ";
  report += "line ";
  report += "No line number in ";
  report += "module ";
  report += "KORVELIN";
  report += " at address ";
  report += kCodeLocation;
  report += line_end;
  return report;
}

void ReportUntrappedFailure(const RunError& failure) {
  const bool quiet = ConsoleSilenced();
  // What the console holds is shown first: the process ends without
  // unwinding. A screen the host has no memory left to draw is not shown.
  try {
    FlushConsole();
  } catch (const RunError&) {
  }
  if (!quiet) NoteStandardOutputWrite(WriteStandardOutput(UntrappedFailureReport(failure.code())));
  // Every channel is closed; a second failure has nowhere left to go.
  try {
    CloseAllChannels();
  } catch (const RunError&) {
  }
  ReportFailure(failure);
  WriteHeldDiagnostics();
  if (!quiet && StandardInputIsTerminal() && StandardOutputIsTerminal()) {
    const std::string line_end(ActiveRules().files.line_end);
    WriteStandardOutput(line_end + "Hit any key to return to system");
    WaitForOneKey(ActiveRules().process.untrapped_pause_ms);
    WriteStandardOutput(line_end);
  }
  // The report itself may be what standard output lost.
  ReportLostConsoleOutput(false);
  HostExit(ActiveRules().process.untrapped_exit_status);
}

}  // namespace korvelin
