// The commit cut short at each of its steps, as a crash or SIGKILL would
// (the process ends at once, in a forked child, just before the call), and
// the termination signals a run may get: at every moment the directory
// holds whole files and an index that names only files that exist whole,
// and the next run's start leaves exactly the last run's files or the new
// ones, and no leftover.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <map>
#include <sstream>
#include <string>

#include "host/output_transaction.h"
#include "support/fault_injecting_file_system.h"
#include "support/temp_dir.h"
#include "support/transaction_test_env.h"

namespace korvelin {
namespace {

using testing::EntriesOf;
using testing::FaultInjectingFileSystem;
using testing::HostCall;
using testing::NameIn;
using testing::TempDir;
using testing::WriteOutput;

using Files = std::map<std::string, std::string>;

// The last run's files and the new run's: the index names its group files,
// one a line; B.CTL goes, C.CTL is new.
const Files kOld = {{"A.CTL", "old A\n"}, {"B.CTL", "old B\n"}, {"ECHOAREA.CTL", "A.CTL\nB.CTL\n"}};
const Files kNew = {{"A.CTL", "new A\n"}, {"C.CTL", "new C\n"}, {"ECHOAREA.CTL", "A.CTL\nC.CTL\n"}};

// The outputs among the directory's entries.
Files Outputs(const std::string& dir) {
  Files files;
  for (const auto& [name, bytes] : EntriesOf(dir)) {
    if (name.rfind(".korvelix.", 0) != 0 && name != "KORVELIX.LCK") files[name] = bytes;
  }
  return files;
}

// What is wrong with the outputs: a file that is neither its old nor its
// new text, an index that names a file that is not there.
std::string Incoherence(const Files& files) {
  std::string wrong;
  for (const auto& [name, bytes] : files) {
    const bool whole = (kOld.count(name) && kOld.at(name) == bytes) || (kNew.count(name) && kNew.at(name) == bytes);
    if (!whole) wrong += " " + name + " not whole;";
  }
  if (files.count("ECHOAREA.CTL") == 0) return wrong + " no index;";
  std::istringstream named(files.at("ECHOAREA.CTL"));
  for (std::string line; std::getline(named, line);) {
    if (files.count(line) == 0) wrong += " the index names the missing " + line + ";";
  }
  return wrong;
}

// The new run on dir over file_system, through its commit; the commit's result.
CommitResult NewRun(const std::string& dir, FaultInjectingFileSystem& file_system, bool* committing) {
  SetActiveFileSystem(&file_system);
  TransactionNames names = testing::LinuxTransactionNames();
  names.interrupt_ends_run = true;
  if (BeginOutputTransaction(NameIn(dir, ""), names).step != TransactionStep::kNone) _exit(3);
  WriteOutput(dir, "A.CTL", "new A\n");
  WriteOutput(dir, "C.CTL", "new C\n");
  WriteOutput(dir, "ECHOAREA.CTL", "A.CTL\nC.CTL\n");
  if (ActiveFileSystem().Delete(NameIn(dir, "B.CTL")) != HostFault::kNone) _exit(4);
  *committing = true;
  return CommitOutputTransaction();
}

void WriteOld(const TempDir& dir) {
  for (const auto& [name, bytes] : kOld) dir.WriteFile(name, bytes);
}

// The child's end: its exit status, or 128 + the signal that ended it.
int EndOf(pid_t child) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

constexpr int kKilled = 99;

TEST(OutputTransactionCrash, AKillAtEachStepOfTheCommitLeavesWholeFilesThatTheNextRunCompletesOrKeeps) {
  int steps = 0;
  for (int step = 1;; ++step) {
    SCOPED_TRACE("killed before call " + std::to_string(step) + " of the commit");
    TempDir dir;
    WriteOld(dir);
    pid_t child = fork();
    if (child == 0) {
      FaultInjectingFileSystem file_system;
      bool committing = false;
      int calls = 0;
      file_system.SetBeforeCall([&](HostCall, const std::string&) {
        if (committing && ++calls == step) _exit(kKilled);
      });
      const CommitResult result = NewRun(dir.path(), file_system, &committing);
      _exit(result.failure.step == TransactionStep::kNone ? 0 : 1);
    }
    const int end = EndOf(child);
    ASSERT_TRUE(end == kKilled || end == 0) << end;
    const Files left = Outputs(dir.path());
    EXPECT_EQ(Incoherence(left), "") << ::testing::PrintToString(left);
    // A commit whose journal reached the disk, or that put the index in
    // place, is the new run's; one cut short before is not.
    const bool journal = dir.Exists(".korvelix.journal");
    const bool forward = journal || left.at("ECHOAREA.CTL") == kNew.at("ECHOAREA.CTL");
    ASSERT_EQ(BeginOutputTransaction(NameIn(dir.path(), ""), testing::LinuxTransactionNames()).step,
              TransactionStep::kNone);
    AbandonOutputTransaction();
    EXPECT_EQ(Outputs(dir.path()), forward ? kNew : kOld) << (journal ? "journal left" : "no journal");
    for (const auto& [name, bytes] : EntriesOf(dir.path())) EXPECT_NE(name.rfind(".korvelix.", 0), 0u) << name;
    if (end == 0) break;
    steps = step;
  }
  // Every step from the first look to the last removal was cut.
  EXPECT_GT(steps, 20);
}

// A signal before the commit ends the run as it asks, with the last run's
// files; one during the commit's renames is held, and the run ends with its
// files in place, saying the signal came too late.
TEST(OutputTransactionCrash, ASignalBeforeTheCommitRollsBackAndOneDuringItIsHeld) {
  struct SignalCase {
    const char* what;
    int signal;
    HostCall kind;  // the signal comes before call n of kind
    int n;
    bool during_commit;
  };
  const SignalCase cases[] = {
      {"SIGTERM while a group file is written", SIGTERM, HostCall::kWrite, 2, false},
      {"SIGINT while a group file is written", SIGINT, HostCall::kWrite, 2, false},
      {"SIGHUP at the first look of the commit", SIGHUP, HostCall::kStatEntry, 1, true},
      {"SIGTERM at the second rename", SIGTERM, HostCall::kRename, 2, true},
  };
  for (const SignalCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteOld(dir);
    pid_t child = fork();
    if (child == 0) {
      FaultInjectingFileSystem file_system;
      bool committing = false;
      int calls = 0;
      file_system.SetBeforeCall([&](HostCall kind, const std::string&) {
        if (kind == c.kind && committing == c.during_commit && ++calls == c.n) kill(getpid(), c.signal);
      });
      const CommitResult result = NewRun(dir.path(), file_system, &committing);
      _exit(result.failure.step == TransactionStep::kNone && result.late_signal == c.signal ? 0 : 1);
    }
    const int end = EndOf(child);
    EXPECT_EQ(end, c.during_commit ? 0 : 128 + c.signal);
    EXPECT_EQ(Outputs(dir.path()), c.during_commit ? kNew : kOld);
    for (const auto& [name, bytes] : EntriesOf(dir.path())) EXPECT_NE(name.rfind(".korvelix.", 0), 0u) << name;
  }
}

}  // namespace
}  // namespace korvelin
