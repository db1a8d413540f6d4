// The names KORVELIN.CFG gives, as the run uses and shows them.
#pragma once

#include "config/settings.h"
#include "textrt/text/text.h"

namespace korvelin {

// EchoCtlPath, SquishCfg and SqaFixCfg written with the build's separators;
// in the Linux build a relative one is joined to config_dir, so that it
// names the same file whatever the working directory. The DOS and OS/2
// builds keep the values as read.
void ResolveSettingsNames(const Text& config_dir, Settings& settings);

}  // namespace korvelin
