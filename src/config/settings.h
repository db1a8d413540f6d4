// Settings and GroupTable: what KORVELIN.CFG says, filled once by
// ReadConfiguration and read by the area run.
#pragma once

#include <cstdint>

#include "textrt/text/growable_table.h"
#include "textrt/text/text.h"

namespace korvelin {

// The names as read; in the Linux build as ResolveSettingsNames makes them
// (settings_names.h): "/" only, a relative one below KORVELIN.CFG's directory.
struct Settings {
  Text EchoCtlPath;  // output directory, trimmed, one trailing backslash removed
  Text UseInclude;   // upper-cased; "YES" or "JA" selects include mode
  Text UseMsgArea;   // upper-cased; "TAG" names areas by tag
  Text SqaFixCfg;    // path of the SqaFix configuration, as written
  Text SquishCfg;    // path of the Squish configuration, as written
};

// The keywords whose values name the two configurations the area run reads,
// so that a failure on one of them says which keyword named it.
inline constexpr char kSquishCfgKeywordName[] = "SQUISHCFG";
inline constexpr char kSqaFixCfgKeywordName[] = "SQAFIXCFG";

struct GroupEntry {
  Text Letter;
  Text Acs;
  Text Style;
  Text Origin;
  Text MsgDivision;
  // Areas this row took in this run. Wider than the 16 bits it once had, so
  // that a row of more than 32767 areas keeps numbering them 32768, 32769 ...
  std::int32_t AreaCount = 0;
};

inline constexpr int kGroupEntryTextFields = 5;
using GroupTable = GrowableTable<GroupEntry, kGroupEntryTextFields>;

}  // namespace korvelin
