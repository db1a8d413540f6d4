// The configuration check of the Linux build: the run's own readers run over
// KORVELIN.CFG, the Squish and the SqaFix configuration without writing a
// file, every finding reported to the diagnostics sink.
#pragma once

#include "areas/area_path_index.h"
#include "config/settings.h"
#include "textrt/text.h"

namespace korvelin {

// Reads the three configurations with the program's readers, writes nothing,
// reports every finding; gives the code of the first error, 0 when there is
// none. A reader's failure (a file not found, an empty file) is a finding
// too, and the check goes on with the next file; an error the run would not
// fail on gets the code of its kind (52 an empty name, 64 a group letter
// that is no plain name, 55 one file named twice or a group keyword given
// twice in one group, 5 a mode word that is none of its words, 76 an
// ECHOCTLPATH that is no directory, 75 one the run may not write or search
// or an output it could not replace). settings, groups and
// index are expected empty, as the run creates them, and are left filled as
// far as the files could be read: a run without an error goes on with them.
int CheckConfiguration(const Text& config_dir, Settings& settings, GroupTable& groups, AreaPathIndex& index);

}  // namespace korvelin
