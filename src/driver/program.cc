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
#include "areas/sqafix_area_pass.h"
#include "check/configuration_check.h"
#include "config/read_configuration.h"
#include "config/settings.h"
#include "driver/check_only.h"
#include "driver/closing_lines.h"
#include "driver/command_line_texts.h"
#include "driver/config_dir.h"
#include "driver/options.h"
#include "driver/screens.h"
#include "textrt/findings/diagnostics.h"
#include "textrt/process/process.h"
#include "textrt/process/run_outputs.h"
#include "textrt/process/untrapped_report.h"
#include "textrt/screen/console.h"
#include "textrt/screen/console_diagnostics.h"
#include "textrt/text/run_error.h"
#include "textrt/text/translation.h"

namespace korvelin {

namespace {

// An error the check found ends the run before any output is put in place,
// its finding written: under --diff with the check's status, otherwise
// through the trap, as the run would fail on it.
[[noreturn]] void EndOnCheckError(const ProgramOptions& options, int code) {
  if (options.diff) EndProgram(ProgramEnd::kCheckFoundErrors);
  RaiseReported(code);
}

// --strict takes a warning for an error: the run ends before anything is put in place.
void EndIfStrictAndWarned(const ProgramOptions& options) {
  if (!options.strict || FindingCount(FindingKind::kWarning) == 0) return;
  ReportFinding(FindingKind::kError, "", 0, Translated("--strict: jede Warnung zaehlt als Fehler; nichts geschrieben"));
  EndProgram(ProgramEnd::kCheckFoundErrors);
}

// The area run into the begun outputs; where the configuration is checked,
// the check watches the run's own pass, and an error it finds there ends
// the run once the pass is through.
int RunAreas(const Settings& settings, GroupTable& groups, const AreaPathIndex& index, ConfigurationCheck* check,
             const ProgramOptions& options) {
  const auto area_run = [&](SqaFixLineObserver* observer) {
    return RunAreaAssignment(settings, groups, index, observer);
  };
  if (check == nullptr) return area_run(nullptr);
  try {
    return check->CheckAreasInPass(area_run);
  } catch (const RunError& failure) {
    if (failure.reported()) EndOnCheckError(options, failure.code());
    throw;
  }
}

OutputReview ReviewOf(const ProgramOptions& options) {
  OutputReview review;
  review.show_diff = options.diff;
  review.colour = options.colour == ColourChoice::kAlways ||
                  (options.colour == ColourChoice::kAuto && StandardOutputTakesColour());
  review.force = options.force;
  review.limit = options.max_remove;
  return review;
}

// The run; its figures only where a summary is to be written. Where the
// rules say so, the configuration is checked as it is read: an error before
// the areas ends the run once the SqaFix configuration's findings are given
// too, before any output is begun; the SqaFix configuration itself is
// checked in the run's own pass. With --diff the run ends after the diff,
// with the check's status.
RunFigures RunSequence(const Text& config_dir, const ProgramOptions& options, bool summarize) {
  Settings settings;
  GroupTable groups;
  AreaPathIndex index;
  std::optional<ConfigurationCheck> check;
  if (ActiveRules().tool.check_before_run) {
    check.emplace(config_dir, settings, groups, index);
    if (check->CheckBeforeAreas() != 0) EndOnCheckError(options, check->CheckAreasWithoutWriting());
  } else {
    ReadConfiguration(config_dir, settings, groups);
    LoadAreaPathIndex(settings.SquishCfg, index);
  }
  BeginRunOutputs(settings.EchoCtlPath, kEchoAreaName);
  RunFigures figures;
  figures.without_group = RunAreas(settings, groups, index, check ? &*check : nullptr, options);
  EndIfStrictAndWarned(options);
  AssembleEchoAreaCtl(settings, groups);
  figures.changes = ReviewRunOutputs(InEchoCtlPath(settings, kEchoAreaName), ReviewOf(options));
  if (options.diff) {
    if (summarize) ReportNote(FillIn(Translated("gegen den letzten Lauf: {1}; nichts geschrieben"), {figures.changes}));
    EndProgram(FindingCount(FindingKind::kWarning) > 0 ? ProgramEnd::kCheckFoundWarnings : ProgramEnd::kCompleted);
  }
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
        ReportFinding(FindingKind::kError, "", 0, Translated(kNoDirectoryText));
      }
      ShowUsageScreen(config_dir, code);
      EndProgram(end);
    }
    case Dispatch::kFatalMessage:
      ShowFatalMessage(code);
      EndProgram(ProgramEnd::kFatalMessage);
    case Dispatch::kRun: {
      const bool summarize = !options.quiet && ProgramFindings() != nullptr;
      const RunFigures figures = RunSequence(config_dir, options, summarize);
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

// The program's findings go to standard error beside the screen, where the
// rules name a program for them; elsewhere there is no sink at all.
void SetUpFindings() {
  const char* program = ActiveRules().tool.diagnostics_program;
  if (program == nullptr) return;
  static FindingSink sink(program, ProgramDiagnosticsStream());
  SetProgramFindings(&sink);
}

}  // namespace

void RunProgram() {
  SetUpFindings();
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
  // The diff alone goes to standard output.
  if (options.quiet || options.diff) SilenceConsole();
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
