// A host file system that passes every call on and ends the process (a
// finding) when an open that may write, or a delete, reaches a file outside
// one directory. Two checks: the completed name must lie below the
// directory's own completed name, and the file an open for writing gave must
// lie below the directory on the host (its descriptor's path).
#pragma once

#include <string>
#include <vector>

#include "host/host_file_system.h"

namespace korvelin::fuzzing {

class ConfinedFileSystem final : public HostFileSystem {
 public:
  // host_directory: an existing directory, also reachable by the run time's
  // names (its DOS name completes); inner: where every call goes, whose
  // handles are the host's file descriptors.
  ConfinedFileSystem(const std::string& host_directory, HostFileSystem& inner);

  bool DriveExists(char drive) override { return inner_.DriveExists(drive); }
  HostOpenResult Open(const HostFileName& name, HostAccess access, bool truncate) override;
  HostTransferResult Read(int handle, char* buffer, std::size_t size) override {
    return inner_.Read(handle, buffer, size);
  }
  HostTransferResult ReadAt(int handle, char* buffer, std::size_t size, std::int64_t offset) override {
    return inner_.ReadAt(handle, buffer, size, offset);
  }
  HostTransferResult Write(int handle, const char* data, std::size_t size) override {
    return inner_.Write(handle, data, size);
  }
  HostFault Seek(int handle, std::int64_t offset) override { return inner_.Seek(handle, offset); }
  HostFault Truncate(int handle, std::int64_t length) override { return inner_.Truncate(handle, length); }
  HostFault Close(int handle) override { return inner_.Close(handle); }
  HostFault Delete(const HostFileName& name) override;
  HostLocateResult Locate(const HostFileName& name) override { return inner_.Locate(name); }
  HostFault Rename(const HostFileName& from, const HostFileName& to) override;
  HostFault Link(const HostFileName& existing, const HostFileName& second) override;
  HostFault Sync(const HostFileName& name) override { return inner_.Sync(name); }

 private:
  void CheckName(const HostFileName& name, const char* what) const;
  void CheckOpenedFile(int handle) const;

  std::string host_directory_;  // canonical, without a trailing "/"
  HostFileName dos_directory_;
  HostFileSystem& inner_;
};

}  // namespace korvelin::fuzzing
