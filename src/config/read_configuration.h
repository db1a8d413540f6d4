// ReadConfiguration: KORVELIN.CFG from the configuration directory into
// Settings and GroupTable.
#pragma once

#include <string_view>
#include <vector>

#include "config/settings.h"
#include "textrt/findings/diagnostics.h"
#include "textrt/text/text.h"

namespace korvelin {

// The settings' keywords, in the order of ConfigurationLines::setting.
enum SettingKeyword {
  kEchoCtlPathKeyword,
  kUseIncludeKeyword,
  kUseMsgAreaKeyword,
  kSqaFixCfgKeyword,
  kSquishCfgKeyword,
};
// A group's keywords, in the order of ConfigurationLines::Group::field.
enum GroupKeyword { kLetterKeyword, kAcsKeyword, kStyleKeyword, kOriginKeyword, kMsgDivisionKeyword };
inline constexpr int kSettingKeywords = 5;
inline constexpr int kGroupKeywords = 5;

// A keyword's name as the file spells it ("SQUISHCFG", "GROUPLETTER").
std::string_view SettingKeywordName(SettingKeyword keyword);
std::string_view GroupKeywordName(GroupKeyword keyword);

// Where KORVELIN.CFG set each value: line numbers from 1, 0 where no line did.
struct ConfigurationLines {
  struct Group {
    int start = 0;  // its GROUPSTART line
    int field[kGroupKeywords] = {};
  };
  // A group keyword given a second time in one group: its later line
  // replaced the value of its earlier one.
  struct Repeat {
    int group;  // the row of GroupTable
    GroupKeyword keyword;
    int first_line;
    int line;
  };
  int setting[kSettingKeywords] = {};
  std::vector<Group> groups;  // one per row of GroupTable that a GROUPSTART began
  std::vector<Repeat> repeats;  // in line order
};

// Reads config_dir + "\KORVELIN.CFG" on channel 1, then gives the names the
// form the build's rules take (ResolveSettingsNames). The open comes first;
// any failure is a RunError passed on to the trap. Given a sink, it reports
// what a line says otherwise than it seems to (a line without a keyword, a
// keyword and a tab, a keyword not at the start of its line, a ";" remark
// inside a value, a group value before the first GROUPSTART, bytes that are
// no UTF-8); lines, when given, receives where each value was set.
void ReadConfiguration(const Text& config_dir, Settings& settings, GroupTable& groups,
                       ConfigurationLines* lines = nullptr, FindingSink* findings = nullptr);

}  // namespace korvelin
