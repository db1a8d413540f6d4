// What a fuzz input chooses besides the file it holds, taken from its last
// bytes as FuzzedDataProvider takes numbers: the rule set, and on rarer byte
// values a tight string space and a host fault at call N of one kind. A plain
// text file is a valid input too: its last bytes choose.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <optional>

#include "host/host_file_system.h"
#include "platform/platform_rules.h"
#include "support/fault_injecting_file_system.h"

namespace korvelin::fuzzing {

struct FaultPlan {
  testing::HostCall call;
  int n;  // from 1
  HostFault fault;
  bool persistent;
};

struct RunChoices {
  const PlatformRules* rules = nullptr;
  // Bytes of string space left for the input; the default size when empty.
  std::optional<std::size_t> space_left;
  std::optional<FaultPlan> fault;
};

// Takes the choices from the end of the input.
RunChoices ConsumeRunChoices(FuzzedDataProvider& input);

// The file system the file targets run on: the POSIX one under the
// confinement check to the scratch directory, under the fault injection,
// armed with the input's plan (none when it has none).
HostFileSystem& FuzzFileSystem(const RunChoices& choices);

}  // namespace korvelin::fuzzing
