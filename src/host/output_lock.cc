// POSIX side of the output directory's lock.
#include "host/output_lock.h"

#include <sys/file.h>

#include <cerrno>

namespace korvelin {

HostLockResult LockOutputDirectory(const HostFileName& lock_file) {
  HostLockResult result;
  HostFileSystem& posix = PosixFileSystem();
  HostOpenResult opened = posix.Open(lock_file, HostAccess::kReadWrite, false);
  if (opened.fault != HostFault::kNone) {
    result.fault = opened.fault;
    return result;
  }
  // The descriptor stays open, and with it the lock, until the process ends.
  while (flock(opened.handle, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    result.held_by_other = errno == EWOULDBLOCK;
    if (!result.held_by_other) result.fault = HostFault::kOther;
    if (result.held_by_other) {
      // Only the diagnostic of a held lock names the directory.
      HostLocateResult where = posix.Locate(lock_file);
      if (where.fault == HostFault::kNone) result.directory = where.path.substr(0, where.path.rfind('/') + 1);
      if (result.directory.size() > 1) result.directory.pop_back();
    }
    posix.Close(opened.handle);
    break;
  }
  return result;
}

}  // namespace korvelin
