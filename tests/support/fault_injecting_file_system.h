// A host file system that passes every call on to another one (the real
// POSIX file system by default) and makes chosen calls fail, in the manner of
// SQLite's fault injection: "call N of kind K fails with fault E, once or from
// then on". A failure sweep runs a whole job again and again with the fault at
// N = 1, 2, 3 ... and checks the outcome at each N. An observer sees every
// call as it is made, so that a sweep can tell which call failed and what the
// run had done before it.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "host/host_file_system.h"

namespace korvelin::testing {

// kSize stands for a length query the host no longer has; kept so that no
// other kind's number moves, since a fuzz input chooses the kind to fail by
// its number (fuzz/support/run_choices.cc) and the corpus keeps its meaning.
// New kinds are added at the end for the same reason.
// The entry calls count as the name calls they replaced: RemoveEntry as
// kDelete, RenameEntry as kRename, LinkEntry as kLink, SyncHandle as kSync.
enum class HostCall {
  kDriveExists, kOpen, kRead, kWrite, kSize, kSeek, kTruncate, kClose, kDelete, kLocate, kRename, kLink, kSync,
  kOpenDirectory, kCreateUnique, kOpenEntry, kStatEntry, kStatHandle, kListEntries, kSetMode, kSetOwner,
  kDuplicate, kLockHandle
};
inline constexpr int kHostCallKinds = static_cast<int>(HostCall::kLockHandle) + 1;

// A completed name as "C:\DIR\NAME", each component as given.
std::string NameOf(const HostFileName& name);

// One call as the wrapper saw it, after the call.
struct HostCallRecord {
  HostCall kind;
  // The file: "C:\DIR\NAME" with each component as given, for an open and a
  // delete by the name, for a call on a handle by the name it was opened with,
  // for a call on a directory's entry by the directory's name and the entry;
  // empty for DriveExists.
  std::string file;
  // The access of the open (for a call on a handle: of the open that gave
  // it); none for Delete and DriveExists.
  std::optional<HostAccess> access;
  HostFault injected;  // the fault the call was failed with, kNone when passed on
  // The fault the call returned: the injected one, the real one, or kNone;
  // for DriveExists kNone when it says yes, kNotFound when it says no.
  HostFault result;
  std::string_view written;  // the bytes a passed-on Write placed
  bool gave_handle = false;  // the call gave out a handle (an open, a creation, a duplicate)
};

class FaultInjectingFileSystem final : public HostFileSystem {
 public:
  explicit FaultInjectingFileSystem(HostFileSystem& real = PosixFileSystem()) : real_(real) {}

  // Call number n (counted from 1, from now on) of kind fails with fault;
  // with persistent, every later call of that kind fails too. Replaces an
  // earlier plan for the same kind. A failing Close still releases the
  // handle; a failing Write takes no byte; a failing DriveExists says no.
  void FailCall(HostCall kind, int n, HostFault fault, bool persistent = false);
  // Removes every plan; the counts start again from zero.
  void Clear();
  // Calls of kind made since the last plan for it (or since Clear).
  int Calls(HostCall kind) const { return plans_[Index(kind)].calls; }
  // Called after every call with its record; an empty observer stops it.
  void SetObserver(std::function<void(const HostCallRecord&)> observer) { observer_ = std::move(observer); }
  // Called before every call is failed or passed on, with its kind and file
  // as the record names them: a test's step at the moment a real race or a
  // crash would come (another process renaming an entry, a kill).
  void SetBeforeCall(std::function<void(HostCall, const std::string&)> before) { before_ = std::move(before); }

  bool DriveExists(char drive) override;
  HostOpenResult Open(const HostFileName& name, HostAccess access, bool truncate) override;
  HostTransferResult Read(int handle, char* buffer, std::size_t size) override;
  // Counted and failed as a read.
  HostTransferResult ReadAt(int handle, char* buffer, std::size_t size, std::int64_t offset) override;
  HostTransferResult Write(int handle, const char* data, std::size_t size) override;
  HostFault Seek(int handle, std::int64_t offset) override;
  HostFault Truncate(int handle, std::int64_t length) override;
  HostFault Close(int handle) override;
  HostFault Delete(const HostFileName& name) override;
  HostLocateResult Locate(const HostFileName& name) override;
  // Recorded by the name of the file moved or linked (from, existing).
  HostOpenResult OpenDirectory(const HostFileName& name) override;
  // Recorded by the entry created.
  HostCreateResult CreateUnique(int directory, const std::string& prefix) override;
  HostOpenResult OpenEntry(int directory, const std::string& entry, HostEntryOpen how) override;
  HostFileInfo StatEntry(int directory, const std::string& entry) override;
  HostFileInfo StatHandle(int handle) override;
  // Recorded by the entry moved or linked (from, existing).
  HostFault RenameEntry(int directory, const std::string& from, const std::string& to) override;
  HostFault LinkEntry(int directory, const std::string& existing, const std::string& second) override;
  HostFault RemoveEntry(int directory, const std::string& entry) override;
  HostListResult ListEntries(int directory, const std::string& prefix) override;
  HostFault SyncHandle(int handle) override;
  HostFault SetMode(int handle, unsigned mode) override;
  HostFault SetOwner(int handle, unsigned owner, unsigned group) override;
  // Recorded with the access it asks for.
  HostOpenResult Duplicate(int handle, HostAccess access) override;
  HostFault LockHandle(int handle) override;

 private:
  struct Plan {
    int calls = 0;
    int fail_at = 0;  // 0: never
    bool persistent = false;
    HostFault fault = HostFault::kNone;
  };
  struct OpenFile {
    std::string file;
    HostAccess access;
  };
  static std::size_t Index(HostCall kind) { return static_cast<std::size_t>(kind); }
  // Runs the step before the call, counts it and gives the fault it must
  // fail with, kNone to pass it on.
  HostFault Next(HostCall kind, const std::string& file);
  // The name of a handle's file, of a directory handle's entry.
  std::string FileOf(int handle) const;
  std::string EntryOf(int directory, const std::string& entry) const { return FileOf(directory) + "\\" + entry; }
  // Counts, fails or passes on (call) a call on a directory's entry or a
  // handle, named file, and observes it.
  template <typename Call>
  HostFault OnFile(HostCall kind, const std::string& file, Call call);
  // The same for a call that gives a handle on file for access.
  template <typename Result, typename Call>
  Result GivingHandle(HostCall kind, const std::string& file, std::optional<HostAccess> access, Call call);
  // Hands the record of the call just made to the observer.
  void Observe(HostCall kind, HostFault injected, HostFault result, std::string file, std::optional<HostAccess> access,
               std::string_view written = {}, bool gave_handle = false);
  // The same for a call on a handle, named by the open that gave it.
  void ObserveOnHandle(HostCall kind, HostFault injected, HostFault result, int handle, std::string_view written = {});
  // Counts, fails or passes on (call) a call on the file name, and observes it.
  template <typename Call>
  HostFault OnName(HostCall kind, const HostFileName& name, Call call);

  HostFileSystem& real_;
  std::array<Plan, kHostCallKinds> plans_{};
  std::function<void(const HostCallRecord&)> observer_;
  std::function<void(HostCall, const std::string&)> before_;
  std::map<int, OpenFile> open_files_;  // every handle given out and not yet closed
};

}  // namespace korvelin::testing
