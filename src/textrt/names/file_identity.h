// Which file a host path reaches: two names are one file when they reach
// one entry (device and inode), however they are spelled (absolute or
// relative, "..", case, a symbolic link). A file that does not exist yet is
// told by its directory's identity and its name, compared without regard to
// the case of a-z as the host's names are found.
#pragma once

#include <cstdint>
#include <string>

#include "host/host_file_facts.h"

namespace korvelin {

struct FileIdentity {
  bool exists = false;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  // Where the file does not exist: its directory and its last component.
  bool directory_exists = false;
  std::uint64_t directory_device = 0;
  std::uint64_t directory_inode = 0;
  std::string upper_name;
};

// The identity of the entry at host_path (a path FileReference gave).
FileIdentity IdentifyHostPath(const std::string& host_path);
bool SameFile(const FileIdentity& a, const FileIdentity& b);

// What the host says of the entry at host_path, through the active file system.
HostFileFacts ExamineHostPath(const std::string& host_path);

}  // namespace korvelin
