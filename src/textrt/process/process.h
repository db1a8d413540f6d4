// The process as the program sees it: its command tail, the current drive and
// directory, and its end.
#pragma once

#include <string>
#include <vector>

#include "platform/platform_rules.h"
#include "textrt/text/text.h"

namespace korvelin {

// Records the arguments the host started the process with (argv without argv[0]).
void SetCommandArguments(int argc, const char* const* argv);
// Those arguments, for the driver, which reads them once at the start.
const std::vector<std::string>& CommandArguments();
// The command tail: the arguments joined with single blanks, leading blanks
// skipped, cut at the first CR, a-z upper-cased where the build's rules say
// so; trailing blanks and tabs kept.
Text CommandTail();
// The command tail the words would give as the process's arguments.
Text CommandTailOf(const std::vector<std::string>& words);
// The current drive and directory, "C:\" at the root, "C:\BBS\MAX" below it
// (the host path "/bbs/max" in the Linux build); 68 when the current
// directory cannot be read.
Text CurrentDir();
// Writes out and closes every open channel, makes the console's last screen
// visible, writes the diagnostics held until then, and ends the process with
// the build's status for that end (0 in the DOS and OS/2 builds at every end).
// A write failure there cannot reach the trap any more: it is reported as an
// untrapped failure and the process ends with the build's failure status.
[[noreturn]] void EndProgram(ProgramEnd end = ProgramEnd::kCompleted);

}  // namespace korvelin
