// One run at a time in an output directory: an advisory lock (flock) on a
// lock file there, held until the run's outputs are in place, as flock(1)
// holds one for a cron job. The lock file is created once, mode 0600, and
// stays; it holds nothing. It is opened relative to the directory's handle
// and never through a symbolic link; one that others may read is made
// 0600 where this process owns it, so that no other user can open it to
// hold the lock. A run that finds the lock held does not wait.
#pragma once

#include <optional>
#include <string>

#include "host/host_file_system.h"

namespace korvelin {

struct HostLockResult {
  HostFault fault = HostFault::kNone;       // the lock file could not be opened, made 0600 or locked
  int handle = -1;                          // the lock's handle, when it is taken
  bool held_by_other = false;               // another process holds the lock
  long holder = 0;                          // that process's id where the host tells it, else 0
  std::optional<HostFileType> not_regular;  // the lock file is no regular file: what it is
};

// Takes the lock on entry of directory (a handle of file_system) without waiting.
HostLockResult LockOutputDirectory(HostFileSystem& file_system, int directory, const std::string& entry);

}  // namespace korvelin
