// The check alone: the configuration check a run starts with, without the
// run. A failure is a finding like any other: the check reports it and still
// ends with its count.
#include "driver/check_only.h"

#include "areas/area_path_index.h"
#include "check/configuration_check.h"
#include "config/settings.h"
#include "driver/closing_lines.h"
#include "driver/config_dir.h"
#include "textrt/findings/diagnostics.h"
#include "textrt/process/process.h"
#include "textrt/screen/console.h"
#include "textrt/text/run_error.h"
#include "textrt/text/translation.h"

namespace korvelin {

namespace {

// The check of the directory the options name; an empty one is an error of its own.
void CheckTheConfiguration(const ProgramOptions& options) {
  const Text config_dir = ConfigDirOf(options.directory_words);
  if (Len(config_dir) == 0) {
    ReportFinding(FindingKind::kError, "", 0, Translated(kNoDirectoryText));
    return;
  }
  Settings settings;
  GroupTable groups;
  AreaPathIndex index;
  CheckConfiguration(config_dir, settings, groups, index);
}

}  // namespace

void RunCheckOnly(const ProgramOptions& options) {
  SilenceConsole();
  try {
    CheckTheConfiguration(options);
  } catch (const RunError& failure) {
    ReportFailure(failure);
  }
  const int errors = FindingCount(FindingKind::kError);
  const int warnings = FindingCount(FindingKind::kWarning);
  if (!options.quiet) ReportNote(FindingCountText(errors, warnings));
  if (errors > 0 || (options.strict && warnings > 0)) EndProgram(ProgramEnd::kCheckFoundErrors);
  EndProgram(warnings > 0 ? ProgramEnd::kCheckFoundWarnings : ProgramEnd::kCompleted);
}

}  // namespace korvelin
