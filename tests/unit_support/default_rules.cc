// The unit tests run under the DOS build's rules unless a test sets others:
// the run time's operations read the active rules, and most tests check the
// behaviour every build shares.
#include "platform/platform_rules.h"

namespace {

const bool kDosRulesActive = [] {
  korvelin::SetActiveRules(korvelin::DosRules());
  return true;
}();

}  // namespace
