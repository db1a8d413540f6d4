// The run's outputs as a whole: where the build's rules say so (Linux), the
// files a run writes in its output directory replace those of the last run
// only when the whole run has succeeded, and one run at a time writes there.
// Under the DOS and OS/2 rules both operations do nothing: every file is
// written in place and what was written stays, as those programs did.
#pragma once

#include "textrt/text.h"

namespace korvelin {

// Takes the output directory's lock and starts writing every output under a
// temporary name. A lock another run holds ends the program at once with a
// finding that names the directory (ProgramEnd::kOutputsHeld); a lock file
// that cannot be made raises the code OpenOutput would raise for a file there.
void BeginRunOutputs(const Text& directory);
// Puts the run's outputs in place; a refusal raises its code, and the files
// of the last run stay.
void CommitRunOutputs();

}  // namespace korvelin
