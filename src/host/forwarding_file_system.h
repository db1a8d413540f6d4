// A host file system laid over another one that passes every call on to
// it: the base of the layers that change only some calls (the output
// transaction, a test's confinement).
#pragma once

#include <string>

#include "host/host_file_system.h"

namespace korvelin {

// Handles, results and faults come back just as the wrapped file system gave them, so a handle got
// through this layer is the inner one's own and works on either. A layer that hands out handles of
// its own must therefore override every call that takes one, since the calls it leaves alone pass
// the number on untranslated.
class ForwardingFileSystem : public HostFileSystem {
 public:
  // Only a reference is kept: inner is not owned and must outlive this object.
  explicit ForwardingFileSystem(HostFileSystem& inner) : inner_(inner) {}

  // Calls made through this reference skip the overrides of the derived layer. It is mutable even
  // from a const layer.
  HostFileSystem& inner() const { return inner_; }

  bool DriveExists(char drive) override { return inner_.DriveExists(drive); }
  HostOpenResult Open(const HostFileName& name, HostAccess access, bool truncate) override {
    return inner_.Open(name, access, truncate);
  }
  HostTransferResult Read(int handle, char* buffer, std::size_t size) override {
    return inner_.Read(handle, buffer, size);
  }
  // Goes straight to the inner ReadAt, so a layer that overrides Read alone does not see these
  // reads.
  HostTransferResult ReadAt(int handle, char* buffer, std::size_t size, std::int64_t offset) override {
    return inner_.ReadAt(handle, buffer, size, offset);
  }
  HostTransferResult Write(int handle, const char* data, std::size_t size) override {
    return inner_.Write(handle, data, size);
  }
  HostFault Seek(int handle, std::int64_t offset) override { return inner_.Seek(handle, offset); }
  HostFault Truncate(int handle, std::int64_t length) override { return inner_.Truncate(handle, length); }
  HostFault Close(int handle) override { return inner_.Close(handle); }
  HostFault Delete(const HostFileName& name) override { return inner_.Delete(name); }
  HostLocateResult Locate(const HostFileName& name) override { return inner_.Locate(name); }
  HostOpenResult OpenDirectory(const HostFileName& name) override { return inner_.OpenDirectory(name); }
  // From here to ListEntries a directory is given by its handle, so an override of the calls that
  // take a HostFileName does not see these entries.
  HostCreateResult CreateUnique(int directory, const std::string& prefix) override {
    return inner_.CreateUnique(directory, prefix);
  }
  HostOpenResult OpenEntry(int directory, const std::string& entry, HostEntryOpen how) override {
    return inner_.OpenEntry(directory, entry, how);
  }
  HostFileInfo StatEntry(int directory, const std::string& entry) override {
    return inner_.StatEntry(directory, entry);
  }
  HostFileInfo StatHandle(int handle) override { return inner_.StatHandle(handle); }
  HostFault RenameEntry(int directory, const std::string& from, const std::string& to) override {
    return inner_.RenameEntry(directory, from, to);
  }
  HostFault LinkEntry(int directory, const std::string& existing, const std::string& second) override {
    return inner_.LinkEntry(directory, existing, second);
  }
  HostFault RemoveEntry(int directory, const std::string& entry) override {
    return inner_.RemoveEntry(directory, entry);
  }
  HostListResult ListEntries(int directory, const std::string& prefix) override {
    return inner_.ListEntries(directory, prefix);
  }
  HostFault SyncHandle(int handle) override { return inner_.SyncHandle(handle); }
  HostFault SetMode(int handle, unsigned mode) override { return inner_.SetMode(handle, mode); }
  HostFault SetOwner(int handle, unsigned owner, unsigned group) override {
    return inner_.SetOwner(handle, owner, group);
  }
  // The new handle does not pass through Open: a layer that keeps track of open handles must
  // override this too, like OpenDirectory and OpenEntry.
  HostOpenResult Duplicate(int handle, HostAccess access) override { return inner_.Duplicate(handle, access); }
  HostFault LockHandle(int handle) override { return inner_.LockHandle(handle); }

 protected:
  HostFileSystem& inner_;
};

}  // namespace korvelin
