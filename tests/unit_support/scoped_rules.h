// Rules active for one scope: the rules active before are restored when it
// ends, however the test leaves it (a failed ASSERT returns early).
#pragma once

#include "platform/platform_rules.h"

namespace korvelin::testing {

class ScopedRules {
 public:
  explicit ScopedRules(const PlatformRules& rules) : before_(ActiveRules()) { SetActiveRules(rules); }
  ~ScopedRules() { SetActiveRules(before_); }
  ScopedRules(const ScopedRules&) = delete;
  ScopedRules& operator=(const ScopedRules&) = delete;

 private:
  const PlatformRules& before_;
};

}  // namespace korvelin::testing
