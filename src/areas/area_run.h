// The area run: group control files, NoGroup.LOG, area blocks, ECHOAREA.CTL.
#pragma once

#include <string_view>

#include "areas/area_path_index.h"
#include "config/settings.h"
#include "textrt/text/text.h"

namespace korvelin {

// One parsed area line of the SqaFix configuration.
struct EchoAreaEntry {
  Text Tag;
  Text Group;
  Text Description;
};

// The line that opens a group's division: "MsgDivisionBegin " and the text.
Text DivisionBeginLine(const Text& division);
class SqaFixLineObserver;
// Creates every group control file, assigns the SqaFix areas in one pass
// (PassSqaFixAreas, observer seeing every line), writes NoGroup.LOG and
// closes every division. Gives the number of areas listed in NoGroup.LOG,
// for the run's summary.
int RunAreaAssignment(const Settings& settings, GroupTable& groups, const AreaPathIndex& index,
                      SqaFixLineObserver* observer = nullptr);
// Whether UseMsgArea names the areas by tag ("TAG") rather than by number.
bool NamesAreasByTag(const Settings& settings);
// The area name a tag gives where areas are named by tag: GER.TALK gives GER_TALK.
Text TagAreaName(const Text& tag);
// Shows the progress screen for one assignment and appends the area's block to
// the row's group control file.
void WriteAreaBlock(const Settings& settings, const GroupEntry& row, const EchoAreaEntry& area, const Text& path);
// Whether UseInclude selects include mode ("YES" or "JA"); otherwise merge mode.
bool IsIncludeMode(const Settings& settings);
// The Include line ECHOAREA.CTL names a group's file with in include mode.
Text IncludeLine(const Settings& settings, const Text& letter);
// Writes ECHOAREA.CTL in include or merge mode.
void AssembleEchoAreaCtl(const Settings& settings, const GroupTable& groups);

}  // namespace korvelin
