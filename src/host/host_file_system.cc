// POSIX side of the file system: the DOS view laid over the host's
// directories, as DOS emulators do it. Only this file and the other host
// files may include POSIX headers or read errno; every errno is turned into a
// HostFault in ClassifyErrno and nowhere else.
#include "host/host_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

namespace korvelin {

namespace {

// The one mapping of host errors to portable faults. `creating` tells that the
// call was to make a new directory entry: then a full disk means that the
// directory took no new entry, and a vanished path a missing directory.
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

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
    if (lower(static_cast<unsigned char>(a[i])) != lower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

std::string Join(const std::string& directory, const std::string& entry) {
  return directory == "/" ? "/" + entry : directory + "/" + entry;
}

// The entry of directory that wanted names, ignoring the case of a-z: the
// entry equal byte for byte if there is one, else the first in byte order.
// nullopt when none matches; fault set when the directory cannot be used.
std::optional<std::string> FindEntry(const std::string& directory, const std::string& wanted, HostFault& fault) {
  fault = HostFault::kNone;
  DIR* dir = opendir(directory.c_str());
  if (dir == nullptr) {
    int error = errno;
    if (error == EACCES) {
      // Searchable but not listable: only the exact spelling can be found.
      struct stat info;
      if (lstat(Join(directory, wanted).c_str(), &info) == 0) return wanted;
      return std::nullopt;
    }
    fault = error == ENOENT ? HostFault::kPathNotFound : ClassifyErrno(error, false);
    return std::nullopt;
  }
  std::optional<std::string> best;
  while (const dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (!SameIgnoringCase(name, wanted)) continue;
    if (name == wanted) {
      best = name;
      break;
    }
    if (!best || name < *best) best = name;
  }
  closedir(dir);
  return best;
}

// The long-name rule: the component as given when the host has such an
// entry, else its completed 8.3 form.
std::optional<std::string> FindComponent(const std::string& directory, const HostNameComponent& component,
                                         HostFault& fault) {
  if (component.given != component.completed) {
    std::optional<std::string> long_entry = FindEntry(directory, component.given, fault);
    if (long_entry || fault != HostFault::kNone) return long_entry;
  }
  return FindEntry(directory, component.completed, fault);
}

// Where a completed name lies on the host: its directory, and the entry there
// (empty when the file does not exist).
struct Resolved {
  HostFault fault = HostFault::kNone;
  std::string directory;
  std::string path;  // the existing entry's path, or where a new one is created
  bool exists = false;
};

Resolved Resolve(const HostFileName& name) {
  Resolved result;
  if (name.drive != 'C') {
    result.fault = HostFault::kPathNotFound;
    return result;
  }
  result.directory = "/";
  if (name.components.empty()) {  // the root directory itself
    result.path = "/";
    result.exists = true;
    return result;
  }
  for (std::size_t i = 0; i + 1 < name.components.size(); ++i) {
    HostFault fault;
    std::optional<std::string> entry = FindComponent(result.directory, name.components[i], fault);
    if (!entry) {
      result.fault = fault == HostFault::kNone ? HostFault::kPathNotFound : fault;
      return result;
    }
    result.directory = Join(result.directory, *entry);
  }
  HostFault fault;
  std::optional<std::string> entry = FindComponent(result.directory, name.components.back(), fault);
  if (fault != HostFault::kNone) {
    result.fault = fault;
    return result;
  }
  result.exists = entry.has_value();
  result.path = Join(result.directory, entry ? *entry : name.components.back().completed);
  return result;
}

class PosixFileSystemImpl final : public HostFileSystem {
 public:
  bool DriveExists(char drive) override { return drive == 'C'; }

  HostOpenResult Open(const HostFileName& name, HostAccess access, bool truncate) override {
    Resolved where = Resolve(name);
    if (where.fault != HostFault::kNone) return {-1, where.fault};
    int flags = O_CLOEXEC | O_NOCTTY;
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
    int fd;
    if (where.exists) {
      fd = open(where.path.c_str(), flags);
      if (fd < 0) return {-1, ClassifyErrno(errno, false)};
    } else {
      if (access == HostAccess::kRead) return {-1, HostFault::kNotFound};
      fd = open(where.path.c_str(), flags | O_CREAT | O_EXCL, 0666);
      if (fd < 0) return {-1, ClassifyErrno(errno, true)};
    }
    // POSIX lets a directory be opened for reading; DOS refuses its name as a file.
    struct stat info;
    if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
      close(fd);
      return {-1, HostFault::kAccessDenied};
    }
    return {fd, HostFault::kNone};
  }

  HostTransferResult Read(int handle, char* buffer, std::size_t size) override {
    for (;;) {
      ssize_t got = read(handle, buffer, size);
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

  HostSizeResult Size(int handle) override {
    struct stat info;
    if (fstat(handle, &info) != 0) return {0, ClassifyErrno(errno, false)};
    return {static_cast<std::int64_t>(info.st_size), HostFault::kNone};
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
    // On Linux the descriptor is released even when close reports EINTR.
    if (close(handle) != 0 && errno != EINTR) return ClassifyErrno(errno, false);
    return HostFault::kNone;
  }

  HostFault Delete(const HostFileName& name) override {
    Resolved where = Resolve(name);
    if (where.fault != HostFault::kNone) return where.fault;
    if (!where.exists) return HostFault::kNotFound;
    struct stat info;
    if (lstat(where.path.c_str(), &info) != 0) return ClassifyErrno(errno, false);
    // DOS deletes files only: a directory's name or a device is refused.
    if (!S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode)) return HostFault::kAccessDenied;
    // DOS refuses to delete a read-only file; the host's counterpart of the
    // read-only attribute is a file this process may not write.
    if (!S_ISLNK(info.st_mode) && faccessat(AT_FDCWD, where.path.c_str(), W_OK, AT_EACCESS) != 0) {
      return ClassifyErrno(errno, false);
    }
    if (unlink(where.path.c_str()) != 0) return ClassifyErrno(errno, false);
    return HostFault::kNone;
  }

 private:
  // A failed transfer on anything but a disk file is a device's failure (57).
  static HostFault TransferFault(int handle, int error) {
    struct stat info;
    if (fstat(handle, &info) == 0 && !S_ISREG(info.st_mode)) return HostFault::kDeviceFault;
    return ClassifyErrno(error, false);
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
