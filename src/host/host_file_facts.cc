/*
 * Gathers the facts of one path from a stat, which follows symbolic links, and three permission
 * checks.
 */
#include "host/host_file_facts.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvelin {

HostFileFacts ExaminePosixPath(const std::string& host_path) {
  HostFileFacts facts;
  struct stat info;
  // Any failure of stat, not just a missing entry, leaves the defaults: kMissing and no
  // permissions.
  if (stat(host_path.c_str(), &info) != 0) return facts;
  facts.kind = S_ISREG(info.st_mode)   ? HostFileFacts::Kind::kRegular
               : S_ISDIR(info.st_mode) ? HostFileFacts::Kind::kDirectory
                                       : HostFileFacts::Kind::kOther;
  facts.device = static_cast<std::uint64_t>(info.st_dev);
  facts.inode = static_cast<std::uint64_t>(info.st_ino);
  const char* path = host_path.c_str();
  // Without AT_EACCESS the check would use the real ids.
  facts.may_read = faccessat(AT_FDCWD, path, R_OK, AT_EACCESS) == 0;
  facts.may_write = faccessat(AT_FDCWD, path, W_OK, AT_EACCESS) == 0;
  facts.may_search = faccessat(AT_FDCWD, path, X_OK, AT_EACCESS) == 0;
  return facts;
}

}  // namespace korvelin
