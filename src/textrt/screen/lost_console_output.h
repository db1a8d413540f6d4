// A console write that standard output lost: a full disk under a redirected
// output, a device error. DOS and OS/2 never tell a program that its console
// output went nowhere, so those builds go on as if it had arrived; the Linux
// build's rules make it a failure of the run (tool.lost_console_output_fails),
// reported once the run's files are written out.
#pragma once

#include "host/host_process.h"

namespace korvelin {

// Takes the outcome of one write to standard output. A reader that has gone
// is no loss: it chose to read no more.
void NoteStandardOutputWrite(OutputWrite result);
// Whether a write was lost that the active rules count as a failure.
bool ConsoleOutputLost();
// The finding for a lost console write, when one was lost:
// "Standardausgabe: Fehler: Schreiben fehlgeschlagen (Datentraeger voll)",
// saying too that the run's files are whole when files_written; in the
// locale's language where a catalogue translates it.
void ReportLostConsoleOutput(bool files_written);
// Forgets a lost write (tests).
void ForgetLostConsoleOutput();

}  // namespace korvelin
