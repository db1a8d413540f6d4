/*
 * Turns numbers drawn from the input into a rule set, an optional string space limit and an
 * optional host fault, and arms the shared file system with that fault. ConsumeRunChoices comes
 * first; its result goes to FuzzFileSystem, which drops the previous input's plan before setting
 * the new one.
 */
#include "support/run_choices.h"

#include <string>

#include "support/confined_file_system.h"
#include "support/fuzz_run_time.h"
#include "support/scratch_directory.h"

namespace korvelin::fuzzing {

namespace {

// Byte values below this turn an option on: rare in text, easy to reach.
constexpr unsigned kOptionBelow = 8;
constexpr int kMaxFaultAtCall = 64;
// The space a tight input may have left: enough for a few lines.
constexpr std::size_t kMaxTightSpace = 4096;

}  // namespace

// The order of the draws is part of the input format: changing it gives saved inputs another
// meaning. Exhausted input yields the lowest value of a range, so an empty input gets 0 bytes of
// space and a non-persistent fault 1 at call 1.
RunChoices ConsumeRunChoices(FuzzedDataProvider& input) {
  RunChoices choices;
  choices.rules = &RuleSetFor(input.ConsumeIntegral<unsigned char>());
  if (input.ConsumeIntegral<unsigned char>() < kOptionBelow) {
    choices.space_left = input.ConsumeIntegralInRange<std::size_t>(0, kMaxTightSpace);
  }
  if (input.ConsumeIntegral<unsigned char>() < kOptionBelow) {
    FaultPlan plan;
    plan.call = static_cast<testing::HostCall>(input.ConsumeIntegralInRange<int>(0, testing::kHostCallKinds - 1));
    plan.n = input.ConsumeIntegralInRange<int>(1, kMaxFaultAtCall);
    // Both ends can be drawn, hence the count less one; starting at 1 leaves fault value 0 out.
    plan.fault = static_cast<HostFault>(input.ConsumeIntegralInRange<int>(1, kHostFaultCount - 1));
    plan.persistent = input.ConsumeBool();
    choices.fault = plan;
  }
  if (!Tracing()) return choices;
  std::string trace = std::string("rules ") + choices.rules->name;
  if (choices.space_left) trace += ", string space left " + std::to_string(*choices.space_left);
  if (choices.fault) {
    trace += ", host call kind " + std::to_string(static_cast<int>(choices.fault->call)) + " number " +
             std::to_string(choices.fault->n) + (choices.fault->persistent ? " and on" : "") + " fails with fault " +
             std::to_string(static_cast<int>(choices.fault->fault));
  }
  Trace(trace);
  return choices;
}

HostFileSystem& FuzzFileSystem(const RunChoices& choices) {
  static ConfinedFileSystem confined(Scratch().host, PosixFileSystem());
  static testing::FaultInjectingFileSystem faults(confined);
  faults.Clear();
  if (const std::optional<FaultPlan>& plan = choices.fault) {
    faults.FailCall(plan->call, plan->n, plan->fault, plan->persistent);
  }
  return faults;
}

}  // namespace korvelin::fuzzing
