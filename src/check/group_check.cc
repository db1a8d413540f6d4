// The groups of KORVELIN.CFG: a letter names one control file in ECHOCTLPATH
// and no other, and the fields the blocks take are read by the area compiler
// as written.
#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "areas/area_block_limits.h"
#include "areas/area_run.h"
#include "areas/area_run_paths.h"
#include "check/check_steps.h"
#include "host/ascii_case.h"
#include "textrt/channels/channels.h"
#include "textrt/names/name_components.h"
#include "textrt/text/run_error.h"
#include "textrt/text/translation.h"

namespace korvelin {

namespace {

// One name in ECHOCTLPATH: not empty, no "." or "..", no separator. So a
// letter never names a path outside that directory.
bool IsPlainName(std::string_view letter) {
  return !letter.empty() && letter != "." && letter != ".." &&
         letter.find_first_of(kNameSeparators) == std::string_view::npos;
}

// A letter that is no plain name, or one whose file another group or the run
// itself writes too: an error. Gives whether the letter names a file of its own.
bool CheckLetter(CheckContext& check, int row, std::map<std::string, int>& letter_lines) {
  const Text& letter = check.groups[row].Letter;
  const ConfigurationLines::Group& lines = check.lines.groups[row];
  const int line = lines.field[kLetterKeyword];
  if (line == 0) {
    ReportCheckError(check, check.config_file, lines.start,
                     Translated("Gruppe ohne GROUPLETTER: ihre Datei hiesse \".CTL\""), kBadFileName);
    return false;
  }
  if (!IsPlainName(letter.view())) {
    ReportCheckError(
        check, check.config_file, line,
        FillIn(Translated("GROUPLETTER {1} ist kein einfacher Name in ECHOCTLPATH"), {Quoted(letter.view())}),
        kBadFileName);
    return false;
  }
  const Text file_name(GroupFileShownName(letter));
  for (const char* output : {kEchoAreaName, kNoGroupName}) {
    if (!Equal(file_name, UCase(Text(output)))) continue;
    ReportCheckError(check, check.config_file, line,
                     FillIn(Translated("GROUPLETTER {1}: die Gruppendatei waere {2}, die der Lauf selbst schreibt"),
                            {Quoted(letter.view()), output}),
                     kFileAlreadyOpen);
    return false;
  }
  const auto [first, fresh] = letter_lines.emplace(std::string(file_name.view()), line);
  if (!fresh) {
    ReportCheckError(
        check, check.config_file, line,
        FillIn(Translated("GROUPLETTER {1} steht schon in Zeile {2}: zwei Gruppen schrieben eine Datei {3}"),
               {Quoted(letter.view()), std::to_string(first->second), file_name.view()}),
        kFileAlreadyOpen);
    return false;
  }
  // A letter with one of a-z matches no group text, which the run compares
  // upper-cased.
  if (HasAsciiLower(letter.view())) {
    ReportCheckWarning(check.config_file, line,
                       FillIn(Translated("GROUPLETTER {1} mit Kleinbuchstaben: Buchstaben werden genau verglichen, "
                                         "die Gruppen der SqaFix-Konfiguration gross geschrieben, so erhaelt die "
                                         "Gruppe keinen Bereich"),
                              {Quoted(letter.view())}));
  }
  return true;
}

// The group's own file among the run's outputs, and its Include line as the
// area compiler reads it.
void CheckGroupFile(CheckContext& check, int row) {
  const Text& letter = check.groups[row].Letter;
  const int line = check.lines.groups[row].field[kLetterKeyword];
  try {
    check.outputs.push_back(
        {std::string(FileReference(GroupControlFileName(check.settings, letter)).view()), GroupFileShownName(letter)});
    if (!IsIncludeMode(check.settings)) return;
    const std::size_t include_bytes = static_cast<std::size_t>(Len(IncludeLine(check.settings, letter)));
    if (letter.view().find_first_of(" \t") != std::string_view::npos) {
      ReportCheckWarning(check.config_file, line,
                         FillIn(Translated("Leerzeichen oder Tabulator in GROUPLETTER {1}: der Bereichscompiler "
                                           "liest von der Include-Zeile nur das erste Wort"),
                                {Quoted(letter.view())}));
    }
    const std::size_t path_bytes =
        static_cast<std::size_t>(Len(FileReference(LowerCaseGroupFileName(check.settings, letter))));
    if (path_bytes > kCompilerIncludePathBytes) {
      ReportCheckWarning(
          check.config_file, line,
          FillIn(Translated("der Pfad der Include-Zeile der Gruppe {1} ist {2} Bytes lang: ab {3} "
                            "Bytes oeffnet der Bereichscompiler (seine optimierte Fassung) die "
                            "Gruppendatei nicht oder uebersetzt keinen Bereich"),
                 {Quoted(letter.view()), std::to_string(path_bytes), std::to_string(kCompilerIncludePathBytes + 1)}));
    }
    if (include_bytes > kCompilerIncludeLineBytes) {
      ReportCheckWarning(
          check.config_file, line,
          FillIn(Translated("die Include-Zeile der Gruppe {1} ist {2} Bytes lang: der "
                            "Bereichscompiler liest nur {3}"),
                 {Quoted(letter.view()), std::to_string(include_bytes), std::to_string(kCompilerIncludeLineBytes)}));
    }
  } catch (const RunError& failure) {
    ReportCheckError(check, check.config_file, line,
                     "GROUPLETTER " + Quoted(letter.view()) + ": " + std::string(ErrorMeaning(failure.code())), failure.code());
  }
}

// The style words the compiler knows, compared without regard to case.
constexpr std::string_view kCompilerStyleWordList[] = {
    "Squish", "*.MSG",     "SDM",          "Pvt",      "Private", "Pub",   "Public",
    "ReadOnly", "HiBit",   "HighBit",      "Net",      "Matrix",  "Echo",  "EchoMail",
    "Conf",   "Conference", "Loc",         "Local",    "Anon",    "Anonymous", "NoNameKludge",
    "RealName", "Alias",   "Audit",        "Hidden",   "Attach",  "NoMailCheck",
};

bool SameLetters(std::string_view a, std::string_view b) {
  return a.size() == b.size() && Equal(UCase(Text(a)), UCase(Text(b)));
}

// The words of a value, as the compiler splits it: at blanks and tabs.
std::vector<std::string_view> WordsOf(std::string_view value) {
  std::vector<std::string_view> words;
  for (std::size_t at = 0; at < value.size();) {
    const std::size_t end = std::min(value.find_first_of(" \t", at), value.size());
    if (end > at) words.push_back(value.substr(at, end - at));
    at = end + 1;
  }
  return words;
}

// A network address as an origin begins with it (2:2476/100, 2476/100.1,
// 2:2476/100@fidonet), or "." for the compiler's own.
bool IsNetworkAddress(std::string_view word) {
  if (word == ".") return true;
  const std::string_view address = word.substr(0, word.find('@'));
  return !address.empty() && address.find_first_not_of("0123456789:/.") == std::string_view::npos &&
         address.find_first_of("0123456789") != std::string_view::npos;
}

// STYLE as the compiler reads it: its first 15 words, each one it knows.
void CheckStyleWords(const CheckContext& check, int line, std::string_view style) {
  const std::vector<std::string_view> words = WordsOf(BeforeCompilerRemark(style));
  for (std::size_t at = 0; at < words.size() && at < kCompilerStyleWords; ++at) {
    bool known = false;
    for (const std::string_view word : kCompilerStyleWordList) known = known || SameLetters(words[at], word);
    if (known) continue;
    ReportCheckWarning(check.config_file, line,
                       FillIn(Translated("GROUPSTYLE-Wort {1} kennt der Bereichscompiler nicht: er meldet es als "
                                         "unbekannte Anweisung und beachtet es nicht"),
                              {Quoted(words[at])}));
  }
  if (words.size() <= kCompilerStyleWords) return;
  std::string rest;
  for (std::size_t at = kCompilerStyleWords; at < words.size(); ++at) {
    if (!rest.empty()) rest += ' ';
    rest += words[at];
  }
  ReportCheckWarning(check.config_file, line,
                     FillIn(Translated("GROUPSTYLE hat {1} Woerter: der Bereichscompiler liest nur {2}, den Rest "
                                       "beachtet er nicht ({3})"),
                            {std::to_string(words.size()), std::to_string(kCompilerStyleWords), Quoted(rest)}));
}

void CheckOriginAddress(const CheckContext& check, int line, std::string_view origin) {
  const std::vector<std::string_view> words = WordsOf(BeforeCompilerRemark(origin));
  if (words.empty() || IsNetworkAddress(words.front())) return;
  ReportCheckWarning(check.config_file, line,
                     FillIn(Translated("GROUPORIGIN beginnt nicht mit einer Netzadresse ({1}): der "
                                       "Bereichscompiler warnt und fuellt die Adressfelder falsch"),
                            {Quoted(words.front())}));
}

// The division's name and its MsgDivisionBegin line.
void CheckDivision(const CheckContext& check, int line, std::string_view division) {
  const std::string_view name = DivisionName(division);
  if (name.find('.') != std::string_view::npos) {
    ReportCheckWarning(check.config_file, line,
                       FillIn(Translated("Divisionsname {1} mit Punkt: der Bereichscompiler meldet einen Fehler und "
                                         "benennt jede spaetere Division um"),
                              {Quoted(name)}));
  }
  if (name.size() >= kCompilerCrashDivisionBytes) {
    ReportCheckWarning(check.config_file, line,
                       FillIn(Translated("der Divisionsname ist {1} Bytes lang: ab {2} Bytes stuerzt der "
                                         "Bereichscompiler ab und uebersetzt keinen Bereich"),
                              {std::to_string(name.size()), std::to_string(kCompilerCrashDivisionBytes)}));
  }
  const std::size_t line_bytes = static_cast<std::size_t>(Len(DivisionBeginLine(Text(division))));
  if (line_bytes > kCompilerDivisionLineBytes) {
    ReportCheckWarning(check.config_file, line,
                       FillIn(Translated("die MsgDivisionBegin-Zeile ist {1} Bytes lang: der Bereichscompiler liest "
                                         "nur {2}, schneidet die Beschreibung ab und nimmt den Rest als neue "
                                         "Anweisung oder Bemerkung"),
                              {std::to_string(line_bytes), std::to_string(kCompilerDivisionLineBytes)}));
  }
}

// The warning on a field left empty, with what the compiler does with it:
// {1} the group, {2} the keyword.
const char* EmptyFieldPattern(GroupKeyword keyword) {
  switch (keyword) {
    case kAcsKeyword:
    case kStyleKeyword:
      return Translated("Gruppe {1} ohne {2}: der Bereichscompiler nimmt dafuer seine Vorgabe");
    case kMsgDivisionKeyword:
      return Translated(
          "Gruppe {1} ohne {2}: der Bereichscompiler gibt ihr einen leeren Divisionsnamen, ihre "
          "Bereiche heissen \".NAME\"");
    default:
      return Translated("Gruppe {1} ohne {2}: der Bereichscompiler nimmt die Anweisung halb gefuellt an");
  }
}

// A field the compiler takes otherwise when it is empty, and the fields it
// would not read as written.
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
    const int line = lines.field[field.keyword];
    if (Len(field.value) == 0) {
      ReportCheckWarning(
          check.config_file, lines.start,
          FillIn(EmptyFieldPattern(field.keyword), {Quoted(group.Letter.view()), GroupKeywordName(field.keyword)}));
      continue;
    }
    // A ";" the reader has reported as part of the value; the compiler
    // takes it as the start of a remark all the same.
    if (field.block_field != nullptr) {
      ReportBlockValueFindings(check.config_file, line, field.block_field, field.value.view());
    }
    if (field.keyword == kMsgDivisionKeyword) CheckDivision(check, line, field.value.view());
    if (field.keyword == kStyleKeyword) CheckStyleWords(check, line, field.value.view());
    if (field.keyword == kOriginKeyword) CheckOriginAddress(check, line, field.value.view());
  }
}

}  // namespace

void CheckGroups(CheckContext& check) {
  if (check.lines.groups.empty()) {
    ReportCheckError(check, check.config_file, 0,
                     Translated("keine Gruppe (GROUPSTART fehlt): die Gruppendatei hiesse \".CTL\""), kBadFileName);
    return;
  }
  std::map<std::string, int> letter_lines;
  for (int row = 0; row <= check.groups.High(); ++row) {
    if (CheckLetter(check, row, letter_lines) && check.outputs_known) CheckGroupFile(check, row);
    CheckGroupFields(check, row);
  }
}

std::string GroupFileShownName(const Text& letter) { return std::string(UCase(GroupFileEntryName(letter)).view()); }

std::string_view DivisionName(std::string_view division) {
  const std::size_t first = division.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const std::string_view rest = division.substr(first);
  return rest.substr(0, rest.find_first_of(" \t"));
}

}  // namespace korvelin
