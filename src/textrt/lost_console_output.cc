/*
 * Keeps the first standard output write that failed and, when asked, turns it into an error
 * finding.
 */
#include "textrt/lost_console_output.h"

#include <string>

#include "platform/platform_rules.h"
#include "textrt/diagnostics.h"

namespace korvelin {

namespace {

// The first lost write's outcome; kWritten while none was lost.
OutputWrite first_loss = OutputWrite::kWritten;

}  // namespace

void NoteStandardOutputWrite(OutputWrite result) {
  // A reader that has gone is no loss here, so it leads to no finding.
  if (result == OutputWrite::kWritten || result == OutputWrite::kReaderGone) return;
  // The first loss stays: an I/O error after a full disk is still reported as a full disk.
  if (!ActiveRules().lost_console_output_fails || first_loss != OutputWrite::kWritten) return;
  first_loss = result;
}

bool ConsoleOutputLost() { return first_loss != OutputWrite::kWritten; }

void ReportLostConsoleOutput(bool files_written) {
  if (!ConsoleOutputLost()) return;
  std::string text = "Standardausgabe: Schreiben fehlgeschlagen (";
  text += first_loss == OutputWrite::kDiskFull ? "Datentraeger voll" : "Ein-/Ausgabefehler";
  text += ')';
  if (files_written) text += "; die Dateien des Laufs sind vollstaendig geschrieben";
  ReportFinding(FindingKind::kError, "", 0, text);
}

void ForgetLostConsoleOutput() { first_loss = OutputWrite::kWritten; }

}  // namespace korvelin
