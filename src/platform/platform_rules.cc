// The active rule set and the lookup in its opening table.
#include "platform/platform_rules.h"

#include <cstdlib>

namespace korvelin {

namespace {
const PlatformRules* active_rules = nullptr;
}  // namespace

// The program sets its build's rules before anything else runs; tests set the
// rules they check. Running without rules is a fault of the caller.
const PlatformRules& ActiveRules() {
  if (active_rules == nullptr) std::abort();
  return *active_rules;
}

void SetActiveRules(const PlatformRules& rules) { active_rules = &rules; }

int OpenFailureCode(const PlatformRules& rules, HostFault fault, OpenMode mode) {
  return rules.open_codes[static_cast<int>(fault)][static_cast<int>(mode)];
}

}  // namespace korvelin
