// The check's order: KORVELIN.CFG first, since it names the other files;
// then what its values say of the outputs and the groups; then the Squish
// configuration, read as the run reads it; last the SqaFix configuration,
// in the area pass itself.
#include "check/configuration_check.h"

#include <cstring>
#include <functional>
#include <string>

#include "areas/sqafix_area_pass.h"
#include "check/check_steps.h"
#include "textrt/run_error.h"
#include "textrt/channels.h"
#include "textrt/diagnostics.h"
#include "textrt/paths.h"

namespace korvelin {

namespace {

// Every configuration is read on channel 1.
constexpr int kReaderChannel = 1;

// A reader's failure as an error of where. After 14 the check ends, as the
// memory the index holds stays taken; the host's allocator running out under
// a finding's own text is not caught here but, like every such end, by the
// trap (14).
void ReportReaderFailure(CheckContext& check, std::string_view where, int code) {
  ReportCheckError(check, where, 0, ErrorMeaning(code), code);
  if (code == kOutOfStringSpace) check.out_of_memory = true;
}

// Runs a reader; its failure becomes an error of where, its channel closed
// again so that the next reader finds it free. True when it read to the end.
bool ReadReported(CheckContext& check, std::string_view where, const std::function<void()>& read) {
  int code = 0;
  try {
    read();
    return true;
  } catch (const RunError& failure) {
    code = failure.code();
  }
  CloseChannel(kReaderChannel);
  ReportReaderFailure(check, where, code);
  return false;
}

// Whether the failure is one of reading the SqaFix configuration.
bool IsSqaFixReadFailure(const RunError& failure) {
  return failure.names_file() && failure.file().keyword != nullptr &&
         std::strcmp(failure.file().keyword, kSqaFixCfgKeywordName) == 0;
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

// Built by appending: GCC 12 warns falsely (-Wrestrict) about a literal
// added to a string at -O3.
std::string Quoted(std::string_view value) {
  std::string quoted;
  quoted.reserve(value.size() + 2);
  quoted += '"';
  quoted += value;
  quoted += '"';
  return quoted;
}

ConfigurationCheck::ConfigurationCheck(const Text& config_dir, Settings& settings, GroupTable& groups,
                                       AreaPathIndex& index)
    : check_(std::make_unique<CheckContext>(CheckContext{
          settings, groups, index, std::string(JoinPath(config_dir, "KORVELIN.CFG").view())})),
      config_dir_(config_dir) {}

ConfigurationCheck::~ConfigurationCheck() = default;

int ConfigurationCheck::CheckBeforeAreas() {
  CheckContext& check = *check_;
  Settings& settings = check.settings;
  if (!ReadReported(check, check.config_file,
                    [&] { ReadConfiguration(config_dir_, settings, check.groups, &check.lines); })) {
    return check.first_error;
  }
  CheckOutputSettings(check);
  CheckGroups(check);
  if (ConfiguredFile(check, kSquishCfgKeyword, settings.SquishCfg)) {
    ReadReported(check, KeywordAndPath(kSquishCfgKeyword, settings.SquishCfg),
                 [&] { LoadAreaPathIndex(settings.SquishCfg, check.index, &check.squish_path_lines); });
  }
  if (check.out_of_memory) return check.first_error;
  areas_readable_ = ConfiguredFile(check, kSqaFixCfgKeyword, settings.SqaFixCfg);
  return check.first_error;
}

int ConfigurationCheck::CheckAreasWithoutWriting() {
  CheckContext& check = *check_;
  if (!areas_readable_) return check.first_error;
  ReadReported(check, KeywordAndPath(kSqaFixCfgKeyword, check.settings.SqaFixCfg), [&] {
    SqaFixAreaCheck areas(check);
    PassSqaFixAreas(check.settings, check.groups, check.index, AreaWriting::kPlaceOnly, &areas);
    areas.Finish();
  });
  return check.first_error;
}

int ConfigurationCheck::CheckAreasInPass(const std::function<int(SqaFixLineObserver*)>& pass) {
  CheckContext& check = *check_;
  SqaFixAreaCheck areas(check);
  int result = 0;
  try {
    result = pass(&areas);
  } catch (const RunError& failure) {
    if (!IsSqaFixReadFailure(failure)) throw;
    ReportReaderFailure(check, KeywordAndPath(kSqaFixCfgKeyword, check.settings.SqaFixCfg), failure.code());
    RaiseReported(check.first_error);
  }
  areas.Finish();
  if (check.first_error != 0) RaiseReported(check.first_error);
  return result;
}

int CheckConfiguration(const Text& config_dir, Settings& settings, GroupTable& groups, AreaPathIndex& index) {
  ConfigurationCheck check(config_dir, settings, groups, index);
  check.CheckBeforeAreas();
  return check.CheckAreasWithoutWriting();
}

}  // namespace korvelin
