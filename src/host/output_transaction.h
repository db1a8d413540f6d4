// The run's outputs as one transaction, in the way rsync and git replace a
// file: every file the run writes is written under a temporary name beside
// it, and only a commit puts them in place, by rename, in the order the run
// first wrote them (the group files, then ECHOAREA.CTL, written last). Until
// then the files of the last run stay as they are; a rollback removes the
// temporaries and puts back whatever a failed commit had replaced.
//   - A temporary is named prefix + the file's name + "." + the process id,
//     in the file's own directory (the same file system, so the rename is
//     at once). A file the commit replaces or removes is kept meanwhile as a
//     second link named prefix + name + "." + pid + ".old".
//   - Reading back, deleting and locating a file the run wrote reach its
//     temporary; a file deleted in the run is removed only at the commit.
//   - Data and directory entries reach the disk before the run counts as
//     done: each temporary is synced before the renames, the directory
//     before ECHOAREA.CTL is renamed and after.
//   - SIGTERM and SIGHUP while the transaction is open are taken at its next
//     call: it rolls back and the process ends with 128 + the signal.
// Every call goes to the file system that was active when it began (the
// fault-injecting one in tests), so its faults reach the commit too.
#pragma once

#include <string>
#include <string_view>

#include "host/host_file_system.h"

namespace korvelin {

// Starts the transaction over the active file system and makes it the
// active one. directory: where the outputs lie; entries there that begin
// with prefix, left by a run that was killed, are removed first (the caller
// holds the directory's lock, so no other run owns them).
void BeginOutputTransaction(const HostFileName& directory, std::string_view prefix);
// Whether a transaction is open.
bool OutputTransactionOpen();
// Puts every output in place and closes the transaction; on a fault, rolls
// back first and returns the fault. kNone when no transaction is open.
HostFault CommitOutputTransaction();
// Rolls back and closes an open transaction (the process ends without a commit).
void AbandonOutputTransaction();

}  // namespace korvelin
