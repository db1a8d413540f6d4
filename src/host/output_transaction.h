// The run's outputs as one transaction, in the way rsync's receiver and
// git's lockfile replace a file, on handles rather than names:
//   - The output directory is opened once; every operation of the
//     transaction is relative to that handle, and none trusts a name twice.
//   - Each file the run writes is a temporary created once in that
//     directory (O_EXCL, mode 0600) under the prefix and a random part, and
//     its handle is kept for the whole run: every later open of the file by
//     the run (to append, to read it back, to truncate it) is a second
//     handle on it, never an open of a name. A file deleted in the run is
//     removed only at the commit.
//   - The commit gives each temporary the permission bits (without setuid,
//     setgid and sticky) and, where this process may, the owner and group
//     of the regular file it replaces (the defaults, 0666 less the umask,
//     for a new file or one that replaces anything else), syncs it, keeps
//     each file it replaces as a second link (temporary + ".old"), writes
//     and syncs its journal (output_journal.h), and renames: the group
//     files, then the index file (ECHOAREA.CTL) last, then the removals, so
//     that the index names only files that exist whole at every moment.
//     Before each rename and after, the entry must still be the temporary
//     the run created (device and inode); a temporary found gone or
//     replaced fails the run.
//   - Before the commit the change set reads the transaction's outputs
//     (changes/pending_outputs.h): their names from its own records, each
//     one's new bytes through the held handle from offset 0 (the run's
//     positions untouched), and the file in place through the directory's
//     handle, never following a symbolic link: a link, a directory or a
//     pipe in place is no file there. An output it leaves in place is
//     neither renamed nor kept as a second link, and its temporary goes:
//     its inode, modification time, owner and mode stay. A commit with
//     nothing to rename or remove writes no journal and syncs nothing: it
//     only removes the temporaries.
//   - A rollback undoes every step of a failed commit, newest first, and
//     removes what the run created; a step it cannot undo is reported, and
//     the next run's start repairs what it left (the journal, the leftovers).
//   - Termination signals while the transaction is open end the run through
//     one path: rollback, then the signal's own end (128 + its number). From
//     the start of the commit they are held; a run whose files are in place
//     ends as it would have, and says that the signal came too late to stop
//     it. A crash or SIGKILL at any step of the commit leaves whole files,
//     and the next run completes the commit from its journal.
// Every call goes to the file system that was active when it began (the
// fault-injecting one in tests), so its faults reach the lock, the start
// (recovery, leftovers) and the commit too.
#pragma once

#include <string>
#include <vector>

#include "changes/pending_outputs.h"
#include "host/host_file_system.h"

namespace korvelin {

// The names a transaction works with, and which signals end it.
struct TransactionNames {
  std::string prefix;      // of every temporary, second link and the journal
  std::string lock_file;   // the lock file's entry in the directory
  std::string index_file;  // the file renamed after every other one (upper case)
  bool interrupt_ends_run = false;  // SIGINT is a termination signal
};

// The step of the transaction that failed.
enum class TransactionStep {
  kNone,
  kOpenDirectory,   // the output directory could not be opened
  kLockFile,        // the lock file could not be opened, created or made 0600
  kLockNotRegular,  // the lock file is no regular file (type)
  kLockHeld,        // another run holds the lock (holder)
  kLock,            // the lock could not be taken otherwise
  kRecovery,        // an interrupted commit could not be completed
  kMode,            // a temporary's permission bits or owner could not be set
  kSync,            // a temporary or the directory did not reach the disk
  kKeep,            // a file to be replaced or removed could not be kept for the rollback
  kJournal,         // the journal could not be written
  kRename,          // a rename of the commit was refused
  kReplaced,        // a temporary was gone or not the file the run created
};

// A file the rollback could not put back: what it holds now.
struct RollbackLeft {
  std::string file;     // the file's host path
  bool new_text;        // true: the new file is in its place; false: it is missing
  std::string kept_as;  // the entry that keeps the earlier file, empty for none
};

struct TransactionFailure {
  TransactionStep step = TransactionStep::kNone;
  HostFault fault = HostFault::kNone;
  std::string file;  // the host path of the file the step failed on
  HostFileType type = HostFileType::kOther;  // kLockNotRegular: what the lock file is
  long holder = 0;                          // kLockHeld: its process where known, else 0
  std::vector<RollbackLeft> left;           // what a rollback could not undo
};

// The commit's outcome: its failure (step kNone for none) and a
// termination signal that came while the renames ran (0 for none).
struct CommitResult {
  TransactionFailure failure;
  int late_signal = 0;
};

// Opens directory and takes its lock; completes a commit a killed run left
// in its journal; removes every other entry that begins with the prefix (a
// killed run's temporaries, never followed); then starts the transaction
// over the active file system and makes it the active one. A failure
// leaves no transaction open.
TransactionFailure BeginOutputTransaction(const HostFileName& directory, const TransactionNames& names);
// Whether a transaction is open.
bool OutputTransactionOpen();
// Puts every output in place and closes the transaction; on a failure,
// rolls back first. Nothing when no transaction is open.
CommitResult CommitOutputTransaction();
// A refusal met while the change set reads the outputs: on opening the
// file in place (else on reading or closing a file), and its host path.
struct OutputReadFault {
  bool opening = false;
  HostFault fault = HostFault::kNone;
  std::string file;
};
// What the caller does with one: raise the run's failure. It is not to
// return; where it does, the source reads as ended.
using OutputReadFailure = void (*)(const OutputReadFault& fault);
// The open transaction's outputs as the change set reads them, valid until
// the transaction closes; nullptr when none is open. Its names are final
// host paths (the output directory's path, "/", the entry); a name outside
// the output directory has no file in place and is never removed.
// LeaveInPlace and RemoveAtCommit take effect at the commit.
PendingOutputs* OutputTransactionOutputs(OutputReadFailure on_failure);
// Rolls back and closes an open transaction (the process ends without a commit).
void AbandonOutputTransaction();

}  // namespace korvelin
