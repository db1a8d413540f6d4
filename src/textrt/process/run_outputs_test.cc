// What a korvelix run says when its outputs' start or commit fails, or a
// signal comes too late: every failure names its file, the step and the
// code's meaning; a rollback that cannot finish names what it left.
#include "textrt/process/run_outputs.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <optional>
#include <string>

#include "platform/platform_rules.h"
#include "support/fault_injecting_file_system.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "support/transaction_test_env.h"
#include "textrt/channels/channels.h"
#include "textrt/findings/diagnostics.h"
#include "textrt/screen/console_diagnostics.h"
#include "textrt/text/run_error.h"

namespace korvelin {
namespace {

using testing::FaultInjectingFileSystem;
using testing::HostCall;
using testing::TempDir;

struct Plan {
  HostCall kind;
  int n;
  HostFault fault;
  bool persistent;
};

struct Outcome {
  int status;  // 0, or the code the commit raised
  std::string diagnostics;
};

// A run's outputs on dir in a forked child, standard error on a pipe:
// begun, A.CTL and ECHOAREA.CTL written, committed; plan fails a call, or
// signal comes before the second rename.
Outcome RunOutputs(const TempDir& dir, const std::optional<Plan>& plan, int signal) {
  int err[2];
  if (pipe(err) != 0) return {-1, ""};
  pid_t child = fork();
  if (child == 0) {
    dup2(err[1], STDERR_FILENO);
    close(err[0]);
    close(err[1]);
    SetActiveRules(LinuxRules());
    FindingSink findings(LinuxRules().tool.diagnostics_program, ProgramDiagnosticsStream());
    SetProgramFindings(&findings);
    FaultInjectingFileSystem file_system;
    if (plan) file_system.FailCall(plan->kind, plan->n, plan->fault, plan->persistent);
    int renames = 0;
    file_system.SetBeforeCall([&](HostCall kind, const std::string&) {
      if (signal != 0 && kind == HostCall::kRename && ++renames == 2) kill(getpid(), signal);
    });
    SetActiveFileSystem(&file_system);
    try {
      BeginRunOutputs(Text(dir.path()), "ECHOAREA.CTL");
      testing::WriteOutput(dir.path(), "A.CTL", "new A\n");
      testing::WriteOutput(dir.path(), "ECHOAREA.CTL", "Include A.CTL\n");
      CommitRunOutputs();
    } catch (const RunError& failure) {
      _exit(failure.code());
    }
    _exit(0);
  }
  close(err[1]);
  Outcome outcome;
  outcome.diagnostics = testing::ReadAll(err[0]);
  close(err[0]);
  int status = 0;
  waitpid(child, &status, 0);
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

TEST(RunOutputs, EveryFailureNamesItsFileTheStepAndTheCodesMeaning) {
  struct Case {
    const char* what;
    std::optional<Plan> plan;
    int signal;
    int status;
    const char* file;      // below the directory, where the first line names it
    const char* says;      // after "Fehler: "
    const char* then;      // a later line's text, or none
  };
  const int media = TransferFailureCode(HostFault::kMediaError);
  const int lock_code = OpenFailureCode(LinuxRules(), HostFault::kNoDirEntry, OpenMode::kOutput);
  const Case cases[] = {
      {"the lock file cannot be created", Plan{HostCall::kOpenEntry, 1, HostFault::kNoDirEntry, false}, 0, lock_code,
       "KORVELIX.LCK", "Sperrdatei nicht zu oeffnen oder anzulegen: ", nullptr},
      {"a temporary does not reach the disk", Plan{HostCall::kSync, 1, HostFault::kMediaError, false}, 0, media,
       "A.CTL", "nicht auf den Datentraeger zu bringen: ", nullptr},
      {"a rename of the commit is refused", Plan{HostCall::kRename, 2, HostFault::kMediaError, false}, 0, media,
       "A.CTL", "nicht an ihren Platz zu bringen: ", nullptr},
      {"the rollback's renames are refused too", Plan{HostCall::kRename, 3, HostFault::kMediaError, true}, 0, media,
       "ECHOAREA.CTL", "nicht an ihren Platz zu bringen: ",
       "A.CTL: Fehler: Ruecknahme unvollstaendig: die neue Fassung blieb an ihrem Platz, die bisherige liegt als "
       ".korvelix."},
      {"a signal during the commit", std::nullopt, SIGTERM, 0, nullptr, nullptr,
       "korvelix: Signal SIGTERM kam zu spaet, um den Lauf anzuhalten: seine Dateien waren schon an ihrem Platz\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.WriteFile("A.CTL", "old A\n");
    dir.WriteFile("ECHOAREA.CTL", "Include A.CTL\n");
    const Outcome outcome = RunOutputs(dir, c.plan, c.signal);
    EXPECT_EQ(outcome.status, c.status);
    if (c.file != nullptr) {
      const int code = c.status;
      const std::string first = dir.Sub(c.file) + ": Fehler: " + c.says + ErrorMeaning(code) + " (" +
                                std::to_string(code) + ")\n";
      EXPECT_EQ(outcome.diagnostics.rfind(first, 0), 0u) << outcome.diagnostics;
    }
    if (c.then != nullptr) {
      EXPECT_NE(outcome.diagnostics.find(c.then), std::string::npos) << outcome.diagnostics;
    }
  }
}

}  // namespace
}  // namespace korvelin
