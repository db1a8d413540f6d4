// DOS file-name completion and checks, applied to every name before the file
// system sees it, the same in the DOS and the OS/2 build (OS/2 keeps to 8.3
// names too; the Linux build takes host paths, host_path_names.h): the
// drive, the current directory put in front, a-z upper-cased, "." and "..",
// the refused characters, leading dots, the 8.3 form with its inserted dot and
// cut extension, the second dot, 129 characters, wildcards on open.
#pragma once

#include <string>

#include "textrt/names/completed_name.h"
#include "textrt/text/text.h"

namespace korvelin {

inline constexpr int kMaxCompletedNameLength = 129;

// Completes and checks name by the build's name scheme (the DOS rules
// above, or the host's own paths in the Linux build): an empty name raises
// 52 on open and 53 on delete, a drive that does not exist or an unreadable
// current directory 68, every refused name 64.
// The completion is held by the run time and stays as returned until the next
// completion.
const CompletedName& CompleteFileName(const Text& name, NameUse use);

}  // namespace korvelin
