// The check's order: KORVELIN.CFG first, since it names the other files;
// then what its values say of the outputs and the groups; then the Squish
// and the SqaFix configuration, each read as the run reads it.
#include "check/configuration_check.h"

#include <functional>
#include <optional>
#include <string>

#include "check/check_steps.h"
#include "textrt/channels.h"
#include "textrt/diagnostics.h"
#include "textrt/file_identity.h"
#include "textrt/paths.h"
#include "textrt/run_error.h"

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
      if (facts.kind == HostFileFacts::Kind::kDirectory) return "ist ein Verzeichnis";
      if (facts.kind == HostFileFacts::Kind::kRegular && !facts.may_read) return "keine Leseberechtigung";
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
  const int code = failure->code();
  if (failure->names_file() && failure->file().line > 0) {
    ReportCheckError(check, failure->file().name, failure->file().line, ErrorMeaning(code), code);
  } else if (keyword) {
    ReportSettingError(check, *keyword, name, RefusalText(name, code), code);
  } else {
    ReportCheckError(check, check.config_file, 0, RefusalText(name, code), code);
  }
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

// A group keyword given twice before the next GROUPSTART: the second value
// replaces the first, so a group the sysop meant is lost (55, as for two
// groups that write one file).
void ReportRepeatedGroupKeywords(CheckContext& check) {
  for (const ConfigurationLines::Repeat& repeat : check.lines.repeats) {
    const std::string first_line = std::to_string(repeat.first_line);
    ReportCheckError(check, check.config_file, repeat.line,
                     std::string(GroupKeywordName(repeat.keyword)) + " steht in dieser Gruppe schon in Zeile " +
                         first_line + ": fehlt ein GROUPSTART? Der Wert ersetzte den aus Zeile " + first_line +
                         ", eine Gruppe ginge verloren",
                     kFileAlreadyOpen);
  }
}

void RunCheck(CheckContext& check, const Text& config_dir) {
  Settings& settings = check.settings;
  if (!ReadReported(check, std::nullopt, Text(check.config_file), [&] {
        ReadConfiguration(config_dir, settings, check.groups, &check.lines, check.findings);
      })) {
    return;
  }
  ReportRepeatedGroupKeywords(check);
  CheckOutputSettings(check);
  CheckGroups(check);
  CheckOutputsReplaceable(check);
  if (ConfiguredFile(check, kSquishCfgKeyword, settings.SquishCfg)) {
    check.index_read = ReadReported(check, kSquishCfgKeyword, settings.SquishCfg,
                                    [&] { LoadAreaPathIndex(settings.SquishCfg, check.index, check.findings); });
  }
  if (check.out_of_memory) return;
  if (ConfiguredFile(check, kSqaFixCfgKeyword, settings.SqaFixCfg)) {
    ReadReported(check, kSqaFixCfgKeyword, settings.SqaFixCfg, [&] { CheckSqaFixAreas(check); });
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

int CheckConfiguration(const Text& config_dir, Settings& settings, GroupTable& groups, AreaPathIndex& index) {
  CheckContext check{settings, groups, index, std::string(JoinPath(config_dir, "KORVELIN.CFG").view())};
  check.findings = ProgramFindings();
  RunCheck(check, config_dir);
  if (check.findings != nullptr) check.findings->CloseTopics();
  if (check.areas_unchecked > 0) {
    ReportNote(std::to_string(check.areas_unchecked) +
               (check.areas_unchecked == 1 ? " Bereich" : " Bereiche") +
               " nicht gegen die Squish-Konfiguration geprueft: sie ist nicht gelesen");
  }
  return check.first_error;
}

}  // namespace korvelin
