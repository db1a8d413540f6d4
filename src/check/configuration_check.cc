// The check's order: KORVELIN.CFG first, since it names the other files;
// then what its values say of the outputs and the groups; then the Squish
// configuration, read as the run reads it; last the SqaFix configuration,
// in the area pass itself.
#include "check/configuration_check.h"

#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "areas/sqafix_area_pass.h"
#include "check/check_steps.h"
#include "textrt/channels/channels.h"
#include "textrt/findings/diagnostics.h"
#include "textrt/names/file_identity.h"
#include "textrt/names/paths.h"
#include "textrt/text/run_error.h"
#include "textrt/text/translation.h"

namespace korvelin {

namespace {

// Every configuration is read on channel 1.
constexpr int kReaderChannel = 1;

// Why the host refused to read the named file, where it says: "ist ein
// Verzeichnis", "keine Leseberechtigung"; otherwise the code's meaning.
std::string RefusalText(const Text& name, int code) {
  if (code == kPathFileAccessError) {
    try {
      const HostFileFacts facts = ExamineHostPath(std::string(FileReference(name).view()));
      if (facts.kind == HostFileFacts::Kind::kDirectory) return Translated("ist ein Verzeichnis");
      if (facts.kind == HostFileFacts::Kind::kRegular && !facts.may_read) return Translated("keine Leseberechtigung");
    } catch (const RunError&) {
    }
  }
  return ErrorMeaning(code);
}

// Runs a reader of the file name, which keyword named (none: KORVELIN.CFG);
// its channel is closed again on a failure, so that the next reader finds it
// free. The failure is reported on the line of the file it happened in, or
// on the KORVELIN.CFG line that named the file. True when it read to the end.
// After 14 the check ends, as the memory the index holds stays taken; the
// host's allocator running out under a finding's own text is not caught
// here but, like every such end, by the trap (14).
void ReportReaderFailure(CheckContext& check, std::optional<SettingKeyword> keyword, const Text& name,
                         const RunError& failure) {
  const int code = failure.code();
  if (failure.names_file() && failure.file().line > 0) {
    ReportCheckError(check, failure.file().name, failure.file().line, ErrorMeaning(code), code);
  } else if (keyword) {
    ReportSettingError(check, *keyword, name, RefusalText(name, code), code);
  } else {
    ReportCheckError(check, check.config_file, 0, RefusalText(name, code), code);
  }
  if (code == kOutOfStringSpace) check.out_of_memory = true;
}

bool ReadReported(CheckContext& check, std::optional<SettingKeyword> keyword, const Text& name,
                  const std::function<void()>& read) {
  std::optional<RunError> failure;
  try {
    read();
    return true;
  } catch (const RunError& error) {
    failure = error;
  }
  CloseChannel(kReaderChannel);
  if (failure->reported()) {
    // The reader said what failed itself (a KORVELIN.CFG a root run refuses).
    if (check.first_error == 0) check.first_error = failure->code();
    return false;
  }
  ReportReaderFailure(check, keyword, name, *failure);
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
                     FillIn(Translated("{1} fehlt oder ist leer: keine Datei zu lesen"), {SettingKeywordName(keyword)}),
                     kBadFileNameOrNumber);
    return false;
  }
  return !ReportNamedOutput(check, keyword, value);
}

// A group keyword given twice before the next GROUPSTART: the second value
// replaces the first, so a group the sysop meant is lost (55, as for two
// groups that write one file).
void ReportRepeatedGroupKeywords(CheckContext& check) {
  for (const ConfigurationLines::Repeat& repeat : check.lines.repeats) {
    const std::string first_line = std::to_string(repeat.first_line);
    ReportCheckError(check, check.config_file, repeat.line,
                     FillIn(Translated("{1} steht in dieser Gruppe schon in Zeile {2}: fehlt ein GROUPSTART? Der "
                                       "Wert ersetzte den aus Zeile {2}, eine Gruppe ginge verloren"),
                            {GroupKeywordName(repeat.keyword), first_line}),
                     kFileAlreadyOpen);
  }
}

// What the check says once the areas are through: the topics that collapsed,
// and the areas no Squish configuration could be checked against.
void FinishCheck(CheckContext& check) {
  if (check.findings != nullptr) check.findings->CloseTopics();
  if (check.areas_unchecked > 0) {
    const unsigned long unchecked = static_cast<unsigned long>(check.areas_unchecked);
    ReportNote(
        FillIn(TranslatedCount("{1} Bereich nicht gegen die Squish-Konfiguration geprueft: sie ist nicht gelesen",
                               "{1} Bereiche nicht gegen die Squish-Konfiguration geprueft: sie ist nicht "
                               "gelesen",
                               unchecked),
               {std::to_string(unchecked)}));
  }
}

}  // namespace

std::string KeywordAndPath(SettingKeyword keyword, const Text& value) {
  return std::string(SettingKeywordName(keyword)) + " " + std::string(value.view());
}

void ReportCheckError(CheckContext& check, std::string_view where, int line, std::string_view text, int code) {
  if (check.first_error == 0) check.first_error = code;
  ReportFinding(FindingKind::kError, where, line, text, code);
}

void ReportCheckWarning(std::string_view where, int line, const std::string& text, FindingTopic topic) {
  ReportFinding(FindingKind::kWarning, where, line, text, topic);
}

void ReportSettingError(CheckContext& check, SettingKeyword keyword, const Text& value, std::string_view text,
                        int code) {
  ReportCheckError(check, check.config_file, check.lines.setting[keyword],
                   KeywordAndPath(keyword, value) + ": " + std::string(text), code);
}

ConfigurationCheck::ConfigurationCheck(const Text& config_dir, Settings& settings, GroupTable& groups,
                                       AreaPathIndex& index)
    : check_(std::make_unique<CheckContext>(CheckContext{
          settings, groups, index, std::string(JoinPath(config_dir, "KORVELIN.CFG").view())})),
      config_dir_(config_dir) {
  check_->findings = ProgramFindings();
}

ConfigurationCheck::~ConfigurationCheck() = default;

int ConfigurationCheck::CheckBeforeAreas() {
  CheckContext& check = *check_;
  Settings& settings = check.settings;
  if (!ReadReported(check, std::nullopt, Text(check.config_file), [&] {
        ReadConfiguration(config_dir_, settings, check.groups, &check.lines, check.findings);
      })) {
    return check.first_error;
  }
  ReportRepeatedGroupKeywords(check);
  CheckOutputSettings(check);
  CheckGroups(check);
  CheckOutputsReplaceable(check);
  if (ConfiguredFile(check, kSquishCfgKeyword, settings.SquishCfg)) {
    check.index_read = ReadReported(check, kSquishCfgKeyword, settings.SquishCfg, [&] {
      LoadAreaPathIndex(settings.SquishCfg, check.index, check.findings, &check.squish_path_lines);
    });
  }
  if (check.out_of_memory) return check.first_error;
  areas_readable_ = ConfiguredFile(check, kSqaFixCfgKeyword, settings.SqaFixCfg);
  return check.first_error;
}

int ConfigurationCheck::CheckAreasWithoutWriting() {
  CheckContext& check = *check_;
  if (areas_readable_) {
    ReadReported(check, kSqaFixCfgKeyword, check.settings.SqaFixCfg, [&] {
      SqaFixAreaCheck areas(check);
      PassSqaFixAreas(check.settings, check.groups, check.index, AreaWriting::kPlaceOnly, &areas);
      areas.Finish();
    });
  }
  FinishCheck(check);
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
    ReportReaderFailure(check, kSqaFixCfgKeyword, check.settings.SqaFixCfg, failure);
    FinishCheck(check);
    RaiseReported(check.first_error);
  }
  areas.Finish();
  FinishCheck(check);
  if (check.first_error != 0) RaiseReported(check.first_error);
  return result;
}

int CheckConfiguration(const Text& config_dir, Settings& settings, GroupTable& groups, AreaPathIndex& index) {
  ConfigurationCheck check(config_dir, settings, groups, index);
  check.CheckBeforeAreas();
  return check.CheckAreasWithoutWriting();
}

}  // namespace korvelin
