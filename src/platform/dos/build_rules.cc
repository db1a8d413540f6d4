// The DOS build: korvelin follows the DOS rules.
#include "platform/platform_rules.h"

namespace korvelin {

const PlatformRules& BuildRules() { return DosRules(); }

}  // namespace korvelin
