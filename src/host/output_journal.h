// The commit's journal, as a database keeps one: before the first rename of
// a commit, a small file in the output directory lists every rename and
// removal the commit is to make, so that the next run can complete a
// commit a crash or SIGKILL cut short (roll forward) before it does
// anything else. Records are NUL-separated fields:
//   "R" temporary final device inode   the temporary (that file) goes in place of final
//   "D" final keep                     final is removed (its entry moved to keep)
// after a header "KORVELIX-JOURNAL 1". Every name is one component; the
// temporaries and keep begin with the transaction's prefix.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/host_file_system.h"

namespace korvelin {

struct JournalRecord {
  bool rename = true;  // "R"; else "D"
  std::string from;    // R: the temporary; D: the final file
  std::string to;      // R: the final file; D: the entry that keeps it until the commit ends
  std::uint64_t device = 0;  // R: the temporary's
  std::uint64_t inode = 0;
};

std::string FormatJournal(const std::vector<JournalRecord>& records);
// The records of bytes; none where any field or name is not as written by
// FormatJournal for a temporary prefix.
std::optional<std::vector<JournalRecord>> ParseJournal(std::string_view bytes, const std::string& prefix);

// What completing an interrupted commit met: kNone when there was none or
// it is complete; else the fault and the entry it failed on.
struct RecoveryResult {
  HostFault fault = HostFault::kNone;
  std::string entry;
};

// Completes the commit that journal (an entry of directory) describes. A
// journal is read only when it is a regular file of this process's user
// that others may not write, opened without following a link; any other
// is a leftover, removed with the temporaries. A rename whose temporary is
// gone and whose final file is not that temporary was undone by a
// rollback: then no removal is made either, and the files stay as they are.
RecoveryResult CompleteInterruptedCommit(HostFileSystem& file_system, int directory, const std::string& prefix,
                                         const std::string& journal);

}  // namespace korvelin
