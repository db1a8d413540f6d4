// Host faults: the portable classification of every refusal of the host,
// fine enough that each row of every build's opening table stays apart.
// Only the host produces them; only the run time turns them into codes.
#pragma once

namespace korvelin {

enum class HostFault {
  kNone,
  kNotFound,          // the file does not exist
  kPathNotFound,      // a directory of the path does not exist
  kTooManyOpen,       // the process has no free handle
  kAccessDenied,      // refused: read-only file, a directory's name, permissions
  kHeldByOther,       // another process holds the file (sharing or lock)
  kWriteProtected,    // the medium is write-protected (read-only file system)
  kNotReady,          // the drive is not ready
  kMediaError,        // the medium cannot be read or written
  kDeviceFault,       // another hardware failure
  kNoDirEntry,        // a missing file cannot be created: the directory has no free entry
  kDiskFull,          // no space left
  kOther,             // any other refusal
};

inline constexpr int kHostFaultCount = static_cast<int>(HostFault::kOther) + 1;

}  // namespace korvelin
