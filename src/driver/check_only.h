// --check: the configuration read with the program's own readers, nothing
// written and no screen shown.
#pragma once

#include "driver/options.h"

namespace korvelin {

// Reads KORVELIN.CFG of the directory the options name, reports every
// finding on standard error, then (unless quiet) the count line, and ends:
// 0 without a finding, 1 with an error, 3 with warnings only.
[[noreturn]] void RunCheckOnly(const ProgramOptions& options);

}  // namespace korvelin
