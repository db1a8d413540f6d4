// Start-up and the trap. Every RunError of the run comes back here once; the
// dispatch test then shows the usage screen or the fatal message and the
// program ends. Nothing is resumed or retried, nothing is rolled back: files
// still open are written out and closed by EndProgram.
#include "driver/program.h"

#include <new>

#include "areas/area_path_index.h"
#include "areas/area_run.h"
#include "config/read_configuration.h"
#include "config/settings.h"
#include "banner/banner.h"
#include "driver/config_dir.h"
#include "driver/screens.h"
#include "textrt/console.h"
#include "textrt/process.h"
#include "textrt/run_error.h"
#include "textrt/untrapped_report.h"

namespace korvelin {

namespace {

void RunSequence(const Text& config_dir) {
  Settings settings;
  GroupTable groups;
  AreaPathIndex index;
  ReadConfiguration(config_dir, settings, groups);
  LoadAreaPathIndex(settings.SquishCfg, index);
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

// Runs a step that ends the process, and gives the code it failed with
// instead: a RunError's, or 14 where the host's allocator ran out under a
// block the run time's allocator does not serve (a small fixed-size one such
// as a host path). This is the one place that catches std::bad_alloc.
template <typename Step>
int FailureOf(Step&& step) {
  try {
    step();
  } catch (const RunError& failure) {
    return failure.code();
  } catch (const std::bad_alloc&) {
    return kOutOfStringSpace;
  }
  return 0;
}

}  // namespace

void RunProgram() {
  Text config_dir;
  const int trapped = FailureOf([&] {
    const Text command_tail = CommandTail();
    const CommandOption option = ChooseCommandOption(command_tail);
    if (option == CommandOption::kVersion) {
      WriteLine(kConsole, kVersionLine);
      EndProgram(ProgramEnd::kCompleted);
    }
    ClearScreen();
    if (option == CommandOption::kHelp) {
      ShowUsageScreen(config_dir, 0);
      EndProgram(ProgramEnd::kUsageAsked);
    }
    config_dir = FormConfigDir(command_tail, DirectoryOfEmptyTail);
    DispatchAndEnd(config_dir, 0);
  });
  // The trap is entered once; a failure while it shows its screen cannot
  // come back to it and is reported as untrapped.
  ReportUntrappedFailure(FailureOf([&] { DispatchAndEnd(config_dir, trapped); }));
}

}  // namespace korvelin
