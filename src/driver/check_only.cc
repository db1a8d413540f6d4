// The check runs the readers a run starts with. A failure of theirs is a
// finding like any other: the check reports it and still ends with its count.
#include "driver/check_only.h"

#include "config/read_configuration.h"
#include "config/settings.h"
#include "driver/closing_lines.h"
#include "driver/config_dir.h"
#include "textrt/console.h"
#include "textrt/diagnostics.h"
#include "textrt/process.h"
#include "textrt/run_error.h"

namespace korvelin {

namespace {

void ReadTheConfiguration(const ProgramOptions& options) {
  const Text config_dir = ConfigDirOf(options.directory_words);
  if (Len(config_dir) == 0) {
    ReportFinding(FindingKind::kError, "", 0, kNoDirectoryText);
    return;
  }
  Settings settings;
  GroupTable groups;
  ReadConfiguration(config_dir, settings, groups);
}

}  // namespace

void RunCheckOnly(const ProgramOptions& options) {
  SilenceConsole();
  try {
    ReadTheConfiguration(options);
  } catch (const RunError& failure) {
    ReportFailure(failure);
  }
  const int errors = FindingCount(FindingKind::kError);
  const int warnings = FindingCount(FindingKind::kWarning);
  if (!options.quiet) ReportNote(FindingCountText(errors, warnings));
  if (errors > 0) EndProgram(ProgramEnd::kCheckFoundErrors);
  EndProgram(warnings > 0 ? ProgramEnd::kCheckFoundWarnings : ProgramEnd::kCompleted);
}

}  // namespace korvelin
