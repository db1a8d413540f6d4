// The check's order: KORVELIN.CFG first, since it names the other files;
// then what its values say of the outputs and the groups; then the Squish
// and the SqaFix configuration, each read as the run reads it.
#include "check/configuration_check.h"

#include <functional>
#include <string>

#include "check/check_steps.h"
#include "textrt/run_error.h"
#include "textrt/channels.h"
#include "textrt/diagnostics.h"
#include "textrt/paths.h"

namespace korvelin {

namespace {

// Every configuration is read on channel 1.
constexpr int kReaderChannel = 1;

// Runs a reader; its failure becomes an error of where (unless the reader
// reported it itself), its channel closed again so that the next reader
// finds it free. True when it read to the end.
// After 14 the check ends, as the memory the index holds stays taken; the
// host's allocator running out under a finding's own text is not caught
// here but, like every such end, by the trap (14).
bool ReadReported(CheckContext& check, std::string_view where, const std::function<void()>& read) {
  int code = 0;
  bool reported = false;
  try {
    read();
    return true;
  } catch (const RunError& failure) {
    code = failure.code();
    reported = failure.reported();
  }
  CloseChannel(kReaderChannel);
  if (!reported) ReportCheckError(check, where, 0, ErrorMeaning(code), code);
  if (check.first_error == 0) check.first_error = code;
  if (code == kOutOfStringSpace) check.out_of_memory = true;
  return false;
}

// Whether the keyword names a file the check may read: one that is given,
// and none the run writes.
bool ConfiguredFile(CheckContext& check, SettingKeyword keyword, const Text& value) {
  if (Len(value) == 0) {
    ReportCheckError(check, check.config_file, check.lines.setting[keyword],
                     std::string(SettingKeywordName(keyword)) + " fehlt oder ist leer: keine Datei zu lesen",
                     kBadFileNameOrNumber);
    return false;
  }
  return !ReportNamedOutput(check, keyword, value);
}

}  // namespace

std::string KeywordAndPath(SettingKeyword keyword, const Text& value) {
  return std::string(SettingKeywordName(keyword)) + " " + std::string(value.view());
}

void ReportCheckError(CheckContext& check, std::string_view where, int line, std::string_view text, int code) {
  if (check.first_error == 0) check.first_error = code;
  ReportFinding(FindingKind::kError, where, line, text, code);
}

void ReportCheckWarning(std::string_view where, int line, const std::string& text) {
  ReportFinding(FindingKind::kWarning, where, line, text);
}

int CheckConfiguration(const Text& config_dir, Settings& settings, GroupTable& groups, AreaPathIndex& index) {
  CheckContext check{settings, groups, index, std::string(JoinPath(config_dir, "KORVELIN.CFG").view())};
  if (!ReadReported(check, check.config_file, [&] { ReadConfiguration(config_dir, settings, groups, &check.lines); })) {
    return check.first_error;
  }
  CheckOutputSettings(check);
  CheckGroups(check);
  if (ConfiguredFile(check, kSquishCfgKeyword, settings.SquishCfg)) {
    ReadReported(check, KeywordAndPath(kSquishCfgKeyword, settings.SquishCfg),
                 [&] { LoadAreaPathIndex(settings.SquishCfg, index); });
  }
  if (check.out_of_memory) return check.first_error;
  if (ConfiguredFile(check, kSqaFixCfgKeyword, settings.SqaFixCfg)) {
    ReadReported(check, KeywordAndPath(kSqaFixCfgKeyword, settings.SqaFixCfg), [&] { CheckSqaFixAreas(check); });
  }
  return check.first_error;
}

}  // namespace korvelin
