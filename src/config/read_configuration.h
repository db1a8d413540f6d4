// ReadConfiguration: KORVELIN.CFG from the configuration directory into
// Settings and GroupTable.
#pragma once

#include "config/settings.h"
#include "textrt/text.h"

namespace korvelin {

// Reads config_dir + "\KORVELIN.CFG" on channel 1, then gives the names the
// form the build's rules take (ResolveSettingsNames). The open comes first;
// any failure is a RunError passed on to the trap.
void ReadConfiguration(const Text& config_dir, Settings& settings, GroupTable& groups);

}  // namespace korvelin
