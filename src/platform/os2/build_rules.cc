// The OS/2 build: korvelip follows the OS/2 rules.
#include "platform/platform_rules.h"

namespace korvelin {

const PlatformRules& BuildRules() { return Os2Rules(); }

}  // namespace korvelin
