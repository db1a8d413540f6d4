// The lookup in a rule set's opening table.
#include "platform/platform_rules.h"

namespace korvelin {

int OpenFailureCode(const PlatformRules& rules, HostFault fault, OpenMode mode) {
  return rules.files.open_codes[static_cast<int>(fault)][static_cast<int>(mode)];
}

}  // namespace korvelin
