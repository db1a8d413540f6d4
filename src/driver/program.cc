// Start-up and the trap. Every RunError of the run comes back here once; the
// dispatch test then shows the usage screen or the fatal message and the
// program ends. Nothing is resumed or retried, nothing is rolled back: files
// still open are written out and closed by EndProgram. (Where the build's
// rules replace the outputs whole, they were temporaries, and the end of the
// process removes them: run_outputs.h.)
#include "driver/program.h"

#include <new>
#include <optional>

#include "areas/area_path_index.h"
#include "areas/area_run.h"
#include "areas/area_run_paths.h"
#include "config/read_configuration.h"
#include "config/settings.h"
#include "check/configuration_check.h"
#include "driver/check_only.h"
#include "driver/closing_lines.h"
#include "driver/command_line_texts.h"
#include "driver/config_dir.h"
#include "driver/options.h"
#include "driver/screens.h"
#include "textrt/console.h"
#include "textrt/diagnostics.h"
#include "textrt/process.h"
#include "textrt/run_error.h"
#include "textrt/run_outputs.h"
#include "textrt/untrapped_report.h"

namespace korvelin {

namespace {

// KORVELIN.CFG and the Squish configuration; where the rules say so, as the
// check reads them, with the SqaFix configuration read once more before any
// output is touched, and the first error raised as the run would fail on it
// (its finding already written).
void ReadConfigurations(const Text& config_dir, Settings& settings, GroupTable& groups, AreaPathIndex& index) {
  if (ActiveRules().check_before_run) {
    const int code = CheckConfiguration(config_dir, settings, groups, index);
    if (code != 0) RaiseReported(code);
    return;
  }
  ReadConfiguration(config_dir, settings, groups);
  LoadAreaPathIndex(settings.SquishCfg, index);
}

// The run; its figures only where a summary is to be written.
RunFigures RunSequence(const Text& config_dir, bool summarize) {
  Settings settings;
  GroupTable groups;
  AreaPathIndex index;
  ReadConfigurations(config_dir, settings, groups, index);
  BeginRunOutputs(settings.EchoCtlPath, kEchoAreaName);
  RunFigures figures;
  figures.without_group = RunAreaAssignment(settings, groups, index);
  AssembleEchoAreaCtl(settings, groups);
  CommitRunOutputs();
  if (!summarize) return figures;
  figures.groups = groups.High() + 1;
  for (int row = 0; row <= groups.High(); ++row) figures.areas += groups[row].AreaCount;
  figures.warnings = FindingCount(FindingKind::kWarning);
  figures.echo_area = DiagnosticPath(InEchoCtlPath(settings, kEchoAreaName));
  return figures;
}

// The dispatch test: once at the end of start-up with code 0, once more with
// the code of a trapped failure. The end it reaches decides the exit status
// where the build's rules give the ends different ones.
[[noreturn]] void DispatchAndEnd(const Text& config_dir, int code, const ProgramOptions& options) {
  switch (ChooseDispatch(config_dir, code)) {
    case Dispatch::kUsageScreen: {
      const ProgramEnd end = UsageScreenEnd(config_dir, code);
      // A failure with a code has been reported by the trap.
      if (end == ProgramEnd::kUsageAfterFailure && code == 0) {
        ReportFinding(FindingKind::kError, "", 0, kNoDirectoryText);
      }
      ShowUsageScreen(config_dir, code);
      EndProgram(end);
    }
    case Dispatch::kFatalMessage:
      ShowFatalMessage(code);
      EndProgram(ProgramEnd::kFatalMessage);
    case Dispatch::kRun: {
      const bool summarize = !options.quiet && FindingsWanted();
      const RunFigures figures = RunSequence(config_dir, summarize);
      if (summarize) ReportNote(RunSummaryText(figures));
      break;
    }
  }
  EndProgram(ProgramEnd::kCompleted);
}

// Runs a step that ends the process, and gives the failure it raised
// instead: a RunError, or 14 where the host's allocator ran out under a
// block the run time's allocator does not serve (a small fixed-size one such
// as a host path). This is the one place that catches std::bad_alloc.
template <typename Step>
std::optional<RunError> FailureOf(Step&& step) {
  try {
    step();
  } catch (const RunError& failure) {
    return failure;
  } catch (const std::bad_alloc&) {
    return RunError(kOutOfStringSpace);
  }
  return std::nullopt;
}

}  // namespace

void RunProgram() {
  const ProgramOptions options = ParseCommandLine(CommandArguments());
  switch (options.action) {
    case ProgramAction::kHelp:
      WritePlainText(HelpText());
      EndProgram(ProgramEnd::kUsageAsked);
    case ProgramAction::kVersion:
      WritePlainText(VersionText());
      EndProgram(ProgramEnd::kCompleted);
    case ProgramAction::kBadCommandLine:
      ReportFinding(FindingKind::kError, "", 0, options.complaint);
      EndProgram(ProgramEnd::kBadCommandLine);
    case ProgramAction::kCheck: {
      // The check reports its own failures; only the host's memory running
      // out can come back from it.
      const std::optional<RunError> failure = FailureOf([&] { RunCheckOnly(options); });
      if (failure) ReportFailure(*failure);
      EndProgram(ProgramEnd::kCheckFoundErrors);
    }
    case ProgramAction::kRun:
      break;
  }
  if (options.quiet) SilenceConsole();
  Text config_dir;
  const std::optional<RunError> trapped = FailureOf([&] {
    ClearScreen();
    config_dir = ConfigDirOf(options.directory_words);
    DispatchAndEnd(config_dir, 0, options);
  });
  if (trapped) {
    // The trap is entered once; a failure while it shows its screen cannot
    // come back to it and is reported as untrapped. What failed, and on which
    // file, goes to standard error in the builds that write diagnostics.
    ReportFailure(*trapped);
    const std::optional<RunError> untrapped =
        FailureOf([&] { DispatchAndEnd(config_dir, trapped->code(), options); });
    if (untrapped) ReportUntrappedFailure(*untrapped);
  }
  // The dispatch ends the process at every end; this is not reached.
  EndProgram(ProgramEnd::kCompleted);
}

}  // namespace korvelin
