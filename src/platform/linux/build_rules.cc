// The Linux build: korvelix follows the Linux rules.
#include "platform/platform_rules.h"

namespace korvelin {

const PlatformRules& BuildRules() { return LinuxRules(); }

}  // namespace korvelin
