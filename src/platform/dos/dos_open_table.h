// The DOS run time's opening table, row by row, keyed by what the host
// reports. The DOS build follows it; the Linux build takes it too, since its
// rows name the host's faults themselves and the codes are the same in every
// build.
#pragma once

#include "platform/platform_rules.h"

namespace korvelin {

// One row of the opening table: a situation and its code per open mode.
struct DosOpenRow {
  HostFault situation;
  int input;
  int output;
  int append;
};

// Cells the table marks "not applicable" (a read never creates, a read open of
// a write-protected disk succeeds; a missing file is created by an open that
// writes) hold the code of "any other refusal" should the host still report them.
constexpr DosOpenRow kDosOpenTable[] = {
    //                            OpenInput OpenOutput OpenAppend
    {HostFault::kNotFound,           53,       67,        75},  // file does not exist (output/append create it)
    {HostFault::kPathNotFound,       76,       76,        76},  // directory of the path does not exist
    {HostFault::kTooManyOpen,        67,       67,        67},  // too many open files in the process
    {HostFault::kHeldByOther,        70,       70,        70},  // another process holds the file
    {HostFault::kAccessDenied,       75,       75,        75},  // refused otherwise (read-only, a directory),
                                                                //   or a missing file not creatable for another reason
    {HostFault::kNoDirEntry,         53,       67,        67},  // missing file, directory has no free entry
    {HostFault::kWriteProtected,     53,       70,        70},  // the disk is write-protected
    {HostFault::kNotReady,           71,       71,        71},  // the drive is not ready
    {HostFault::kMediaError,         72,       72,        72},  // the disk cannot be read
    {HostFault::kDeviceFault,        57,       57,        57},  // another hardware failure
    {HostFault::kDiskFull,           53,       67,        75},  // (DOS has no such row: any other refusal)
    {HostFault::kOther,              53,       67,        75},  // any other refusal
};

constexpr bool EveryFaultHasARow() {
  for (int fault = 1; fault < kHostFaultCount; ++fault) {
    bool found = false;
    for (const DosOpenRow& row : kDosOpenTable) found = found || static_cast<int>(row.situation) == fault;
    if (!found) return false;
  }
  return true;
}
static_assert(EveryFaultHasARow(), "every host fault needs a row of the DOS opening table");

// Fills the opening codes of rules from the table.
constexpr void SetDosOpenCodes(PlatformRules& rules) {
  for (const DosOpenRow& row : kDosOpenTable) SetOpenCodes(rules, row.situation, row.input, row.output, row.append);
}

}  // namespace korvelin
