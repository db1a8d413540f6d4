/*
 * Gives file tests real refusals from the kernel instead of simulated ones. Steps that need root
 * pass through SkipUnlessRoot before they fork or mount, so a skip comes with nothing yet to undo.
 * RunInChild gives up root in a child and hands back only an exit status, while SmallTmpfs records
 * a failed step in error_ for the caller to look up. ScratchDisk builds on SmallTmpfs but falls
 * back to a TempDir.
 */
#include "support/files_test_env.h"

#include "support/privileges.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <grp.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "textrt/text/run_error.h"

namespace korvelin::testing {

int RunErrorCode(const std::function<void()>& body) {
  try {
    body();
  } catch (const RunError& error) {
    return error.code();
  }
  return 0;
}

int RunInChild(const std::function<int()>& body, bool as_nobody) {
  // Called before fork, since the skip is an exception that has to unwind the test in this
  // process, not in a child.
  if (as_nobody) SkipUnlessRoot(kDroppingPrivileges);
  pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    if (as_nobody) DropToNobodyOrExit();
    // _exit keeps the child from running the parent's atexit handlers and flushing its stdio
    // buffers a second time. Just the low 8 bits of body's result survive, so 256 would read as 0.
    _exit(body());
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

const char kDroppingPrivileges[] = "dropping to uid 65534 (real permission refusals)";

void SkipUnlessRoot(const std::string& what) {
  if (RunningAsRoot()) return;
  const std::string message = what + " needs root; run the tests as root, as CI does, to include this test";
  // GTEST_SKIP returns only from the function it stands in; gtest takes this
  // exception as a result already reported, so it ends the test body as well.
  [&] { GTEST_SKIP() << message; }();
  throw ::testing::AssertionException(
      ::testing::TestPartResult(::testing::TestPartResult::kSkip, __FILE__, __LINE__, message.c_str()));
}

void OpenUpForEveryone(const std::string& path, bool writable) {
  chmod(path.c_str(), writable ? 0777 : 0755);
  std::filesystem::path up = std::filesystem::path(path).parent_path();
  while (!up.empty() && up != up.root_path()) {
    struct stat info;
    // Only search bits are added and the rest is kept: 0700 becomes 0711, and a sticky 01777 stays
    // as it is.
    if (stat(up.c_str(), &info) == 0) chmod(up.c_str(), (info.st_mode & 07777) | 0111);
    up = up.parent_path();
  }
}

SmallTmpfs::SmallTmpfs(const std::string& options) {
  SkipUnlessRoot("mounting a tmpfs (a real full or read-only disk)");
  std::string pattern = (std::filesystem::temp_directory_path() / "korvelin-tmpfs-XXXXXX").string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) {
    error_ = std::string("mkdtemp: ") + std::strerror(errno);
    return;
  }
  // Set before the mount is tried, so the destructor removes the directory even when the mount is
  // refused.
  path_ = buffer.data();
  if (mount("tmpfs", path_.c_str(), "tmpfs", 0, options.c_str()) != 0) {
    error_ = "mounting a tmpfs (" + options + ") was refused: " + std::strerror(errno);
    return;
  }
  mounted_ = true;
}

SmallTmpfs::~SmallTmpfs() {
  // MNT_DETACH takes the mount out of the tree even while files on it are open, so the rmdir after
  // it meets a bare directory.
  if (mounted_) umount2(path_.c_str(), MNT_DETACH);
  if (!path_.empty()) rmdir(path_.c_str());
}

bool SmallTmpfs::MakeReadOnly() {
  if (mount("tmpfs", path_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
    error_ = std::string("remounting read-only was refused: ") + std::strerror(errno);
    return false;
  }
  return true;
}

bool SmallTmpfs::Fill(const std::string& name) {
  int fd = open((path_ + "/" + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    error_ = std::string("cannot create the filler: ") + std::strerror(errno);
    return false;
  }
  char block[4096] = {};
  for (;;) {
    ssize_t put = write(fd, block, sizeof block);
    // A short write counts as progress; the loop goes on until a write fails, as with ENOSPC on
    // the full disk.
    if (put > 0) continue;
    if (put < 0 && errno == EINTR) continue;
    break;
  }
  // Single bytes for the last partial block.
  while (write(fd, block, 1) == 1) {
  }
  close(fd);
  return true;
}

ScratchDisk::ScratchDisk(const std::string& tmpfs_options) {
  // Asking first keeps SmallTmpfs from skipping the test; afterwards exactly one of tmpfs_ and
  // dir_ is set.
  if (RunningAsRoot()) {
    tmpfs_ = std::make_unique<SmallTmpfs>(tmpfs_options);
    // A root without the right to mount (a container) still gets a directory.
    if (!tmpfs_->mounted()) tmpfs_.reset();
  }
  if (tmpfs_ != nullptr) {
    path_ = tmpfs_->path();
  } else {
    const char* shared_memory = "/dev/shm";
    dir_ = access(shared_memory, W_OK | X_OK) == 0 ? std::make_unique<TempDir>(shared_memory)
                                                   : std::make_unique<TempDir>();
    path_ = dir_->path();
  }
}

ScratchDisk::~ScratchDisk() = default;

}  // namespace korvelin::testing
