// The end of the program after a failure that the trap did not receive: a
// write failure while EndProgram writes out the buffers after the trap.
#pragma once

#include <string>

#include "textrt/text/run_error.h"

namespace korvelin {

// The report line as the BASIC run time writes it, CR LF (LF in the Linux
// build) before and after:
// "\r\nDisk full in line No line number in module KORVELIN at address 0000:0000\r\n".
std::string UntrappedFailureReport(int code);

// Writes the report to standard output, closes every channel, reports the
// failure as a finding, waits for a key when neither standard input nor
// output is redirected, and ends the process with the build's failure status
// (255 on DOS, 65535 on OS/2). A quiet run writes the finding alone.
[[noreturn]] void ReportUntrappedFailure(const RunError& failure);

}  // namespace korvelin
