// The OS/2 build's rules as data: the opening table of the OS/2 run time,
// keyed by DosOpen's return codes, the return code OS/2 gives for each host
// fault, the opening codes derived from the two, and the OS/2 differences:
// OpenOutput cuts at the open, OpenAppend tries once more for writing only,
// the untrapped failure ends with 65535 after a half-second pause.
#include "platform/platform_rules.h"

namespace korvelin {

namespace {

// DosOpen return codes of OS/2 1.x (bseerr.h).
constexpr int kErrorFileNotFound = 2;
constexpr int kErrorPathNotFound = 3;
constexpr int kErrorTooManyOpenFiles = 4;
constexpr int kErrorAccessDenied = 5;
constexpr int kErrorWriteProtect = 19;
constexpr int kErrorNotReady = 21;
constexpr int kErrorCrc = 23;
constexpr int kErrorGenFailure = 31;
constexpr int kErrorSharingViolation = 32;
constexpr int kErrorLockViolation = 33;
constexpr int kErrorCannotMake = 82;
constexpr int kErrorOpenFailed = 110;
constexpr int kErrorDiskFull = 112;
constexpr int kAnyOther = -1;

// One row of the opening table: up to two return codes and the code per mode.
struct Os2OpenRow {
  int return_codes[2];
  int input;
  int output;
  int append;
};

constexpr Os2OpenRow kOs2OpenTable[] = {
    //                                                OpenInput OpenOutput OpenAppend
    {{kErrorFileNotFound, 0},                            53,       53,        53},
    {{kErrorPathNotFound, 0},                            76,       76,        76},
    {{kErrorTooManyOpenFiles, 0},                        67,       67,        67},
    {{kErrorAccessDenied, 0},                            75,       75,        75},  // append after one more try
    {{kErrorWriteProtect, 0},                            75,       70,        70},
    {{kErrorNotReady, 0},                                75,       71,        71},
    {{kErrorSharingViolation, kErrorLockViolation},      70,       67,        75},
    {{kErrorOpenFailed, 0},                              53,       67,        75},
    {{kAnyOther, 0},                                     75,       67,        75},
};

// The return code OS/2 gives where the host reports each fault.
struct FaultReturnCode {
  HostFault fault;
  int return_code;
};

constexpr FaultReturnCode kOs2ReturnCodes[] = {
    {HostFault::kNotFound, kErrorFileNotFound},
    {HostFault::kPathNotFound, kErrorPathNotFound},
    {HostFault::kTooManyOpen, kErrorTooManyOpenFiles},
    {HostFault::kAccessDenied, kErrorAccessDenied},
    {HostFault::kHeldByOther, kErrorSharingViolation},
    {HostFault::kWriteProtected, kErrorWriteProtect},
    {HostFault::kNotReady, kErrorNotReady},
    {HostFault::kMediaError, kErrorCrc},
    {HostFault::kDeviceFault, kErrorGenFailure},
    {HostFault::kNoDirEntry, kErrorCannotMake},
    {HostFault::kDiskFull, kErrorDiskFull},
    {HostFault::kOther, kErrorOpenFailed},  // DosOpen's generic refusal
};

constexpr const Os2OpenRow& RowFor(int return_code) {
  for (const Os2OpenRow& row : kOs2OpenTable) {
    if (row.return_codes[0] == return_code || (row.return_codes[1] != 0 && row.return_codes[1] == return_code)) {
      return row;
    }
  }
  return kOs2OpenTable[sizeof kOs2OpenTable / sizeof kOs2OpenTable[0] - 1];  // any other
}

constexpr PlatformRules MakeOs2Rules() {
  PlatformRules rules{};
  rules.name = "OS/2";
  for (const FaultReturnCode& entry : kOs2ReturnCodes) {
    const Os2OpenRow& row = RowFor(entry.return_code);
    SetOpenCodes(rules, entry.fault, row.input, row.output, row.append);
  }
  rules.files.truncate_output_at_open = true;
  rules.files.retry_append_for_writing_only = true;
  rules.process.untrapped_exit_status = 65535;
  rules.process.untrapped_pause_ms = 500;
  rules.process.current_dir_form = CurrentDirForm::kDosHostCase;
  SetDosTextConventions(rules);
  return rules;
}

constexpr bool EveryFaultHasAReturnCode() {
  for (int fault = 1; fault < kHostFaultCount; ++fault) {
    bool found = false;
    for (const FaultReturnCode& entry : kOs2ReturnCodes) found = found || static_cast<int>(entry.fault) == fault;
    if (!found) return false;
  }
  return true;
}
static_assert(EveryFaultHasAReturnCode(), "every host fault needs an OS/2 return code");

constexpr PlatformRules kOs2Rules = MakeOs2Rules();

}  // namespace

const PlatformRules& Os2Rules() { return kOs2Rules; }

}  // namespace korvelin
