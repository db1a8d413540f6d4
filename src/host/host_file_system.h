// The host file system behind one narrow interface: the only seam of the
// program with more than one implementation: the POSIX one, in tests a
// wrapper that injects faults, and in the Linux build the output transaction,
// which lays itself over whichever is active while it is open and makes
// itself the active one (output_transaction.h). The run time completes and
// checks every DOS name first; the host only maps the completed name onto
// its own directories, whose entries it reads once per run (directory_cache.h):
//   - drive C: is the host's root "/"; no other drive exists;
//   - every component is found case-insensitively (a-z); an entry equal byte
//     for byte is preferred, else the first in byte order;
//   - where completion changed a component (8.3), an entry named as given is
//     used when one exists, so long host names stay reachable;
//   - a missing file is created under its completed (upper-case) name.
// Every refusal comes back as a HostFault, never as a code or an exception.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/host_fault.h"
#include "host/host_file_facts.h"
#include "host/host_file_name.h"

namespace korvelin {

// What an open asks for. Every access that writes creates a missing file;
// kRead never creates. An open truncates only where its `truncate` says so.
enum class HostAccess { kRead, kWrite, kReadWrite };

struct HostOpenResult {
  int handle = -1;  // valid when fault is kNone
  HostFault fault = HostFault::kNone;
  bool disk_file = false;    // a regular file, not a device, a pipe or the like
  std::int64_t size = 0;     // the file's length at the open
  std::int64_t position = 0;  // where the handle stands: the start, or the end where the open sought it
};

// Bytes moved by a read or write; a write that took fewer bytes than it was
// given reports the count, with kNone when the host simply took no more, or
// with the fault that stopped it (kDiskFull when the disk is full).
struct HostTransferResult {
  std::size_t bytes = 0;
  HostFault fault = HostFault::kNone;
};

// Where a completed name lies on the host.
struct HostLocateResult {
  HostFault fault = HostFault::kNone;  // kPathNotFound when a directory of the path is missing
  bool exists = false;                 // whether the host has an entry of that name
  std::string path;                    // the entry's host path as it is on disk, or where a new file goes
  bool writable = false;               // the entry is a regular file (or a link to one) this process may write
};

// What the host says of a directory entry (without following a symbolic
// link) or of an open handle.
enum class HostFileType { kRegular, kSymlink, kDirectory, kFifo, kOther };
struct HostFileInfo {
  HostFault fault = HostFault::kNone;  // kNotFound: no such entry
  HostFileType type = HostFileType::kOther;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  unsigned mode = 0;  // the permission bits with setuid, setgid and sticky (07777)
  unsigned owner = 0;
  unsigned group = 0;
  std::int64_t size = 0;
  // Whether both describe one file (the same device and inode).
  bool SameFile(const HostFileInfo& other) const { return device == other.device && inode == other.inode; }
};

// A file created under a name of its own (CreateUnique).
struct HostCreateResult {
  int handle = -1;  // open for reading and writing
  HostFault fault = HostFault::kNone;
  std::string entry;  // the name it was created under
  HostFileInfo info;  // what the host says of it
};

// Entries of a directory, "." and ".." left out.
struct HostListResult {
  HostFault fault = HostFault::kNone;
  std::vector<std::string> entries;
};

// How OpenEntry opens an entry; neither follows a symbolic link, and both
// refuse one.
enum class HostEntryOpen {
  kReadOnly,   // an existing entry, for reading
  kLockFile,   // for reading and writing, created with mode 0600 when missing
};

class HostFileSystem {
 public:
  virtual ~HostFileSystem() = default;

  // Whether the drive letter (upper case) names a drive of the host.
  virtual bool DriveExists(char drive) = 0;
  // Opens the named file without waiting for a device or a pipe's other end
  // (a pipe without a reader refuses writing with kDeviceFault); a
  // directory's name is refused with kAccessDenied. With truncate, an
  // access that writes empties the file first. The position is the start,
  // or for kReadWrite on a disk file possibly the end; the result says which.
  virtual HostOpenResult Open(const HostFileName& name, HostAccess access, bool truncate) = 0;
  // Reads up to size bytes at the current position; 0 bytes at the end.
  virtual HostTransferResult Read(int handle, char* buffer, std::size_t size) = 0;
  // Reads up to size bytes at offset, leaving the current position where it is.
  virtual HostTransferResult ReadAt(int handle, char* buffer, std::size_t size, std::int64_t offset) = 0;
  // Writes size bytes at the current position, as many as the host takes.
  virtual HostTransferResult Write(int handle, const char* data, std::size_t size) = 0;
  // Moves the current position to offset bytes from the start.
  virtual HostFault Seek(int handle, std::int64_t offset) = 0;
  // Cuts the file to length bytes (the current position is kept).
  virtual HostFault Truncate(int handle, std::int64_t length) = 0;
  // Releases the handle, also when the host reports a fault.
  virtual HostFault Close(int handle) = 0;
  // Removes the named file; kNotFound / kPathNotFound when it is not there.
  virtual HostFault Delete(const HostFileName& name) = 0;
  // Where the named file lies on the host, by the same mapping as Open.
  virtual HostLocateResult Locate(const HostFileName& name) = 0;
  // What the host says of the entry at a host path (Locate's path): which
  // file, what kind, what the process may do. The POSIX host answers for
  // every implementation; a wrapper need not override it.
  virtual HostFileFacts Examine(const std::string& host_path) { return ExaminePosixPath(host_path); }

  // The calls below work on handles and on the entries of a directory held
  // open, never on a name another process may change between two calls;
  // an entry is one component. They serve the output transaction.

  // Opens the named directory: its path is resolved once (symbolic links
  // and ".." as the kernel takes them), and the directory it reaches is
  // opened without following a link put there since.
  virtual HostOpenResult OpenDirectory(const HostFileName& name) = 0;
  // Creates a regular file in directory, mode 0600, under prefix and a
  // random part no other process can foresee, never over an existing entry
  // (another random part where the name is taken), and never longer than
  // prefix + 12 bytes.
  virtual HostCreateResult CreateUnique(int directory, const std::string& prefix) = 0;
  // Opens an entry of directory as how says.
  virtual HostOpenResult OpenEntry(int directory, const std::string& entry, HostEntryOpen how) = 0;
  // What the entry is, as lstat says it.
  virtual HostFileInfo StatEntry(int directory, const std::string& entry) = 0;
  // What the open file of handle is.
  virtual HostFileInfo StatHandle(int handle) = 0;
  // Puts entry from in the place of entry to, at once (a rename).
  virtual HostFault RenameEntry(int directory, const std::string& from, const std::string& to) = 0;
  // Gives the entry existing (a symbolic link itself, not its target) a
  // second name, which must not exist (a hard link).
  virtual HostFault LinkEntry(int directory, const std::string& existing, const std::string& second) = 0;
  // Removes a file's entry (a symbolic link itself); a directory is refused.
  virtual HostFault RemoveEntry(int directory, const std::string& entry) = 0;
  // The names in directory that begin with prefix.
  virtual HostListResult ListEntries(int directory, const std::string& prefix) = 0;
  // Makes a file's data, or a directory's entries, reach the disk.
  virtual HostFault SyncHandle(int handle) = 0;
  // Sets the permission bits of the open file.
  virtual HostFault SetMode(int handle, unsigned mode) = 0;
  // Sets the owner and group of the open file; kAccessDenied where this
  // process may not.
  virtual HostFault SetOwner(int handle, unsigned owner, unsigned group) = 0;
  // A second handle on the open file of handle, for what an open with
  // access asked (the file is open for both); it shares the position.
  virtual HostOpenResult Duplicate(int handle, HostAccess access) = 0;
  // Takes an exclusive advisory lock (flock) on the open file without
  // waiting; kHeldByOther while another process holds one.
  virtual HostFault LockHandle(int handle) = 0;
};

// The POSIX file system of this host.
HostFileSystem& PosixFileSystem();
// The file system the run time uses now: the POSIX one unless a test or the
// open output transaction set another.
HostFileSystem& ActiveFileSystem();
// Sets the active file system (a test's, or the output transaction over the
// one it found); nullptr returns to the POSIX one.
void SetActiveFileSystem(HostFileSystem* file_system);

}  // namespace korvelin
