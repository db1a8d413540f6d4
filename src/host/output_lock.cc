// POSIX side of the output directory's lock.
#include "host/output_lock.h"

#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace korvelin {

namespace {

// The process that holds a flock on the file (device, inode), as
// /proc/locks lists it; 0 where it does not.
long HolderOf(const HostFileInfo& lock_file) {
  // The spaces at both ends make the match whole: inode 567 is not found in a line for 5678.
  // Device 8, 1 is written 08:01, in hexadecimal.
  char identity[64];
  std::snprintf(identity, sizeof identity, " %02x:%02x:%llu ", major(static_cast<dev_t>(lock_file.device)),
                minor(static_cast<dev_t>(lock_file.device)), static_cast<unsigned long long>(lock_file.inode));
  // Where the list cannot be opened, the loop reads no line and the holder stays 0.
  std::ifstream locks("/proc/locks");
  for (std::string line; std::getline(locks, line);) {
    if (line.find("FLOCK") == std::string::npos || line.find(identity) == std::string::npos) continue;
    long pid = 0;
    // "1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF": the pid before the identity.
    const std::size_t at = line.find(identity);
    // The search starts before the identity's own leading space, so it finds the space ahead of
    // the pid.
    const std::size_t start = line.rfind(' ', at - 1);
    if (std::sscanf(line.c_str() + start + 1, "%ld", &pid) == 1 && pid > 0) return pid;
  }
  return 0;
}

}  // namespace

// The handle is set only when the lock is taken, and the caller then closes it to give the lock
// up; every other path leaves it -1 with nothing open.
HostLockResult LockOutputDirectory(HostFileSystem& file_system, int directory, const std::string& entry) {
  HostLockResult result;
  // Looking first lets a link or FIFO be reported by its type without opening it. A missing entry
  // is no fault, as the open below creates it.
  const HostFileInfo listed = file_system.StatEntry(directory, entry);
  if (listed.fault == HostFault::kNone && listed.type != HostFileType::kRegular) {
    result.not_regular = listed.type;
    return result;
  }
  if (listed.fault != HostFault::kNone && listed.fault != HostFault::kNotFound) {
    result.fault = listed.fault;
    return result;
  }
  HostOpenResult opened = file_system.OpenEntry(directory, entry, HostEntryOpen::kLockFile);
  if (opened.fault != HostFault::kNone) {
    result.fault = opened.fault;
    return result;
  }
  // What was opened, not what the name held a moment before.
  const HostFileInfo info = file_system.StatHandle(opened.handle);
  if (info.fault == HostFault::kNone && info.type != HostFileType::kRegular) result.not_regular = info.type;
  if (info.fault != HostFault::kNone) result.fault = info.fault;
  // 077 covers every permission of group and others: 0644 leaves 044 and is changed, 0600 leaves
  // 0. Another owner's file keeps its mode and is still locked.
  if (result.fault == HostFault::kNone && !result.not_regular && (info.mode & 077) != 0 &&
      info.owner == static_cast<unsigned>(geteuid())) {
    result.fault = file_system.SetMode(opened.handle, 0600);
  }
  if (result.fault == HostFault::kNone && !result.not_regular) {
    const HostFault locked = file_system.LockHandle(opened.handle);
    if (locked == HostFault::kNone) {
      result.handle = opened.handle;
      return result;
    }
    // A held lock leaves fault at kNone, so callers must look at held_by_other to tell it from a
    // failure.
    result.held_by_other = locked == HostFault::kHeldByOther;
    if (result.held_by_other) {
      result.holder = HolderOf(info);
    } else {
      result.fault = locked;
    }
  }
  file_system.Close(opened.handle);
  return result;
}

}  // namespace korvelin
