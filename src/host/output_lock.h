// One run at a time in an output directory: an advisory lock (flock) on a
// lock file there, held until the process ends, as flock(1) holds one for
// a cron job. The lock file is created once and stays; it holds nothing.
#pragma once

#include <string>

#include "host/host_file_system.h"

namespace korvelin {

struct HostLockResult {
  HostFault fault = HostFault::kNone;  // the lock file could not be opened
  bool held_by_other = false;          // another process holds the lock
  std::string directory;               // the host path of the lock file's directory
};

// Takes the lock on the named lock file without waiting; the process keeps
// it until it ends.
HostLockResult LockOutputDirectory(const HostFileName& lock_file);

}  // namespace korvelin
