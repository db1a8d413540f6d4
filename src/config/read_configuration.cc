// KORVELIN.CFG: keyword lines searched on an upper-cased copy, values cut from
// a fixed column of the line as read, groups begun by GROUPSTART.
#include "config/read_configuration.h"

#include "config/settings_names.h"
#include "textrt/channels.h"
#include "textrt/paths.h"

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

// Tested in this order on every line; every keyword found is applied.
const Keyword kKeywords[] = {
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

void ApplyLine(const Text& line, Settings& settings, GroupTable& groups, int& current_group) {
  Text upper = UCase(line);
  for (const Keyword& keyword : kKeywords) {
    if (InStr(upper, keyword.searched) == 0) continue;
    Text value = Treated(LTrim(RTrim(Mid(line, keyword.value_column, Len(line)))), keyword.treatment);
    if (keyword.setting != nullptr) {
      settings.*keyword.setting = value;
    } else if (current_group >= 0) {
      groups[current_group].*keyword.group_field = value;
    }
    // A GROUP... keyword before the first GROUPSTART has no row to go to and
    // is dropped without a word: the screen is the only place a message could
    // go, and the next screen clears it before anyone could read it.
  }
  if (InStr(upper, kGroupStart) > 0) {
    ++current_group;
    groups.GrowTo(current_group);
  }
}

}  // namespace

// settings and groups are expected as the run creates them: empty texts and
// a table of its one empty row.
void ReadConfiguration(const Text& config_dir, Settings& settings, GroupTable& groups) {
  OpenInput(JoinPath(config_dir, "KORVELIN.CFG"), kConfigChannel);
  int current_group = -1;
  do {
    // An empty file, or one that starts with Ctrl-Z, fails here with 62.
    Text line = ReadLine(kConfigChannel);
    if (Equal(Left(line, 1), ";")) continue;
    ApplyLine(line, settings, groups, current_group);
  } while (!AtEnd(kConfigChannel));
  CloseChannel(kConfigChannel);
  ResolveSettingsNames(config_dir, settings);
}

}  // namespace korvelin
