// The run's outputs as a whole: where the build's rules commit them whole
// under a lock (OutputCommit::kWholeUnderLock: Linux), the files a run writes
// in its output directory replace those of the last run only when the whole
// run has succeeded, and one run at a time writes there
// (host/output_transaction.h). Under the DOS and OS/2 rules (kInPlace) the
// three operations do nothing: every file is written in place and what was
// written stays, as those programs did.
#pragma once

#include <string>

#include "changes/removal_guard.h"
#include "textrt/text/text.h"

namespace korvelin {

// Takes the output directory's lock, completes a commit a killed run left
// and starts writing every output under a temporary name. A lock another
// run holds ends the program at once with a finding that names the
// directory and, where known, the process holding it
// (ProgramEnd::kOutputsHeld). Any other failure of the start is reported
// with the file and the step that failed, and raises the code OpenOutput
// would raise for a file there.
// index_file: the file (upper case) the commit puts in place after every
// other one, since it names them.
void BeginRunOutputs(const Text& directory, const char* index_file);
// What the run does with its outputs once they are written.
struct OutputReview {
  bool show_diff = false;  // --diff: the diff on standard output, nothing put in place
  bool colour = false;     // the diff in git's colours
  bool force = false;      // --force: the guard lets the run go ahead
  RemovalLimit limit;      // --max-remove
};

// Where the outputs are replaced whole: compares them, once, with the files
// in place (every file the run wrote or deleted, as the transaction records
// them; echo_area names ECHOAREA.CTL among them), each file in place read
// without following a symbolic link. With show_diff, writes the diff of
// every changed file to standard output and abandons the outputs;
// otherwise a run the guard refuses ends with its finding
// (ProgramEnd::kRemovalRefused) and the last run's files, and the commit
// is told what to leave and what to remove: an output whose bytes equal
// the file in place stays untouched. A refused read raises its code on the
// file. Gives the summary's account of the changes; empty where the rules
// replace nothing.
std::string ReviewRunOutputs(const Text& echo_area, const OutputReview& review);
// Puts the run's outputs in place. A refusal is reported with the file and
// the step, and with every file a rollback could not put back, and raises
// its code; the files of the last run stay. A termination signal that came
// while the files were put in place is reported as too late to stop the run.
void CommitRunOutputs();

}  // namespace korvelin
