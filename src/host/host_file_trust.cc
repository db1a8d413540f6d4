/*
 * Compares an open file's fstat data with what its path leads to now, and returns the first
 * objection as a HostUntrusted; a default one means none was found. UntrustedForRoot tests the
 * file's own mode, then JudgeDirectory tests the directory holding the name, and runs again on the
 * resolved target if the name is a symbolic link. The handle's stat is the reference throughout,
 * so a path now leading to another inode counts as replaced.
 */
#include "host/host_file_trust.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <memory>

namespace korvelin {

namespace {

constexpr mode_t kWritableByOthers = S_IWGRP | S_IWOTH;

std::string OwnerName(uid_t uid) {
  const passwd* entry = getpwuid(uid);
  if (entry != nullptr && entry->pw_name != nullptr) return entry->pw_name;
  return "uid " + std::to_string(uid);
}

HostUntrusted Untrusted(const std::string& path, bool directory, const struct stat& st) {
  HostUntrusted result;
  result.untrusted = true;
  result.path = path;
  result.directory = directory;
  result.owner = OwnerName(st.st_uid);
  result.mode = static_cast<unsigned>(st.st_mode & 07777);
  return result;
}

HostUntrusted Replaced(const std::string& path) {
  HostUntrusted result;
  result.untrusted = true;
  result.replaced = true;
  result.path = path;
  return result;
}

// Inode numbers are unique only within one file system, so the device must match too.
bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The directory part of path and its last component ("." for a bare name).
void Split(const std::string& path, std::string& directory, std::string& name) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) {
    directory = ".";
    name = path;
    return;
  }
  // For "/a" the directory is "/", since substr(0, 0) would leave it empty.
  directory = slash == 0 ? "/" : path.substr(0, slash);
  name = path.substr(slash + 1);
}

// Judges the directory holding name, which must lead (follow_link) or be
// (not) the file reached. link_found tells whether the entry is a link.
HostUntrusted JudgeDirectory(const std::string& path, const struct stat& file, bool follow_link, bool& link_found) {
  std::string directory, name;
  Split(path, directory, name);
  const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Replaced(path);
  struct stat dir_stat {}, entry {};
  // Looking the name up relative to fd keeps it in the directory just statted, even if the path is
  // renamed in between.
  const bool listed = fstat(fd, &dir_stat) == 0 && fstatat(fd, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0;
  struct stat reached = entry;
  link_found = listed && S_ISLNK(entry.st_mode);
  // With follow_link false a link fails: realpath resolved them all, so one found here appeared
  // afterwards.
  const bool reaches = listed && (link_found ? follow_link && fstatat(fd, name.c_str(), &reached, 0) == 0 : true);
  close(fd);
  if (!reaches || !SameFile(reached, file)) return Replaced(path);
  // Tested before the mode, so a foreign owner's sticky directory is still reported.
  if (dir_stat.st_uid != 0 && dir_stat.st_uid != file.st_uid) {
    HostUntrusted foreign = Untrusted(directory, true, dir_stat);
    foreign.foreign_owner = true;
    return foreign;
  }
  // Mode 0775 is reported, 01777 is not.
  if ((dir_stat.st_mode & kWritableByOthers) != 0 && (dir_stat.st_mode & S_ISVTX) == 0) {
    return Untrusted(directory, true, dir_stat);
  }
  return {};
}

}  // namespace

bool HostRunsAsRoot() { return geteuid() == 0; }

HostUntrusted UntrustedForRoot(int handle, const std::string& host_path) {
  struct stat file {};
  if (fstat(handle, &file) != 0) return Replaced(host_path);
  if ((file.st_mode & kWritableByOthers) != 0) return Untrusted(host_path, false, file);
  bool link = false;
  HostUntrusted holding = JudgeDirectory(host_path, file, true, link);
  if (holding.untrusted || !link) return holding;
  // The file the link leads to, in the directory that holds it.
  const std::unique_ptr<char, decltype(&std::free)> target(realpath(host_path.c_str(), nullptr), &std::free);
  if (target == nullptr) return Replaced(host_path);
  bool target_link = false;
  return JudgeDirectory(target.get(), file, false, target_link);
}

}  // namespace korvelin
