// --check: the configuration read with the program's own readers, nothing
// written and no screen shown.
#pragma once

#include "driver/options.h"

namespace korvelin {

// Reads KORVELIN.CFG of the directory the options name, reports every
// finding on standard error, then (unless quiet) the count line, and ends as
// a check that found errors (warnings too, with --strict), one that found
// warnings only, or a completed one: the rules give each its status.
[[noreturn]] void RunCheckOnly(const ProgramOptions& options);

}  // namespace korvelin
