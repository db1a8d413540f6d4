// What the host says of one entry, by its host path: which file it is
// (device and inode, so that two spellings of one file are told as one),
// what kind of entry, and what this process may do with it.
#pragma once

#include <cstdint>
#include <string>

namespace korvelin {

struct HostFileFacts {
  enum class Kind { kMissing, kRegular, kDirectory, kOther };
  Kind kind = Kind::kMissing;  // a symbolic link is followed; kMissing also where it leads nowhere
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool may_read = false;
  bool may_write = false;
  bool may_search = false;  // a directory's entries may be reached (execute permission)
};

// The facts of the entry host_path names, as stat and access with the
// process's effective ids give them.
HostFileFacts ExaminePosixPath(const std::string& host_path);

}  // namespace korvelin
