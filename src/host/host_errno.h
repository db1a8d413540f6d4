// The one mapping of the host's error numbers to the portable faults. Only
// host files include it: no code above the host sees an errno.
#pragma once

#include "host/host_fault.h"

namespace korvelin {

// The fault of a host call that failed with errno error. `creating` tells
// that the call was to make a new directory entry: then a full disk means
// that the directory took no new entry, and a vanished path a missing
// directory.
HostFault ClassifyErrno(int error, bool creating);

}  // namespace korvelin
