// A root run trusts KORVELIN.CFG only where no user but root and the file's
// owner can have written it: the file decides where root writes.
#pragma once

#include "textrt/text/text.h"

namespace korvelin {

// Where the rules ask for it and the process runs as root: refuses the file
// name, open on channel, if another user may write it or a directory it
// lies in (host_file_trust.h), with an error finding that names it, its
// owner and its mode, raised as 75 (access refused) and already reported,
// so that the run ends before it reads a line or writes anything.
void RefuseUntrustedForRoot(const Text& name, int channel);

}  // namespace korvelin
