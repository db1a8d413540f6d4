// The process as the program sees it: its command tail, the current drive and
// directory, and its end.
#pragma once

#include "textrt/text.h"

namespace korvelin {

// Records the arguments the host started the process with (argv without argv[0]).
void SetCommandArguments(int argc, const char* const* argv);
// The command tail: the arguments joined with single blanks, leading blanks
// skipped, cut at the first CR, a-z upper-cased; trailing blanks and tabs kept.
Text CommandTail();
// The current drive and directory, "C:\" at the root, "C:\BBS\MAX" below it;
// 68 when the current directory cannot be read.
Text CurrentDir();
// Writes out and closes every open channel and ends the process with status 0.
// A write failure there cannot reach the trap any more: it is reported as an
// untrapped failure and the process ends with the build's failure status.
[[noreturn]] void EndProgram();

}  // namespace korvelin
