/*
 * Keeps the first lost write to standard output in one variable shared by the whole program,
 * judged by the rules active when it is noted, and turns it into an error finding when asked.
 */
#include "textrt/screen/lost_console_output.h"

#include "platform/platform_rules.h"
#include "textrt/findings/diagnostics.h"
#include "textrt/text/run_error.h"
#include "textrt/text/translation.h"

namespace korvelin {

namespace {

// The first lost write's outcome; kWritten while none was lost.
OutputWrite first_loss = OutputWrite::kWritten;

}  // namespace

void NoteStandardOutputWrite(OutputWrite result) {
  if (result == OutputWrite::kWritten || result == OutputWrite::kReaderGone) return;
  // The first loss stays: kDiskFull followed by kFailed is still reported as a full disk.
  if (!ActiveRules().tool.lost_console_output_fails || first_loss != OutputWrite::kWritten) return;
  first_loss = result;
}

bool ConsoleOutputLost() { return first_loss != OutputWrite::kWritten; }

// Reporting does not clear the loss, so a second call would report it again.
void ReportLostConsoleOutput(bool files_written) {
  if (!ConsoleOutputLost()) return;
  const char* cause =
      first_loss == OutputWrite::kDiskFull ? ErrorMeaning(kDiskFull) : Translated("Ein-/Ausgabefehler");
  const char* pattern = files_written
                            ? Translated("Standardausgabe: Schreiben fehlgeschlagen ({1}); die Dateien des Laufs sind "
                                         "vollstaendig geschrieben")
                            : Translated("Standardausgabe: Schreiben fehlgeschlagen ({1})");
  ReportFinding(FindingKind::kError, "", 0, FillIn(pattern, {cause}));
}

void ForgetLostConsoleOutput() { first_loss = OutputWrite::kWritten; }

}  // namespace korvelin
