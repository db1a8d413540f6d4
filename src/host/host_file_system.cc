// POSIX side of the file system: the DOS view laid over the host's
// directories, as DOS emulators do it. Only this file and the other host
// files may include POSIX headers or read errno; every errno is turned into a
// HostFault in ClassifyErrno (host_errno.h), defined here, and nowhere else.
#include "host/host_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>
#include <string_view>

#include "host/directory_cache.h"
#include "host/host_errno.h"

namespace korvelin {

HostFault ClassifyErrno(int error, bool creating) {
  switch (error) {
    case ENOENT:
      return creating ? HostFault::kPathNotFound : HostFault::kNotFound;
    case ENOTDIR:
    case ELOOP:
      return HostFault::kPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EEXIST:  // the name was taken between the lookup and the creation
      return HostFault::kAccessDenied;
    case EROFS:
      return HostFault::kWriteProtected;
    case EMFILE:
    case ENFILE:
      return HostFault::kTooManyOpen;
    case ENOSPC:
    case EDQUOT:
      return creating ? HostFault::kNoDirEntry : HostFault::kDiskFull;
    case EIO:
      return HostFault::kMediaError;
    case ENXIO:
    case ENODEV:
      return HostFault::kDeviceFault;
    case ETXTBSY:
    case EBUSY:
    case EAGAIN:
      return HostFault::kHeldByOther;
#ifdef ENOMEDIUM
    case ENOMEDIUM:  // a removable drive without its medium: DOS's "not ready"
      return HostFault::kNotReady;
#endif
    default:
      return HostFault::kOther;
  }
}

namespace {

// The fault of a directory of the path that could not be read.
HostFault DirectoryFault(int error) {
  return error == ENOENT ? HostFault::kPathNotFound : ClassifyErrno(error, false);
}

// A refusal that says the directory cache held what the host no longer has:
// an entry gone, or a directory of the path gone or replaced by a file.
bool SaysEntryGone(int error) { return error == ENOENT || error == ENOTDIR; }

// Where a completed name lies on the host: its directory, and the entry there.
struct Resolved {
  HostFault fault = HostFault::kNone;
  std::string directory;
  std::string entry;  // the existing entry's name, or the name a new file gets
  std::string path;   // directory joined with entry
  bool exists = false;
  bool regular_file = false;  // an existing entry the listing read as a regular file
};

// The listings of the run's directories: one cache, as there is one host file
// system. It and the helpers below stay outside the polymorphic class: UBSan's
// type check of a member call fails falsely when no descriptor is free, and an
// open refused for want of descriptors must still be reported as such.
DirectoryCache& Listings() {
  static DirectoryCache cache;
  return cache;
}

// The host path of each directory handle OpenDirectory gave out, as the
// listings know the directory: the entry calls keep those true.
std::map<int, std::string>& OpenedDirectories() {
  static std::map<int, std::string> directories;
  return directories;
}

void NoteAdded(int directory, const std::string& entry) {
  auto found = OpenedDirectories().find(directory);
  if (found != OpenedDirectories().end()) Listings().Added(found->second, entry);
}

void NoteRemoved(int directory, const std::string& entry) {
  auto found = OpenedDirectories().find(directory);
  if (found != OpenedDirectories().end()) Listings().Removed(found->second, entry);
}

// A ".." of a Linux host path: no entry of a listing, the kernel's step to the
// directory above the one reached so far, through a symbolic link as a shell's
// commands take it.
bool IsParentStep(const HostNameComponent& component) { return component.given == ".."; }

// Whether a host call on the resolved name is tried once more: on its first
// attempt, when the host says that what the cache held is gone. The cache
// then forgets the name's path, so that it is read afresh.
bool RetryAfter(int error, const Resolved& where, int attempt) {
  if (attempt > 0 || !SaysEntryGone(error)) return false;
  Listings().ForgetPath(where.directory);
  return true;
}

// Walks the directories of name's path into result.directory and looks up
// its last component there; the errno of a directory that could not be read,
// else 0 (result.fault tells a missing directory).
int WalkAndLookUp(const HostFileName& name, Resolved& result) {
  // The directories of the path: as the last walk over them found them while
  // the listings still give that walk, else walked here step by step.
  DirectoryCache& listings = Listings();
  const std::size_t last = name.components.size() - 1;
  if (const std::string* walked = listings.WalkedDirectory(name.components, last)) {
    result.directory = *walked;
  } else {
    bool walked_by_listings = true;
    for (std::size_t i = 0; i < last; ++i) {
      if (IsParentStep(name.components[i])) {
        result.directory = JoinHostPath(result.directory, "..");
        continue;
      }
      DirectoryLookup found = listings.Find(result.directory, name.components[i]);
      if (found.error != 0) return found.error;
      if (!found.entry) {
        result.fault = HostFault::kPathNotFound;
        return 0;
      }
      walked_by_listings = walked_by_listings && found.from_listing;
      result.directory = JoinHostPath(result.directory, *found.entry);
    }
    if (walked_by_listings) listings.RememberWalk(name.components, last, result.directory);
  }
  const HostNameComponent& component = name.components[last];
  if (IsParentStep(component)) {  // a directory: no file opens there
    result.exists = true;
    result.entry = component.given;
    JoinHostPathInto(result.path, result.directory, result.entry);
    return 0;
  }
  DirectoryLookup found = listings.Find(result.directory, component);
  if (found.error != 0) return found.error;
  result.exists = found.entry.has_value();
  result.regular_file = result.exists && found.regular_file;
  result.entry = found.entry ? *found.entry : component.completed;
  JoinHostPathInto(result.path, result.directory, result.entry);
  return 0;
}

// The host's counterpart of a completed name. Drive C: is the root.
// The result is the one of the last call, filled afresh: its strings keep
// their storage from one open to the next, and every caller is done with it
// before it resolves again.
const Resolved& Resolve(const HostFileName& name) {
  static Resolved result;
  for (int attempt = 0;; ++attempt) {
    result.fault = HostFault::kNone;
    result.directory.clear();
    result.entry.clear();
    result.path.clear();
    result.exists = false;
    result.regular_file = false;
    if (name.drive != 'C') {
      result.fault = HostFault::kPathNotFound;
      return result;
    }
    // Built, not assigned from "/": GCC 12 warns falsely (-Wrestrict) about
    // assigning a literal to a string at -O3.
    result.directory.push_back('/');
    if (name.components.empty()) {  // the root directory itself
      result.path = result.directory;
      result.exists = true;
      return result;
    }
    const int error = WalkAndLookUp(name, result);
    if (error == 0) return result;
    // A directory that a held listing led to is gone (renamed, removed or
    // replaced by a file): its path is read afresh and walked once more.
    if (RetryAfter(error, result, attempt)) continue;
    result.fault = DirectoryFault(error);
    return result;
  }
}

// The handle of a successful open, once it is known what it reaches.
HostOpenResult Opened(int fd, int flags) {
  // POSIX lets a directory be opened for reading; DOS refuses its name as a file.
  struct stat info;
  if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    close(fd);
    return {-1, HostFault::kAccessDenied};
  }
  bool disk_file = S_ISREG(info.st_mode);
  // What is no disk file waits for its data from now on. A disk file keeps
  // the flag: Linux ignores it for regular files, and clearing it would
  // cost a call per open.
  if (!disk_file && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    int error = errno;
    close(fd);
    return {-1, ClassifyErrno(error, false)};
  }
  return {fd, HostFault::kNone, disk_file, static_cast<std::int64_t>(info.st_size)};
}

// Removes the file at path: 0 when done, -1 when DOS would refuse it, else
// the errno of the host's refusal.
int Remove(const std::string& path) {
  struct stat info;
  if (lstat(path.c_str(), &info) != 0) return errno;
  // DOS deletes files only: a directory's name or a device is refused.
  if (!S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode)) return -1;
  // DOS refuses to delete a read-only file; the host's counterpart of the
  // read-only attribute is a file this process may not write.
  if (!S_ISLNK(info.st_mode) && faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return errno;
  if (unlink(path.c_str()) != 0) return errno;
  return 0;
}

class PosixFileSystemImpl final : public HostFileSystem {
 public:
  bool DriveExists(char drive) override { return drive == 'C'; }

  HostOpenResult Open(const HostFileName& name, HostAccess access, bool truncate) override {
    // O_NONBLOCK: neither a pipe without its other end nor a device makes the open wait.
    int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    switch (access) {
      case HostAccess::kRead:
        flags |= O_RDONLY;
        break;
      case HostAccess::kWrite:
        flags |= O_WRONLY;
        break;
      case HostAccess::kReadWrite:
        flags |= O_RDWR;
        break;
    }
    if (truncate && access != HostAccess::kRead) flags |= O_TRUNC;
    for (int attempt = 0;; ++attempt) {
      const Resolved& where = Resolve(name);
      if (where.fault != HostFault::kNone) return {-1, where.fault};
      if (!where.exists && access == HostAccess::kRead) return {-1, HostFault::kNotFound};
      int fd = where.exists ? open(where.path.c_str(), flags)
                            : open(where.path.c_str(), flags | O_CREAT | O_EXCL, 0666);
      if (fd < 0) {
        int error = errno;
        if (RetryAfter(error, where, attempt)) continue;
        return {-1, ClassifyErrno(error, !where.exists)};
      }
      if (!where.exists) Listings().Added(where.directory, where.entry);
      // A regular file opened for appending is told by its listing, and its
      // length by the seek to its end that the append needs anyway: the
      // host's stat of a handle costs several times as much as the seek.
      if (access == HostAccess::kReadWrite && (where.regular_file || !where.exists)) {
        off_t end = lseek(fd, 0, SEEK_END);
        if (end >= 0) return {fd, HostFault::kNone, true, static_cast<std::int64_t>(end), static_cast<std::int64_t>(end)};
      }
      return Opened(fd, flags);
    }
  }

  HostTransferResult Read(int handle, char* buffer, std::size_t size) override {
    for (;;) {
      ssize_t got = read(handle, buffer, size);
      if (got >= 0) return {static_cast<std::size_t>(got), HostFault::kNone};
      if (errno != EINTR) return {0, TransferFault(handle, errno)};
    }
  }

  HostTransferResult ReadAt(int handle, char* buffer, std::size_t size, std::int64_t offset) override {
    for (;;) {
      ssize_t got = pread(handle, buffer, size, static_cast<off_t>(offset));
      if (got >= 0) return {static_cast<std::size_t>(got), HostFault::kNone};
      if (errno != EINTR) return {0, TransferFault(handle, errno)};
    }
  }

  HostTransferResult Write(int handle, const char* data, std::size_t size) override {
    std::size_t taken = 0;
    while (taken < size) {
      ssize_t put = write(handle, data + taken, size - taken);
      if (put < 0) {
        if (errno == EINTR) continue;
        return {taken, TransferFault(handle, errno)};
      }
      if (put == 0) break;
      taken += static_cast<std::size_t>(put);
    }
    return {taken, HostFault::kNone};
  }

  HostFault Seek(int handle, std::int64_t offset) override {
    if (lseek(handle, static_cast<off_t>(offset), SEEK_SET) < 0) return ClassifyErrno(errno, false);
    return HostFault::kNone;
  }

  HostFault Truncate(int handle, std::int64_t length) override {
    while (ftruncate(handle, static_cast<off_t>(length)) != 0) {
      if (errno != EINTR) return TransferFault(handle, errno);
    }
    return HostFault::kNone;
  }

  HostFault Close(int handle) override {
    OpenedDirectories().erase(handle);
    // On Linux the descriptor is released even when close reports EINTR.
    if (close(handle) != 0 && errno != EINTR) return ClassifyErrno(errno, false);
    return HostFault::kNone;
  }

  HostFault Delete(const HostFileName& name) override {
    for (int attempt = 0;; ++attempt) {
      const Resolved& where = Resolve(name);
      if (where.fault != HostFault::kNone) return where.fault;
      if (!where.exists) return HostFault::kNotFound;
      int error = Remove(where.path);
      if (error == 0) {
        Listings().Removed(where.directory, where.entry);
        return HostFault::kNone;
      }
      if (error < 0) return HostFault::kAccessDenied;
      if (RetryAfter(error, where, attempt)) continue;
      return ClassifyErrno(error, false);
    }
  }


  HostOpenResult OpenDirectory(const HostFileName& name) override {
    HostLocateResult where = Locate(name);
    if (where.fault != HostFault::kNone) return {-1, where.fault};
    if (!where.exists) return {-1, HostFault::kPathNotFound};
    char* resolved = realpath(where.path.c_str(), nullptr);
    if (resolved == nullptr) return {-1, DirectoryFault(errno)};
    int fd = open(resolved, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    const int error = errno;
    std::free(resolved);
    if (fd < 0) return {-1, DirectoryFault(error)};
    OpenedDirectories()[fd] = where.path;
    return {fd, HostFault::kNone};
  }

  HostCreateResult CreateUnique(int directory, const std::string& prefix) override {
    HostCreateResult created;
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string entry = prefix + RandomPart();
      int fd = openat(directory, entry.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
      if (fd < 0) {
        if (errno == EEXIST) continue;
        created.fault = ClassifyErrno(errno, true);
        return created;
      }
      NoteAdded(directory, entry);
      created.handle = fd;
      created.entry = std::move(entry);
      created.info = StatHandle(fd);
      return created;
    }
    created.fault = HostFault::kNoDirEntry;
    return created;
  }

  HostOpenResult OpenEntry(int directory, const std::string& entry, HostEntryOpen how) override {
    int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW;
    flags |= how == HostEntryOpen::kLockFile ? O_RDWR | O_CREAT : O_RDONLY;
    int fd = openat(directory, entry.c_str(), flags, 0600);
    if (fd < 0) return {-1, ClassifyErrno(errno, how == HostEntryOpen::kLockFile)};
    return {fd, HostFault::kNone};
  }

  HostFileInfo StatEntry(int directory, const std::string& entry) override {
    struct stat info;
    if (fstatat(directory, entry.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return InfoFault(errno);
    return InfoOf(info);
  }

  HostFileInfo StatHandle(int handle) override {
    struct stat info;
    if (fstat(handle, &info) != 0) return InfoFault(errno);
    return InfoOf(info);
  }

  HostFault RenameEntry(int directory, const std::string& from, const std::string& to) override {
    if (renameat(directory, from.c_str(), directory, to.c_str()) != 0) return ClassifyErrno(errno, false);
    NoteRemoved(directory, from);
    NoteRemoved(directory, to);
    NoteAdded(directory, to);
    return HostFault::kNone;
  }

  HostFault LinkEntry(int directory, const std::string& existing, const std::string& second) override {
    if (linkat(directory, existing.c_str(), directory, second.c_str(), 0) != 0) return ClassifyErrno(errno, true);
    NoteAdded(directory, second);
    return HostFault::kNone;
  }

  HostFault RemoveEntry(int directory, const std::string& entry) override {
    if (unlinkat(directory, entry.c_str(), 0) != 0) return ClassifyErrno(errno, false);
    NoteRemoved(directory, entry);
    return HostFault::kNone;
  }

  HostListResult ListEntries(int directory, const std::string& prefix) override {
    HostListResult result;
    int fd = fcntl(directory, F_DUPFD_CLOEXEC, 0);
    DIR* listing = fd < 0 ? nullptr : fdopendir(fd);
    if (listing == nullptr) {
      result.fault = ClassifyErrno(errno, false);
      if (fd >= 0) close(fd);
      return result;
    }
    rewinddir(listing);
    while (const dirent* entry = readdir(listing)) {
      std::string_view name(entry->d_name);
      if (name != "." && name != ".." && name.substr(0, prefix.size()) == prefix) result.entries.emplace_back(name);
    }
    closedir(listing);
    return result;
  }

  HostFault SyncHandle(int handle) override {
    while (fsync(handle) != 0) {
      if (errno == EINTR) continue;
      // A file system that keeps no data to sync (some virtual ones) has nothing to lose.
      if (errno != EINVAL && errno != EROFS) return ClassifyErrno(errno, false);
      break;
    }
    return HostFault::kNone;
  }

  HostFault SetMode(int handle, unsigned mode) override {
    if (fchmod(handle, static_cast<mode_t>(mode)) != 0) return ClassifyErrno(errno, false);
    return HostFault::kNone;
  }

  HostFault SetOwner(int handle, unsigned owner, unsigned group) override {
    if (fchown(handle, static_cast<uid_t>(owner), static_cast<gid_t>(group)) != 0) return ClassifyErrno(errno, false);
    return HostFault::kNone;
  }

  HostOpenResult Duplicate(int handle, HostAccess) override {
    int fd = fcntl(handle, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return {-1, ClassifyErrno(errno, false)};
    struct stat info;
    if (fstat(fd, &info) != 0) {
      const int error = errno;
      close(fd);
      return {-1, ClassifyErrno(error, false)};
    }
    const off_t position = lseek(fd, 0, SEEK_CUR);
    return {fd, HostFault::kNone, S_ISREG(info.st_mode), static_cast<std::int64_t>(info.st_size),
            static_cast<std::int64_t>(position < 0 ? 0 : position)};
  }

  HostFault LockHandle(int handle) override {
    while (flock(handle, LOCK_EX | LOCK_NB) != 0) {
      if (errno == EINTR) continue;
      return errno == EWOULDBLOCK ? HostFault::kHeldByOther : ClassifyErrno(errno, false);
    }
    return HostFault::kNone;
  }

  HostLocateResult Locate(const HostFileName& name) override {
    for (int attempt = 0;; ++attempt) {
      const Resolved& where = Resolve(name);
      if (where.fault != HostFault::kNone) return {where.fault, false, std::string()};
      struct stat info;
      bool listed = false;
      if (where.exists) {
        listed = lstat(where.path.c_str(), &info) == 0;
        if (!listed && RetryAfter(errno, where, attempt)) continue;
      }
      // What an open for writing would refuse: a directory, a device, a
      // file the process may not write. A symbolic link is followed; any
      // other entry is what lstat has just said.
      struct stat followed;
      const struct stat* target = listed && !S_ISLNK(info.st_mode) ? &info : nullptr;
      if (where.exists && target == nullptr && stat(where.path.c_str(), &followed) == 0) target = &followed;
      const bool writable = target != nullptr && S_ISREG(target->st_mode) &&
                            faccessat(AT_FDCWD, where.path.c_str(), W_OK, AT_EACCESS) == 0;
      return {HostFault::kNone, where.exists, where.path, writable};
    }
  }

 private:
  // A failed transfer on anything but a disk file is a device's failure (57).
  static HostFault TransferFault(int handle, int error) {
    struct stat info;
    if (fstat(handle, &info) == 0 && !S_ISREG(info.st_mode)) return HostFault::kDeviceFault;
    return ClassifyErrno(error, false);
  }

  static HostFileInfo InfoFault(int error) {
    HostFileInfo info;
    info.fault = ClassifyErrno(error, false);
    return info;
  }

  static HostFileInfo InfoOf(const struct stat& stat_info) {
    HostFileInfo info;
    const mode_t mode = stat_info.st_mode;
    info.type = S_ISREG(mode)   ? HostFileType::kRegular
                : S_ISLNK(mode) ? HostFileType::kSymlink
                : S_ISDIR(mode) ? HostFileType::kDirectory
                : S_ISFIFO(mode) ? HostFileType::kFifo
                                 : HostFileType::kOther;
    info.device = static_cast<std::uint64_t>(stat_info.st_dev);
    info.inode = static_cast<std::uint64_t>(stat_info.st_ino);
    info.mode = static_cast<unsigned>(mode & 07777);
    info.owner = static_cast<unsigned>(stat_info.st_uid);
    info.group = static_cast<unsigned>(stat_info.st_gid);
    info.size = static_cast<std::int64_t>(stat_info.st_size);
    return info;
  }

  // 12 letters and digits from the kernel's random source, as mkstemp makes
  // its part (a clock and counter mix where the source cannot be read).
  static std::string RandomPart() {
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[12];
    if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
      static std::uint64_t counter = 0;
      std::uint64_t mix = static_cast<std::uint64_t>(time(nullptr)) * 6364136223846793005u + ++counter +
                          static_cast<std::uint64_t>(getpid()) * 1442695040888963407u;
      for (unsigned char& byte : bytes) {
        mix = mix * 6364136223846793005u + 1442695040888963407u;
        byte = static_cast<unsigned char>(mix >> 56);
      }
    }
    std::string part;
    for (unsigned char byte : bytes) part += kAlphabet[byte % (sizeof kAlphabet - 1)];
    return part;
  }
};

HostFileSystem* active_file_system = nullptr;

}  // namespace

HostFileSystem& PosixFileSystem() {
  static PosixFileSystemImpl posix;
  return posix;
}

HostFileSystem& ActiveFileSystem() {
  return active_file_system != nullptr ? *active_file_system : PosixFileSystem();
}

void SetActiveFileSystem(HostFileSystem* file_system) { active_file_system = file_system; }

}  // namespace korvelin
