// A host file system that passes every call on and ends the process (a
// finding) when an open that may write, or a delete, reaches a file outside
// one directory. Two checks: the completed name must lie below the
// directory's own completed name, and the file an open for writing gave must
// lie below the directory on the host (its descriptor's path). The entry
// calls work on one component of a directory handle, which must be the
// directory or lie below it.
#pragma once

#include <string>
#include <vector>

#include "host/forwarding_file_system.h"

namespace korvelin::fuzzing {

class ConfinedFileSystem final : public ForwardingFileSystem {
 public:
  // host_directory: an existing directory, also reachable by the run time's
  // names (its DOS name completes); inner: where every call goes, whose
  // handles are the host's file descriptors.
  ConfinedFileSystem(const std::string& host_directory, HostFileSystem& inner);

  HostOpenResult Open(const HostFileName& name, HostAccess access, bool truncate) override;
  HostFault Delete(const HostFileName& name) override;
  HostOpenResult OpenDirectory(const HostFileName& name) override;

 private:
  void CheckName(const HostFileName& name, const char* what) const;
  // That handle reaches a file below the directory (or, where
  // directory_itself, the directory as well).
  void CheckOpenedFile(int handle, bool directory_itself = false) const;

  std::string host_directory_;  // canonical, without a trailing "/"
  HostFileName dos_directory_;
};

}  // namespace korvelin::fuzzing
