// Start-up and the trap. Every RunError of the run comes back here once; the
// dispatch test then shows the usage screen or the fatal message and the
// program ends. Nothing is resumed or retried, nothing is rolled back: files
// still open are written out and closed by EndProgram.
#include "driver/program.h"

#include "areas/area_path_index.h"
#include "areas/area_run.h"
#include "config/read_configuration.h"
#include "config/settings.h"
#include "banner/banner.h"
#include "check/configuration_check.h"
#include "driver/config_dir.h"
#include "driver/screens.h"
#include "textrt/console.h"
#include "textrt/process.h"
#include "textrt/run_error.h"
#include "textrt/untrapped_report.h"

namespace korvelin {

namespace {

// KORVELIN.CFG and the Squish configuration; where the rules say so, as the
// check reads them, with the SqaFix configuration read once more before any
// output is touched, and the first error raised as the run would fail on it.
void ReadConfigurations(const Text& config_dir, Settings& settings, GroupTable& groups, AreaPathIndex& index) {
  if (ActiveRules().check_before_run) {
    const int code = CheckConfiguration(config_dir, settings, groups, index);
    if (code != 0) Raise(code);
    return;
  }
  ReadConfiguration(config_dir, settings, groups);
  LoadAreaPathIndex(settings.SquishCfg, index);
}

void RunSequence(const Text& config_dir) {
  Settings settings;
  GroupTable groups;
  AreaPathIndex index;
  ReadConfigurations(config_dir, settings, groups, index);
  RunAreaAssignment(settings, groups, index);
  AssembleEchoAreaCtl(settings, groups);
}

// The dispatch test: once at the end of start-up with code 0, once more with
// the code of a trapped failure. The end it reaches decides the exit status
// where the build's rules give the ends different ones.
[[noreturn]] void DispatchAndEnd(const Text& config_dir, int code) {
  switch (ChooseDispatch(config_dir, code)) {
    case Dispatch::kUsageScreen:
      ShowUsageScreen(config_dir, code);
      EndProgram(UsageScreenEnd(config_dir, code));
    case Dispatch::kFatalMessage:
      ShowFatalMessage(code);
      EndProgram(ProgramEnd::kFatalMessage);
    case Dispatch::kRun:
      RunSequence(config_dir);
      break;
  }
  EndProgram(ProgramEnd::kCompleted);
}

}  // namespace

void RunProgram() {
  Text config_dir;
  try {
    const Text command_tail = CommandTail();
    const CommandOption option = ChooseCommandOption(command_tail);
    if (option == CommandOption::kVersion) {
      WriteLine(kConsole, kVersionLine);
      EndProgram(ProgramEnd::kCompleted);
    }
    if (option == CommandOption::kCheck) {
      // No screen: the findings and their count on standard error.
      config_dir = FormConfigDir(CheckedDirectory(command_tail), CurrentDir);
      RunCheckOnly(config_dir);
    }
    ClearScreen();
    if (option == CommandOption::kHelp) {
      ShowUsageScreen(config_dir, 0);
      EndProgram(ProgramEnd::kUsageAsked);
    }
    config_dir = FormConfigDir(command_tail, DirectoryOfEmptyTail);
    DispatchAndEnd(config_dir, 0);
  } catch (const RunError& trapped) {
    // The trap is entered once; a failure while it shows its screen cannot
    // come back to it and is reported as untrapped.
    try {
      DispatchAndEnd(config_dir, trapped.code());
    } catch (const RunError& untrapped) {
      ReportUntrappedFailure(untrapped.code());
    }
  }
}

}  // namespace korvelin
