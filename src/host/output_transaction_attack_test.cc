// The output transaction run as root in a directory another user can write
// (mode 2775, its group that user's), against what that user can do to it:
// each attack is made as uid 65534, at the moment a real one would come
// (through the fault-injecting file system's step before a call). Whatever
// it does, no byte outside the output directory changes, no file gets
// another mode or owner than promised, and the run either succeeds with the
// right files or fails, naming the file, with the last run's files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "host/output_transaction.h"
#include "support/fault_injecting_file_system.h"
#include "support/privileges.h"
#include "support/temp_dir.h"
#include "support/transaction_test_env.h"

namespace korvelin {
namespace {

using testing::AsOtherUser;
using testing::EntriesOf;
using testing::FaultInjectingFileSystem;
using testing::HostCall;
using testing::LstatOf;
using testing::NameIn;
using testing::TempDir;
using testing::WriteOutput;

constexpr uid_t kOther = 65534;

// A host call of the fixture that must succeed.
void Must(int result, const char* what) {
  if (result != 0) ADD_FAILURE() << what << " failed";
}

void WriteAt(const std::string& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr) << path;
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

// The host path of a file the fault-injecting file system names "C:\DIR\NAME".
std::string HostPathOf(const std::string& recorded) {
  std::string path = recorded.substr(2);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

// The place: box (readable by all) holding a root-only file and a setuid
// one the run must never touch, and CTL, 2775 root:65534, with the last
// run's A.CTL and ECHOAREA.CTL.
struct Place {
  TempDir box;
  std::string ctl = box.Sub("CTL");
  std::string victim = box.Sub("victim");
  std::string setuid_file = box.Sub("setuid");
  Place() {
    Must(chmod(box.path().c_str(), 0755), "chmod");
    box.WriteFile("victim", "secret\n");
    Must(chmod(victim.c_str(), 0600), "chmod");
    box.WriteFile("setuid", "#!/bin/true\n");
    Must(chmod(setuid_file.c_str(), 04755), "chmod");
    box.MakeDir("CTL");
    Must(chown(ctl.c_str(), 0, kOther), "chown");
    Must(chmod(ctl.c_str(), 02775), "chmod");
    box.WriteFile("CTL/A.CTL", "old A\n");
    box.WriteFile("CTL/ECHOAREA.CTL", "Include A.CTL\n");
  }
  // Everything outside CTL, with the modes of the two files.
  std::string Outside() const {
    std::string all;
    for (const auto& [name, bytes] : EntriesOf(box.path())) all += name + "=" + bytes + ";";
    return all + std::to_string(LstatOf(victim).st_mode) + "," + std::to_string(LstatOf(setuid_file).st_mode);
  }
};

// The run: A.CTL and ECHOAREA.CTL written, in merge mode A.CTL read back
// into ECHOAREA.CTL and deleted; then the commit. The failure of the step
// that failed (an open, a read back or a delete refused: kRename, without file).
TransactionFailure RunOutputs(const Place& place, bool merge) {
  TransactionFailure refused;
  refused.step = TransactionStep::kRename;
  WriteOutput(place.ctl, "A.CTL", "new A\n");
  HostFileSystem& fs = ActiveFileSystem();
  if (merge) {
    HostOpenResult back = fs.Open(NameIn(place.ctl, "A.CTL"), HostAccess::kRead, false);
    char buffer[64];
    HostTransferResult got = fs.Read(back.handle, buffer, sizeof buffer);
    fs.Close(back.handle);
    if (std::string(buffer, got.bytes) != "new A\n") {
      ADD_FAILURE() << "read back: " << std::string(buffer, got.bytes);
      return refused;
    }
    WriteOutput(place.ctl, "ECHOAREA.CTL", std::string(buffer, got.bytes));
    if (fs.Delete(NameIn(place.ctl, "A.CTL")) != HostFault::kNone) return refused;
  } else {
    WriteOutput(place.ctl, "ECHOAREA.CTL", "Include A.CTL\nInclude B.CTL\n");
    WriteOutput(place.ctl, "B.CTL", "new B\n");
  }
  return CommitOutputTransaction().failure;
}

struct AttackCase {
  const char* what;
  bool merge;
  std::function<bool(const Place&)> before_run;  // as the other user; none for nothing
  // The call at which the attack comes, and the attack (as the other user),
  // given the host path of the call's file.
  HostCall kind;
  int call;  // the call of kind counted on files that begin with ".korvelix."; 0 for none
  std::function<bool(const Place&, const std::string&)> attack;
  TransactionStep fails_at;  // kNone: the run succeeds
};

bool SymlinkOver(const std::string& target, const std::string& path) {
  const std::string link = path + ".x";
  return symlink(target.c_str(), link.c_str()) == 0 && rename(link.c_str(), path.c_str()) == 0;
}

TEST(OutputTransactionAttack, WhatAnotherUserDoesChangesNothingOutsideAndNoFileGetsAnotherMode) {
  if (!testing::RunningAsRoot()) GTEST_SKIP() << "needs root to run against another user";
  if (!AsOtherUser([] { return true; })) GTEST_SKIP() << "cannot become uid 65534";
  const AttackCase cases[] = {
      {"a symlink to a root-only file renamed over a temporary once it is created", false, nullptr,
       HostCall::kWrite, 1, [](const Place& p, const std::string& temp) { return SymlinkOver(p.victim, temp); },
       TransactionStep::kReplaced},
      {"symlinks under the names temporaries had when they were foreseeable", false,
       [](const Place& p) {
         for (int pid = 1; pid < 40000; pid += 997) {
           const std::string name = p.ctl + "/.korvelix.A.CTL." + std::to_string(pid);
           if (symlink(p.victim.c_str(), name.c_str()) != 0) return false;
         }
         return true;
       },
       HostCall::kWrite, 0, nullptr, TransactionStep::kNone},
      {"merge mode: a temporary swapped for a symlink before it is read back", true, nullptr, HostCall::kDuplicate,
       2, [](const Place& p, const std::string& temp) { return SymlinkOver(p.victim, temp); },
       TransactionStep::kRename},
      {"a temporary renamed away in the middle of the run", false, nullptr, HostCall::kClose, 2,
       [](const Place& p, const std::string& temp) { return rename(temp.c_str(), (p.ctl + "/stolen").c_str()) == 0; },
       TransactionStep::kReplaced},
      {"A.CTL replaced by a symlink to a setuid file", false,
       [](const Place& p) {
         return unlink((p.ctl + "/A.CTL").c_str()) == 0 &&
                symlink(p.setuid_file.c_str(), (p.ctl + "/A.CTL").c_str()) == 0;
       },
       HostCall::kWrite, 0, nullptr, TransactionStep::kNone},
      {"A.CTL replaced by the other user's own 06777 file", false,
       [](const Place& p) {
         const std::string name = p.ctl + "/A.CTL";
         if (unlink(name.c_str()) != 0) return false;
         int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
         return fd >= 0 && close(fd) == 0 && chmod(name.c_str(), 06777) == 0;
       },
       HostCall::kWrite, 0, nullptr, TransactionStep::kNone},
  };
  const mode_t old_umask = umask(022);
  for (const AttackCase& c : cases) {
    SCOPED_TRACE(c.what);
    Place place;
    const std::string outside = place.Outside();
    if (c.before_run) {
      ASSERT_TRUE(AsOtherUser([&] { return c.before_run(place); }));
    }
    const auto before = EntriesOf(place.ctl);
    FaultInjectingFileSystem file_system;
    int seen = 0;
    bool attacked = c.call == 0;
    file_system.SetBeforeCall([&](HostCall kind, const std::string& file) {
      if (attacked || kind != c.kind || file.find("\\.korvelix.") == std::string::npos || ++seen != c.call) return;
      attacked = true;
      EXPECT_TRUE(AsOtherUser([&] { return c.attack(place, HostPathOf(file)); }));
    });
    SetActiveFileSystem(&file_system);
    ASSERT_EQ(BeginOutputTransaction(NameIn(place.ctl, ""), testing::LinuxTransactionNames()).step,
              TransactionStep::kNone);
    const TransactionFailure failure = RunOutputs(place, c.merge);
    AbandonOutputTransaction();
    SetActiveFileSystem(nullptr);
    EXPECT_TRUE(attacked);
    EXPECT_EQ(place.Outside(), outside);
    EXPECT_EQ(failure.step, c.fails_at) << failure.file;
    auto now = EntriesOf(place.ctl);
    if (c.fails_at != TransactionStep::kNone) {
      if (c.fails_at != TransactionStep::kRename) {
        EXPECT_EQ(failure.file.rfind(place.ctl + "/", 0), 0u) << failure.file;
      }
      EXPECT_EQ(now.at("A.CTL"), before.at("A.CTL"));
      EXPECT_EQ(now.at("ECHOAREA.CTL"), before.at("ECHOAREA.CTL"));
      EXPECT_EQ(now.count("B.CTL"), 0u);
      continue;
    }
    EXPECT_EQ(now.at("A.CTL"), "new A\n");
    EXPECT_EQ(now.at("B.CTL"), "new B\n");
    for (const auto& [name, bytes] : now) EXPECT_NE(name.rfind(".korvelix.", 0), 0u) << name;
    const struct stat a = LstatOf(place.ctl + "/A.CTL");
    ASSERT_TRUE(S_ISREG(a.st_mode));
    EXPECT_EQ(a.st_mode & 07000, 0u);
    const bool others_file = std::string(c.what).find("own") != std::string::npos;
    EXPECT_EQ(a.st_mode & 0777, others_file ? 0777u : 0644u);
    EXPECT_EQ(a.st_uid, others_file ? kOther : 0u);
  }
  umask(old_umask);
}

// A replaced regular file passes on its permission bits (never setuid,
// setgid or sticky) and its owner and group; anything else in its place,
// or no file, gives the defaults, 0666 less the umask, owned by the run.
TEST(OutputTransactionAttack, AReplacedFileKeepsItsModeAndOwnerAndALinkGivesTheDefaults) {
  if (!testing::RunningAsRoot()) GTEST_SKIP() << "needs root to keep another user's ownership";
  struct ModeCase {
    const char* what;
    std::function<void(const std::string& path, const std::string& elsewhere)> place;
    mode_t mode;
    uid_t owner;
    gid_t group;
  };
  const ModeCase cases[] = {
      {"a sysop's 0640 file", [](const std::string& path, const std::string&) {
         WriteAt(path, "old");
         Must(chmod(path.c_str(), 0640), "chmod");
         Must(chown(path.c_str(), kOther, kOther), "chown");
       }, 0640, kOther, kOther},
      {"a setuid and sticky 07755 file", [](const std::string& path, const std::string&) {
         WriteAt(path, "old");
         Must(chmod(path.c_str(), 07755), "chmod");
       }, 0755, 0, 0},
      {"a symlink to a 0600 file", [](const std::string& path, const std::string& elsewhere) {
         WriteAt(elsewhere, "target");
         Must(chmod(elsewhere.c_str(), 0600), "chmod");
         Must(symlink(elsewhere.c_str(), path.c_str()), "symlink");
       }, 0644, 0, 0},
      {"no file", [](const std::string&, const std::string&) {}, 0644, 0, 0},
  };
  const mode_t old_umask = umask(022);
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    c.place(dir.Sub("ECHOAREA.CTL"), dir.Sub("target"));
    const struct stat target_before = LstatOf(dir.Sub("target"));
    ASSERT_EQ(BeginOutputTransaction(NameIn(dir.path(), ""), testing::LinuxTransactionNames()).step,
              TransactionStep::kNone);
    WriteOutput(dir.path(), "ECHOAREA.CTL", "new\n");
    ASSERT_EQ(CommitOutputTransaction().failure.step, TransactionStep::kNone);
    const struct stat now = LstatOf(dir.Sub("ECHOAREA.CTL"));
    ASSERT_TRUE(S_ISREG(now.st_mode));
    EXPECT_EQ(now.st_mode & 07777, c.mode);
    EXPECT_EQ(now.st_uid, c.owner);
    EXPECT_EQ(now.st_gid, c.group);
    EXPECT_EQ(dir.ReadFile("ECHOAREA.CTL"), "new\n");
    EXPECT_EQ(LstatOf(dir.Sub("target")).st_mode, target_before.st_mode);
  }
  umask(old_umask);
}

// An owner the process may not set (a run that is not root) is no failure:
// the file is the run's own then; any other refusal fails the commit.
TEST(OutputTransactionAttack, AnOwnerThatCannotBeSetIsNoFailureButAFailingDiskIs) {
  if (!testing::RunningAsRoot()) GTEST_SKIP() << "needs root to give the replaced file another owner";
  struct OwnerCase {
    HostFault fault;
    TransactionStep step;
    uid_t owner;
  };
  const OwnerCase cases[] = {
      {HostFault::kAccessDenied, TransactionStep::kNone, 0},
      {HostFault::kMediaError, TransactionStep::kMode, kOther},
  };
  for (const OwnerCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.fault));
    TempDir dir;
    dir.WriteFile("A.CTL", "old\n");
    Must(chown(dir.Sub("A.CTL").c_str(), kOther, kOther), "chown");
    FaultInjectingFileSystem file_system;
    file_system.FailCall(HostCall::kSetOwner, 1, c.fault, /*persistent=*/true);
    SetActiveFileSystem(&file_system);
    ASSERT_EQ(BeginOutputTransaction(NameIn(dir.path(), ""), testing::LinuxTransactionNames()).step,
              TransactionStep::kNone);
    WriteOutput(dir.path(), "A.CTL", "new\n");
    const TransactionFailure failure = CommitOutputTransaction().failure;
    SetActiveFileSystem(nullptr);
    EXPECT_EQ(failure.step, c.step);
    EXPECT_EQ(dir.ReadFile("A.CTL"), c.step == TransactionStep::kNone ? "new\n" : "old\n");
    EXPECT_EQ(LstatOf(dir.Sub("A.CTL")).st_uid, c.owner);
  }
}

}  // namespace
}  // namespace korvelin
