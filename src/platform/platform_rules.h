// Platform rules: everything the DOS build and the OS/2 build do differently,
// held as data. Each build links one rule set; the tests link both and check
// every table for both builds in one run. No code above this layer asks which
// build it is: it reads the rules.
#pragma once

#include "host/host_fault.h"

namespace korvelin {

enum class OpenMode { kInput = 0, kOutput = 1, kAppend = 2 };
inline constexpr int kOpenModeCount = 3;

struct PlatformRules {
  // "DOS" or "OS/2", for test names and messages.
  const char* name;
  // The RunError code of an open that the host refused, by fault and by mode.
  int open_codes[kHostFaultCount][kOpenModeCount];
  // OS/2 cuts an existing file's contents at OpenOutput itself; DOS no later
  // than the first write or the close.
  bool truncate_output_at_open;
  // OS/2 tries an OpenAppend refused with access denied once more, for writing only.
  bool retry_append_for_writing_only;
  // Exit status after a failure the trap did not receive: 255 on DOS, 65535 on
  // OS/2 (POSIX keeps 8 bits of it: the shell sees 255).
  int untrapped_exit_status;
  // The pause before the key wait of that report, in milliseconds.
  int untrapped_pause_ms;
  // CurrentDir upper-cases the directory (DOS) or keeps the host's case (OS/2).
  bool current_dir_upper_case;
};

// Sets one fault's row of the opening table: its code for each open mode.
constexpr void SetOpenCodes(PlatformRules& rules, HostFault fault, int input, int output, int append) {
  int* row = rules.open_codes[static_cast<int>(fault)];
  row[static_cast<int>(OpenMode::kInput)] = input;
  row[static_cast<int>(OpenMode::kOutput)] = output;
  row[static_cast<int>(OpenMode::kAppend)] = append;
}

// The two rule sets, each defined in its own library.
const PlatformRules& DosRules();
const PlatformRules& Os2Rules();

// The rule set this executable was linked with (build_rules.cc of its platform).
const PlatformRules& BuildRules();

// The rules the run time follows now: the build's rules in the program, either
// set in tests.
const PlatformRules& ActiveRules();
void SetActiveRules(const PlatformRules& rules);

// The code for an open the host refused with fault in mode.
int OpenFailureCode(const PlatformRules& rules, HostFault fault, OpenMode mode);

}  // namespace korvelin
