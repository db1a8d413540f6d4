// KORVELIN.CFG: keyword lines searched on an upper-cased copy, values cut from
// a fixed column of the line as read, groups begun by GROUPSTART.
#include "config/read_configuration.h"

#include <string>
#include <string_view>

#include "config/settings_names.h"
#include "textrt/channels/channels.h"
#include "textrt/channels/root_trust.h"
#include "textrt/findings/diagnostics.h"
#include "textrt/findings/text_findings.h"
#include "textrt/names/paths.h"
#include "textrt/text/translation.h"

namespace korvelin {

namespace {

constexpr int kConfigChannel = 1;

enum class Treatment {
  kNone,
  kDropOneTrailingSeparator,
  kUpperCase,
};

// One valued keyword. The searched text keeps its trailing blank, so a keyword
// followed by a tab or standing at the end of a line is not recognised. The
// value column is the name's length plus one, counted from column 1 of the
// line wherever the keyword stands: an indented keyword cuts into its own tail.
// Exactly one of setting and group_field names the target.
struct Keyword {
  const char* searched;
  int value_column;
  Treatment treatment;
  Text Settings::*setting;
  Text GroupEntry::*group_field;
};
constexpr int kKeywordCount = kSettingKeywords + kGroupKeywords;

// Tested in this order on every line; every keyword found is applied.
// The settings first, in SettingKeyword order; then the group fields, in
// GroupKeyword order.
const Keyword kKeywords[kKeywordCount] = {
    {"ECHOCTLPATH ", 12, Treatment::kDropOneTrailingSeparator, &Settings::EchoCtlPath, nullptr},
    {"USEINCLUDE ", 11, Treatment::kUpperCase, &Settings::UseInclude, nullptr},
    {"USEMSGAREA ", 11, Treatment::kUpperCase, &Settings::UseMsgArea, nullptr},
    {"SQAFIXCFG ", 10, Treatment::kNone, &Settings::SqaFixCfg, nullptr},
    {"SQUISHCFG ", 10, Treatment::kNone, &Settings::SquishCfg, nullptr},
    {"GROUPLETTER ", 12, Treatment::kNone, nullptr, &GroupEntry::Letter},
    {"GROUPACS ", 9, Treatment::kNone, nullptr, &GroupEntry::Acs},
    {"GROUPSTYLE ", 11, Treatment::kNone, nullptr, &GroupEntry::Style},
    {"GROUPORIGIN ", 12, Treatment::kNone, nullptr, &GroupEntry::Origin},
    {"GROUPMSGDIVISION ", 17, Treatment::kNone, nullptr, &GroupEntry::MsgDivision},
};

// Tested after the valued keywords, so a GROUP... value on the same line still
// goes to the group before it. No trailing blank: found inside longer words too.
const char kGroupStart[] = "GROUPSTART";

Text Treated(const Text& value, Treatment treatment) {
  switch (treatment) {
    case Treatment::kDropOneTrailingSeparator:
      return WithoutTrailingSeparator(value);
    case Treatment::kUpperCase:
      return UCase(value);
    case Treatment::kNone:
      break;
  }
  return value;
}

// The keyword's name without its trailing blank.
std::string_view NameOf(const Keyword& keyword) {
  std::string_view searched = keyword.searched;
  return searched.substr(0, searched.size() - 1);
}

// What one reading of the file knows besides the records it fills.
struct Reading {
  int current_group = -1;
  int line_number = 0;
  ConfigurationLines* lines = nullptr;
  FindingSink* findings = nullptr;
  std::string where;
};

// The first word of a line, blanks and tabs around it.
std::string_view FirstWordOf(std::string_view line) {
  const std::size_t first = line.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return line.substr(first, line.find_first_of(" \t", first) - first);
}

void Warn(const Reading& reading, const std::string& text) {
  reading.findings->Report(FindingKind::kWarning, reading.where, reading.line_number, text);
}

// A keyword followed by a tab or standing at the end of the line, or a line
// that holds no keyword at all: the line changes nothing, however much it
// looks like a setting.
void ReportUnreadLine(const Reading& reading, const Text& line, const Text& upper, bool keyword_found) {
  bool keyword_reported = false;
  for (const Keyword& keyword : kKeywords) {
    if (InStr(upper, keyword.searched) > 0) continue;
    const std::string name(NameOf(keyword));
    const bool at_end = upper.view().ends_with(name);
    if (!at_end && upper.view().find(name + '\t') == std::string_view::npos) continue;
    Warn(reading, FillIn(at_end ? Translated("{1} am Zeilenende: das Schluesselwort gilt nur mit einem Leerzeichen "
                                             "danach, die Angabe wird nicht gelesen")
                                : Translated("Tabulator nach {1}: das Schluesselwort gilt nur mit einem Leerzeichen "
                                             "danach, die Angabe wird nicht gelesen"),
                         {name}));
    keyword_reported = true;
  }
  if (keyword_found || keyword_reported) return;
  const std::string_view word = FirstWordOf(line.view());
  if (word.empty()) return;
  Warn(reading, FillIn(Translated("kein Schluesselwort in der Zeile ({1}): sie wird nicht gelesen"), {Quoted(word)}));
}

// position: where the keyword begins in the line, from 1. A keyword behind
// blanks, a byte-order mark or other text still takes its value from its
// fixed column, so the value is cut from the wrong place.
void ReportValue(const Reading& reading, const Keyword& keyword, std::string_view line, int position,
                 const Text& value) {
  if (position > 1) {
    const bool remark = line.substr(0, static_cast<std::size_t>(position - 1)).find(';') != std::string_view::npos;
    const char* pattern =
        remark ? Translated(
                     "{1} steht nicht am Zeilenanfang (Spalte {2}): der Wert wird ab Spalte {3} der Zeile "
                     "gelesen und lautet \"{4}\"; eine Bemerkung gilt nur mit \";\" in Spalte 1")
               : Translated(
                     "{1} steht nicht am Zeilenanfang (Spalte {2}): der Wert wird ab Spalte {3} der Zeile "
                     "gelesen und lautet \"{4}\"");
    Warn(reading, FillIn(pattern, {NameOf(keyword), std::to_string(position), std::to_string(keyword.value_column),
                                   value.view()}));
  }
  if (value.view().find(';') != std::string_view::npos) {
    Warn(reading, FillIn(Translated("\";\" im Wert von {1}: eine Bemerkung gehoert hier zum Wert, er lautet {2}"),
                         {NameOf(keyword), Quoted(value.view())}));
  }
  if (keyword.group_field != nullptr && reading.current_group < 0) {
    Warn(reading,
         FillIn(Translated("{1} vor dem ersten GROUPSTART: der Wert gilt fuer keine Gruppe"), {NameOf(keyword)}));
  }
}

// A group keyword given again before the next GROUPSTART is kept as a
// repeat: the later value replaces the earlier.
void RecordLine(Reading& reading, int keyword_number) {
  if (reading.lines == nullptr) return;
  if (keyword_number < kSettingKeywords) {
    reading.lines->setting[keyword_number] = reading.line_number;
  } else if (reading.current_group >= 0) {
    const int field = keyword_number - kSettingKeywords;
    int& line = reading.lines->groups[reading.current_group].field[field];
    if (line != 0) {
      reading.lines->repeats.push_back({reading.current_group, static_cast<GroupKeyword>(field), line,
                                        reading.line_number});
    }
    line = reading.line_number;
  }
}

void ApplyLine(const Text& line, Settings& settings, GroupTable& groups, Reading& reading) {
  Text upper = UCase(line);
  bool keyword_found = false;
  for (int number = 0; number < kKeywordCount; ++number) {
    const Keyword& keyword = kKeywords[number];
    const int position = InStr(upper, keyword.searched);
    if (position == 0) continue;
    keyword_found = true;
    Text value = Treated(LTrim(RTrim(Mid(line, keyword.value_column, Len(line)))), keyword.treatment);
    if (reading.findings != nullptr) ReportValue(reading, keyword, line.view(), position, value);
    RecordLine(reading, number);
    if (keyword.setting != nullptr) {
      settings.*keyword.setting = value;
    } else if (reading.current_group >= 0) {
      groups[reading.current_group].*keyword.group_field = value;
    }
    // A GROUP... keyword before the first GROUPSTART has no row to go to and
    // is dropped: the screen is the only place the DOS and OS/2 builds could
    // say so, and the next screen clears it before anyone could read it.
  }
  const bool group_start = InStr(upper, kGroupStart) > 0;
  if (reading.findings != nullptr) {
    ReportTextFindings(*reading.findings, reading.where, reading.line_number, line.view());
    ReportUnreadLine(reading, line, upper, keyword_found || group_start);
  }
  if (group_start) {
    ++reading.current_group;
    groups.GrowTo(reading.current_group);
    if (reading.lines != nullptr) {
      reading.lines->groups.resize(static_cast<std::size_t>(reading.current_group) + 1);
      reading.lines->groups.back().start = reading.line_number;
    }
  }
}

}  // namespace

// settings and groups are expected as the run creates them: empty texts and
// a table of its one empty row.
void ReadConfiguration(const Text& config_dir, Settings& settings, GroupTable& groups, ConfigurationLines* lines,
                       FindingSink* findings) {
  const Text name = JoinPath(config_dir, "KORVELIN.CFG");
  OpenInput(name, kConfigChannel);
  RefuseUntrustedForRoot(name, kConfigChannel);
  Reading reading;
  reading.lines = lines;
  reading.findings = findings;
  if (findings != nullptr) reading.where = std::string(name.view());
  do {
    // An empty file, or one that starts with Ctrl-Z, fails here with 62.
    Text line = ReadLine(kConfigChannel);
    ++reading.line_number;
    if (Equal(Left(line, 1), ";")) continue;
    ApplyLine(line, settings, groups, reading);
  } while (!AtEnd(kConfigChannel));
  CloseChannel(kConfigChannel);
  ResolveSettingsNames(config_dir, settings);
}

std::string_view SettingKeywordName(SettingKeyword keyword) { return NameOf(kKeywords[keyword]); }
std::string_view GroupKeywordName(GroupKeyword keyword) { return NameOf(kKeywords[kSettingKeywords + keyword]); }

}  // namespace korvelin
