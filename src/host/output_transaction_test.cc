/*
 * Exercises the output transaction on a temporary directory with no faults injected: appends,
 * deletes, abandonment, several handles on one output, and the reads and decisions of the change
 * set. Each test opens the transaction through Begin, works through the active file system as a
 * run would, then commits or abandons and checks the directory itself. While the transaction is
 * open the two views differ on purpose: the run sees its own writes and deletions, and the
 * directory still shows the last run's files. Once it is closed, the full entry list also proves
 * that no temporary stayed behind.
 */
#include "host/output_transaction.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "support/transaction_test_env.h"

namespace korvelin {
namespace {

using ::korvelin::testing::TempDir;

using ::korvelin::testing::NameIn;

// Seeks to the size reported by the open, so the bytes land at the end whatever position the
// handle starts at. An ASSERT that fails here leaves only this helper; the calling test runs on.
void Append(const HostFileName& name, const std::string& bytes, bool truncate) {
  HostFileSystem& fs = ActiveFileSystem();
  HostOpenResult opened = fs.Open(name, HostAccess::kReadWrite, truncate);
  ASSERT_EQ(opened.fault, HostFault::kNone);
  ASSERT_EQ(fs.Seek(opened.handle, opened.size), HostFault::kNone);
  EXPECT_EQ(fs.Write(opened.handle, bytes.data(), bytes.size()).bytes, bytes.size());
  EXPECT_EQ(fs.Close(opened.handle), HostFault::kNone);
}

void Begin(const TempDir& dir) {
  const TransactionFailure failure = BeginOutputTransaction(NameIn(dir.path(), ""), testing::LinuxTransactionNames());
  ASSERT_EQ(failure.step, TransactionStep::kNone) << failure.file;
}

// Sorted because directory_iterator gives no fixed order. Nothing is filtered out, so comparing
// with an exact list also catches leftover temporaries.
std::vector<std::string> Entries(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// What the run never does but the transaction must still get right: a file
// written on without truncation starts from what the last run left, and a
// file deleted without being written goes only at the commit.
TEST(OutputTransaction, AnAppendStartsFromTheLastRunsTextAndADeleteWaitsForTheCommit) {
  TempDir dir;
  dir.WriteFile("A.CTL", "old\n");
  dir.WriteFile("B.CTL", "gone at the commit\n");
  Begin(dir);
  Append(NameIn(dir.path(), "A.CTL"), "more\n", false);
  EXPECT_EQ(ActiveFileSystem().Delete(NameIn(dir.path(), "B.CTL")), HostFault::kNone);
  // The run already sees its own deletion, although B.CTL is still on the disk, as the direct
  // reads below show.
  EXPECT_EQ(ActiveFileSystem().Open(NameIn(dir.path(), "B.CTL"), HostAccess::kRead, false).fault,
            HostFault::kNotFound);
  EXPECT_EQ(ActiveFileSystem().Delete(NameIn(dir.path(), "B.CTL")), HostFault::kNotFound);
  EXPECT_EQ(dir.ReadFile("A.CTL"), "old\n");
  EXPECT_EQ(dir.ReadFile("B.CTL"), "gone at the commit\n");
  ASSERT_EQ(CommitOutputTransaction().failure.step, TransactionStep::kNone);
  EXPECT_FALSE(OutputTransactionOpen());
  // Closing the transaction also puts back the file system that was active before Begin.
  EXPECT_EQ(&ActiveFileSystem(), &PosixFileSystem());
  EXPECT_EQ(dir.ReadFile("A.CTL"), "old\nmore\n");
  // The lock file outlives the commit, so it belongs in the expected list.
  EXPECT_EQ(Entries(dir), (std::vector<std::string>{"A.CTL", "KORVELIX.LCK"}));
}

TEST(OutputTransaction, AbandonedItLeavesTheLastRunsFilesAndNoTemporary) {
  TempDir dir;
  dir.WriteFile("A.CTL", "old\n");
  Begin(dir);
  // The lower-case name stands for the existing A.CTL: no second entry may appear under the other
  // spelling.
  Append(NameIn(dir.path(), "a.ctl"), "new\n", true);
  Append(NameIn(dir.path(), "NEW.CTL"), "new\n", true);
  EXPECT_TRUE(ActiveFileSystem().Locate(NameIn(dir.path(), "NEW.CTL")).exists);
  AbandonOutputTransaction();
  EXPECT_EQ(Entries(dir), (std::vector<std::string>{"A.CTL", "KORVELIX.LCK"}));
  EXPECT_EQ(dir.ReadFile("A.CTL"), "old\n");
}

// Two handles on one output at once each keep their own position, though
// both are handles on the one temporary.
TEST(OutputTransaction, TwoHandlesOnOneOutputKeepTheirOwnPositions) {
  TempDir dir;
  Begin(dir);
  HostFileSystem& fs = ActiveFileSystem();
  const HostFileName name = NameIn(dir.path(), "A.CTL");
  HostOpenResult writer = fs.Open(name, HostAccess::kWrite, true);
  ASSERT_EQ(writer.fault, HostFault::kNone);
  ASSERT_EQ(fs.Write(writer.handle, "abc", 3).bytes, 3u);
  HostOpenResult reader = fs.Open(name, HostAccess::kRead, false);
  ASSERT_EQ(reader.fault, HostFault::kNone);
  EXPECT_EQ(reader.position, 0);
  char buffer[8];
  // Stops one byte short of the three written, leaving the reader at 2 and the writer at 3. With
  // one shared offset the next write would land at 2 and the file would end as "abdef".
  ASSERT_EQ(fs.Read(reader.handle, buffer, 2).bytes, 2u);
  EXPECT_EQ(std::string(buffer, 2), "ab");
  ASSERT_EQ(fs.Write(writer.handle, "def", 3).bytes, 3u);
  HostTransferResult rest = fs.Read(reader.handle, buffer, sizeof buffer);
  EXPECT_EQ(std::string(buffer, rest.bytes), "cdef");
  // Opened for reading and writing without truncation, the handle starts at the end, 6 here, while
  // the read-only one started at 0.
  HostOpenResult appender = fs.Open(name, HostAccess::kReadWrite, false);
  EXPECT_EQ(appender.position, 6);
  fs.Close(writer.handle);
  fs.Close(reader.handle);
  fs.Close(appender.handle);
  ASSERT_EQ(CommitOutputTransaction().failure.step, TransactionStep::kNone);
  EXPECT_EQ(dir.ReadFile("A.CTL"), "abcdef");
}

// Uses EXPECT because ASSERT needs a void function. lstat gives a link's own inode, not its
// target's.
ino_t InodeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
  return info.st_ino;
}

// Returns after recording the failure, so the source then reads as ended and the test carries on.
void FailOnRead(const OutputReadFault& fault) { ADD_FAILURE() << "read refused: " << fault.file; }

// What the change set reads and asks: the new bytes from the start while
// the run's handle stays where it wrote; the file in place, where a link is
// none and a path outside the directory is none; an output left in place
// keeps its inode and loses its temporary; a link named for removal stays.
TEST(OutputTransaction, TheChangeSetReadsWithoutMovingTheRunAndNeverFollowsALink) {
  TempDir dir;
  TempDir elsewhere;
  elsewhere.WriteFile("target", "not ours\n");
  dir.WriteFile("A.CTL", "same\n");
  dir.WriteFile("B.CTL", "old\n");
  ASSERT_EQ(symlink(elsewhere.Sub("target").c_str(), dir.Sub("LINK.CTL").c_str()), 0);
  ASSERT_EQ(symlink(elsewhere.Sub("target").c_str(), dir.Sub("STALE.CTL").c_str()), 0);
  // A.CTL is rewritten below with identical bytes, so only the inode can tell a file left in place
  // from one renamed over it.
  const ino_t a_inode = InodeOf(dir.Sub("A.CTL"));
  Begin(dir);
  HostFileSystem& fs = ActiveFileSystem();
  Append(NameIn(dir.path(), "A.CTL"), "same\n", true);
  Append(NameIn(dir.path(), "B.CTL"), "new\n", true);
  Append(NameIn(dir.path(), "LINK.CTL"), "ours\n", true);
  HostOpenResult writer = fs.Open(NameIn(dir.path(), "C.CTL"), HostAccess::kWrite, true);
  ASSERT_EQ(writer.fault, HostFault::kNone);
  ASSERT_EQ(fs.Write(writer.handle, "abc", 3).bytes, 3u);

  PendingOutputs* outputs = OutputTransactionOutputs(FailOnRead);
  ASSERT_NE(outputs, nullptr);
  const std::string in = dir.path() + "/";
  // The order is that of first opening, not alphabetical: C.CTL comes last. STALE.CTL is absent
  // because the run never wrote it.
  EXPECT_EQ(outputs->Names(), (std::vector<std::string>{in + "A.CTL", in + "B.CTL", in + "LINK.CTL", in + "C.CTL"}));
  std::unique_ptr<ByteSource> c_new = outputs->OpenNew(in + "c.ctl");
  ASSERT_NE(c_new, nullptr);
  EXPECT_EQ(ReadAll(*c_new), "abc");
  std::unique_ptr<ByteSource> b_old = outputs->OpenInPlace(in + "B.CTL");
  ASSERT_NE(b_old, nullptr);
  EXPECT_EQ(ReadAll(*b_old), "old\n");
  EXPECT_EQ(outputs->OpenInPlace(in + "LINK.CTL"), nullptr);
  EXPECT_EQ(outputs->OpenInPlace(in + "STALE.CTL"), nullptr);
  EXPECT_EQ(outputs->OpenInPlace(elsewhere.Sub("target")), nullptr);
  EXPECT_EQ(outputs->OpenNew(in + "STALE.CTL"), nullptr);
  // Had reading C.CTL above moved the writer from 3, the committed file would not be "abcdef".
  ASSERT_EQ(fs.Write(writer.handle, "def", 3).bytes, 3u);
  fs.Close(writer.handle);
  outputs->LeaveInPlace(in + "A.CTL");
  outputs->RemoveAtCommit(in + "STALE.CTL");
  outputs->RemoveAtCommit(elsewhere.Sub("target"));

  ASSERT_EQ(CommitOutputTransaction().failure.step, TransactionStep::kNone);
  EXPECT_EQ(InodeOf(dir.Sub("A.CTL")), a_inode);
  EXPECT_EQ(dir.ReadFile("B.CTL"), "new\n");
  EXPECT_EQ(dir.ReadFile("C.CTL"), "abcdef");
  // The rename replaces the link itself, so LINK.CTL becomes a regular file and the link's target
  // keeps its text.
  EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(dir.Sub("LINK.CTL"))));
  EXPECT_EQ(dir.ReadFile("LINK.CTL"), "ours\n");
  EXPECT_TRUE(std::filesystem::is_symlink(std::filesystem::symlink_status(dir.Sub("STALE.CTL"))));
  EXPECT_EQ(elsewhere.ReadFile("target"), "not ours\n");
  EXPECT_EQ(Entries(dir),
            (std::vector<std::string>{"A.CTL", "B.CTL", "C.CTL", "KORVELIX.LCK", "LINK.CTL", "STALE.CTL"}));
}

}  // namespace
}  // namespace korvelin
