// The groups of KORVELIN.CFG: a letter names one control file in ECHOCTLPATH
// and no other, and the fields the blocks take are read by the area compiler
// as written.
#include <map>
#include <string>

#include "areas/area_block_limits.h"
#include "areas/area_run.h"
#include "areas/area_run_paths.h"
#include "check/check_steps.h"
#include "textrt/run_error.h"
#include "textrt/channels.h"

namespace korvelin {

namespace {

// The area compiler's longest Include line, its line end not counted.
constexpr std::size_t kCompilerIncludeLineBytes = 254;

// One name in ECHOCTLPATH: not empty, no "." or "..", no separator. So a
// letter never names a path outside that directory.
bool IsPlainName(std::string_view letter) {
  return !letter.empty() && letter != "." && letter != ".." && letter.find_first_of("/\\") == std::string_view::npos;
}

// A letter that is no plain name, or one whose file another group or the run
// itself writes too: an error. Gives whether the letter names a file of its own.
bool CheckLetter(CheckContext& check, int row, std::map<std::string, int>& letter_lines) {
  const Text& letter = check.groups[row].Letter;
  const ConfigurationLines::Group& lines = check.lines.groups[row];
  const int line = lines.field[kLetterKeyword];
  if (line == 0) {
    ReportCheckError(check, check.config_file, lines.start, "Gruppe ohne GROUPLETTER: ihre Datei hiesse \".CTL\"",
                     kBadFileName);
    return false;
  }
  if (!IsPlainName(letter.view())) {
    ReportCheckError(check, check.config_file, line,
                     "GROUPLETTER " + Quoted(letter.view()) + " ist kein einfacher Name in ECHOCTLPATH", kBadFileName);
    return false;
  }
  const Text file_name = UCase(Concat(letter, ".CTL"));
  for (const char* output : {kEchoAreaName, kNoGroupName}) {
    if (!Equal(file_name, UCase(Text(output)))) continue;
    ReportCheckError(check, check.config_file, line,
                     "GROUPLETTER " + Quoted(letter.view()) + ": die Gruppendatei waere " + output +
                         ", die der Lauf selbst schreibt",
                     kFileAlreadyOpen);
    return false;
  }
  const auto [first, fresh] = letter_lines.emplace(std::string(file_name.view()), line);
  if (!fresh) {
    ReportCheckError(check, check.config_file, line,
                     "GROUPLETTER " + Quoted(letter.view()) + " steht schon in Zeile " + std::to_string(first->second) +
                         ": zwei Gruppen schrieben eine Datei " + std::string(file_name.view()),
                     kFileAlreadyOpen);
    return false;
  }
  if (HasLowerCase(letter.view())) {
    ReportCheckWarning(check.config_file, line,
                       "GROUPLETTER " + Quoted(letter.view()) +
                           " mit Kleinbuchstaben: Buchstaben werden genau verglichen, die Gruppen der "
                           "SqaFix-Konfiguration gross geschrieben, so erhaelt die Gruppe keinen Bereich");
  }
  return true;
}

// The group's own file among the run's outputs, and its Include line as the
// area compiler reads it.
void CheckGroupFile(CheckContext& check, int row) {
  const Text& letter = check.groups[row].Letter;
  const int line = check.lines.groups[row].field[kLetterKeyword];
  try {
    check.outputs.push_back({std::string(FileReference(GroupControlFileName(check.settings, letter)).view()),
                             std::string(UCase(Concat(letter, ".CTL")).view())});
    if (!IsIncludeMode(check.settings)) return;
    const std::size_t include_bytes = static_cast<std::size_t>(Len(IncludeLine(check.settings, letter)));
    if (letter.view().find_first_of(" \t") != std::string_view::npos) {
      ReportCheckWarning(check.config_file, line,
                         "Leerzeichen oder Tabulator in GROUPLETTER " + Quoted(letter.view()) +
                             ": der Bereichscompiler liest von der Include-Zeile nur das erste Wort");
    }
    if (include_bytes > kCompilerIncludeLineBytes) {
      ReportCheckWarning(check.config_file, line,
                         "die Include-Zeile der Gruppe " + Quoted(letter.view()) + " ist " +
                             std::to_string(include_bytes) + " Bytes lang: der Bereichscompiler liest nur " +
                             std::to_string(kCompilerIncludeLineBytes));
    }
  } catch (const RunError& failure) {
    ReportCheckError(check, check.config_file, line,
                     "GROUPLETTER " + Quoted(letter.view()) + ": " + std::string(ErrorMeaning(failure.code())), failure.code());
  }
}

// A field the compiler takes half-filled when it is empty, and the block
// fields it would not read as written.
void CheckGroupFields(const CheckContext& check, int row) {
  const GroupEntry& group = check.groups[row];
  const ConfigurationLines::Group& lines = check.lines.groups[row];
  struct Field {
    GroupKeyword keyword;
    const Text& value;
    const char* block_field;  // the block line it fills, or none
  };
  const Field fields[] = {
      {kMsgDivisionKeyword, group.MsgDivision, nullptr},
      {kAcsKeyword, group.Acs, "ACS"},
      {kStyleKeyword, group.Style, "STYLE"},
      {kOriginKeyword, group.Origin, "ORIGIN"},
  };
  for (const Field& field : fields) {
    if (Len(field.value) == 0) {
      ReportCheckWarning(check.config_file, lines.start,
                         "Gruppe " + Quoted(group.Letter.view()) + " ohne " +
                             std::string(GroupKeywordName(field.keyword)) +
                             ": der Bereichscompiler nimmt die Anweisung halb gefuellt an");
    } else if (field.block_field != nullptr) {
      // A ";" in the value the reader has reported already.
      ReportBlockValueFindings(check.config_file, lines.field[field.keyword], field.block_field, field.value.view(),
                               true);
    }
  }
}

}  // namespace

void CheckGroups(CheckContext& check) {
  if (check.lines.groups.empty()) {
    ReportCheckError(check, check.config_file, 0, "keine Gruppe (GROUPSTART fehlt): die Gruppendatei hiesse \".CTL\"",
                     kBadFileName);
    return;
  }
  std::map<std::string, int> letter_lines;
  for (int row = 0; row <= check.groups.High(); ++row) {
    if (CheckLetter(check, row, letter_lines) && check.outputs_known) CheckGroupFile(check, row);
    CheckGroupFields(check, row);
  }
}

bool HasLowerCase(std::string_view letter) {
  for (const char c : letter) {
    if (c >= 'a' && c <= 'z') return true;
  }
  return false;
}

}  // namespace korvelin
