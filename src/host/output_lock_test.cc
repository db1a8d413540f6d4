// The output directory's lock: created 0600, made 0600 where others could
// open it, never opened through a link or as anything but a regular file,
// and a lock held by another process named by that process.
#include "host/output_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "host/output_transaction.h"
#include "support/privileges.h"
#include "support/temp_dir.h"
#include "support/transaction_test_env.h"

namespace korvelin {
namespace {

using testing::LstatOf;
using testing::NameIn;
using testing::TempDir;

// Each case puts something else under the lock file's name and expects the transaction to stop
// there, before recovery or the removal of leftovers touches the directory.
TEST(OutputLock, ALockFileThatIsNoRegularFileIsRefusedAndSaysWhatItIs) {
  struct LockCase {
    const char* what;
    std::function<int(const TempDir& dir)> place;  // 0 when done
    HostFileType type;
  };
  const LockCase cases[] = {
      {"a symlink to a file", [](const TempDir& dir) {
         // The target lies outside CTL and has known text, so a lock taken through the link could
         // be noticed by a change to it.
         dir.WriteFile("target", "kept");
         return symlink(dir.Sub("target").c_str(), dir.Sub("CTL/KORVELIX.LCK").c_str());
       }, HostFileType::kSymlink},
      {"a dangling symlink", [](const TempDir& dir) {
         return symlink(dir.Sub("nowhere").c_str(), dir.Sub("CTL/KORVELIX.LCK").c_str());
       }, HostFileType::kSymlink},
      {"a FIFO", [](const TempDir& dir) { return mkfifo(dir.Sub("CTL/KORVELIX.LCK").c_str(), 0666); },
       HostFileType::kFifo},
      {"a directory", [](const TempDir& dir) { return mkdir(dir.Sub("CTL/KORVELIX.LCK").c_str(), 0755); },
       HostFileType::kDirectory},
  };
  for (const LockCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A new directory for each case, since all of them place the same name.
    TempDir dir;
    dir.MakeDir("CTL");
    ASSERT_EQ(c.place(dir), 0);
    const TransactionFailure failure =
        BeginOutputTransaction(NameIn(dir.Sub("CTL"), ""), testing::LinuxTransactionNames());
    EXPECT_EQ(failure.step, TransactionStep::kLockNotRegular);
    EXPECT_EQ(failure.type, c.type);
    EXPECT_EQ(failure.file, dir.Sub("CTL/KORVELIX.LCK"));
    // A transaction left open would stay the active file system for the next case.
    EXPECT_FALSE(OutputTransactionOpen());
    EXPECT_FALSE(dir.Exists("nowhere"));  // a dangling link is not followed to create its target
    if (dir.Exists("target")) {
      EXPECT_EQ(dir.ReadFile("target"), "kept");
    }
  }
}

// Made 0600, a lock file can be opened by no other user, who could hold it
// for good; one this process does not own keeps its mode.
TEST(OutputLock, ALockFileOthersCouldOpenIsMade0600) {
  // Both giving the file another owner and opening it as another user need root.
  if (!testing::RunningAsRoot()) GTEST_SKIP() << "needs root to try the lock file as another user";
  struct ModeCase {
    const char* what;
    bool exists;
    mode_t mode;
    uid_t owner;
    mode_t expected;
  };
  const ModeCase cases[] = {
      {"created", false, 0, 0, 0600},
      {"left 0644 by an earlier run", true, 0644, 0, 0600},
      {"another user's 0644", true, 0644, 65534, 0644},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    // Other users must be able to reach the file through the directory; otherwise the refused open
    // below would say nothing about the file's own mode.
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    const std::string lock = dir.Sub("KORVELIX.LCK");
    if (c.exists) {
      dir.WriteFile("KORVELIX.LCK", "");
      // Set outright, so that the umask has no part in the mode being tested.
      ASSERT_EQ(chmod(lock.c_str(), c.mode), 0);
      ASSERT_EQ(chown(lock.c_str(), c.owner, c.owner), 0);
    }
    ASSERT_EQ(BeginOutputTransaction(NameIn(dir.path(), ""), testing::LinuxTransactionNames()).step,
              TransactionStep::kNone);
    // The mask drops the file type bits and keeps the permissions with setuid, setgid and sticky.
    EXPECT_EQ(LstatOf(lock).st_mode & 07777, c.expected);
    if (c.expected == 0600) {
      EXPECT_FALSE(testing::AsOtherUser([&] { return open(lock.c_str(), O_RDONLY) >= 0; }));
    }
    // Gives up the lock and restores the file system before the directory goes and the next case
    // begins.
    AbandonOutputTransaction();
  }
}

TEST(OutputLock, ALockHeldByAnotherProcessIsNamedByThatProcess) {
  TempDir dir;
  // This first transaction only creates the lock file, which the child opens without O_CREAT;
  // abandoning it frees the lock for the child to take.
  ASSERT_EQ(BeginOutputTransaction(NameIn(dir.path(), ""), testing::LinuxTransactionNames()).step,
            TransactionStep::kNone);
  AbandonOutputTransaction();
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t holder = fork();
  if (holder == 0) {
    // A flock belongs to the open file, so the child opens the lock file itself and its lock
    // stands against the parent's later open.
    int fd = open(dir.Sub("KORVELIX.LCK").c_str(), O_RDWR);
    if (fd < 0 || flock(fd, LOCK_EX) != 0 || write(ready[1], "x", 1) != 1) _exit(1);
    // The lock lasts as long as the child, which waits here until it is killed.
    pause();
    _exit(0);
  }
  char byte = 0;
  // The byte is written only after the child has the lock, so the attempt below cannot come too
  // early.
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  const TransactionFailure failure = BeginOutputTransaction(NameIn(dir.path(), ""), testing::LinuxTransactionNames());
  // The child is ended and reaped before the expectations, so a failing one leaves no process
  // behind.
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
  close(ready[0]);
  close(ready[1]);
  EXPECT_EQ(failure.step, TransactionStep::kLockHeld);
  // The pid comes from the host's list of locks, matched by the device and inode of the lock file.
  EXPECT_EQ(failure.holder, holder);
  EXPECT_FALSE(OutputTransactionOpen());
}

}  // namespace
}  // namespace korvelin
