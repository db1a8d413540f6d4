// The area run: group control files, NoGroup.LOG, area blocks, ECHOAREA.CTL.
#pragma once

#include "areas/area_path_index.h"
#include "config/settings.h"
#include "textrt/text.h"

namespace korvelin {

// One parsed area line of the SqaFix configuration.
struct EchoAreaEntry {
  Text Tag;
  Text Group;
  Text Description;
};

// Creates every group control file, assigns the SqaFix areas, writes
// NoGroup.LOG and closes every division. Gives the number of areas listed in
// NoGroup.LOG, for the run's summary.
int RunAreaAssignment(const Settings& settings, GroupTable& groups, const AreaPathIndex& index);
// Shows the progress screen for one assignment and appends the area's block to
// the row's group control file.
void WriteAreaBlock(const Settings& settings, const GroupEntry& row, const EchoAreaEntry& area, const Text& path);
// Writes ECHOAREA.CTL in include or merge mode.
void AssembleEchoAreaCtl(const Settings& settings, const GroupTable& groups);

}  // namespace korvelin
