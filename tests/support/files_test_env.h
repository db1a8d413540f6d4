// Real-disk situations for the file tests: a child process that runs as an
// unprivileged user (root is not refused by permission bits), and a small
// tmpfs mounted by the test (a real full disk, a real read-only disk), which
// only root can mount. Run by another user, a test that needs either is
// skipped. A test that wants a tmpfs only to be quick takes a ScratchDisk,
// which any user gets.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "support/temp_dir.h"

namespace korvelin::testing {

// The code of the RunError that body raises; 0 when it raises none.
int RunErrorCode(const std::function<void()>& body);

// Runs body in a forked child, as uid/gid 65534 when as_nobody, and gives its
// exit status (body's result); -1 when the child did not end normally, 125 when
// the privileges could not be dropped. Dropping them needs root: as_nobody
// skips the running test in a process that is not root.
int RunInChild(const std::function<int()>& body, bool as_nobody);

// Ends the running test as skipped unless the process runs as root, with a
// message that names what, the step that needs root.
void SkipUnlessRoot(const std::string& what);
// The step of a test that runs its code as uid 65534, for SkipUnlessRoot.
extern const char kDroppingPrivileges[];

// Makes path and every directory above it searchable by everyone (mkdtemp
// creates 0700), and path itself writable by everyone when writable.
void OpenUpForEveryone(const std::string& path, bool writable);

// A tmpfs mounted on a fresh directory, unmounted and removed at the end.
class SmallTmpfs {
 public:
  // options: mount options such as "size=64k" or "size=64k,nr_inodes=4".
  // Skips the running test when the process is not root.
  explicit SmallTmpfs(const std::string& options);
  ~SmallTmpfs();
  SmallTmpfs(const SmallTmpfs&) = delete;
  SmallTmpfs& operator=(const SmallTmpfs&) = delete;

  // Whether the mount succeeded; error() says why not.
  bool mounted() const { return mounted_; }
  const std::string& error() const { return error_; }
  const std::string& path() const { return path_; }
  // Remounts read-only; false with error() on failure.
  bool MakeReadOnly();
  // Fills the remaining space with a file named name; false on failure.
  bool Fill(const std::string& name);

 private:
  std::string path_;
  std::string error_;
  bool mounted_ = false;
};

// A scratch directory for a test that creates and deletes many files: a
// small tmpfs where the process may mount one (root), so the files never
// reach a disk; otherwise a plain temporary directory, in /dev/shm where
// that shared tmpfs is open to the user (the whole-run sweep takes half the
// time it takes on a journalling disk). Never skips the test.
class ScratchDisk {
 public:
  // tmpfs_options: as for SmallTmpfs, used only where a tmpfs is mounted.
  explicit ScratchDisk(const std::string& tmpfs_options);
  ~ScratchDisk();
  ScratchDisk(const ScratchDisk&) = delete;
  ScratchDisk& operator=(const ScratchDisk&) = delete;

  const std::string& path() const { return path_; }
  // Whether the scratch directory is a tmpfs, for messages.
  bool on_tmpfs() const { return tmpfs_ != nullptr; }

 private:
  std::unique_ptr<SmallTmpfs> tmpfs_;
  std::unique_ptr<TempDir> dir_;
  std::string path_;
};

}  // namespace korvelin::testing
