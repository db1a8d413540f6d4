/*
 * Holds back a run's output files until the whole run can be judged, then replaces the last run's
 * files together. BeginRunOutputs locks the directory, remembers the file system in place and
 * opens the transaction; ReviewRunOutputs compares both sides and either abandons the transaction
 * or leaves it for CommitRunOutputs. Without a lock file in the rules no transaction is begun
 * here, and the review returns an empty text when none is open.
 */
#include "textrt/run_outputs.h"

#include <memory>
#include <optional>
#include <string>

#include "changes/change_set.h"
#include "changes/unified_diff.h"
#include "host/output_lock.h"
#include "host/output_transaction.h"
#include "platform/platform_rules.h"
#include "textrt/channels.h"
#include "textrt/console.h"
#include "textrt/diagnostics.h"
#include "textrt/file_names.h"
#include "textrt/paths.h"
#include "textrt/process.h"
#include "textrt/run_error.h"
#include "textrt/transaction_outputs.h"

namespace korvelin {

namespace {

// The file system beneath the open transaction: where the last run's files lie.
HostFileSystem* files_in_place = nullptr;

void WriteDiff(const ChangeSet& changes, PendingOutputs& outputs, bool colour) {
  for (const FileChangeEntry& file : changes.files) {
    if (file.kind == FileChange::kUnchanged) continue;
    // A side that cannot be opened stays nullopt, which keeps a missing file distinct from an
    // empty one.
    std::optional<std::string> old_text;
    std::optional<std::string> new_text;
    if (std::unique_ptr<ByteSource> source = outputs.OpenInPlace(file.name)) old_text = ReadAll(*source);
    if (std::unique_ptr<ByteSource> source = outputs.OpenNew(file.name)) new_text = ReadAll(*source);
    WritePlainText(UnifiedDiff(file.name, old_text, new_text, colour));
  }
}

}  // namespace

void BeginRunOutputs(const Text& directory) {
  const PlatformRules& rules = ActiveRules();
  if (rules.output_lock_file == nullptr) return;
  HostFileName lock_file = CompleteFileName(JoinPath(directory, rules.output_lock_file), NameUse::kOpen).host;
  HostLockResult lock = LockOutputDirectory(lock_file);
  if (lock.held_by_other) {
    ReportFinding(FindingKind::kError, lock.directory, 0,
                  "ein anderer Lauf schreibt gerade in dieses Verzeichnis; nichts geschrieben");
    EndProgram(ProgramEnd::kOutputsHeld);
  }
  if (lock.fault != HostFault::kNone) Raise(OpenFailureCode(rules, lock.fault, OpenMode::kOutput));
  // Dropping the last component turns the lock file's name into its directory, which the
  // transaction takes.
  lock_file.components.pop_back();
  // Must be read before the transaction begins, so that it names the file system beneath it.
  files_in_place = &ActiveFileSystem();
  BeginOutputTransaction(lock_file, rules.output_temporary_prefix);
}

std::string ReviewRunOutputs(const std::vector<Text>& outputs, const Text& echo_area, const OutputReview& review) {
  if (!OutputTransactionOpen()) return {};
  TransactionOutputs pending(*files_in_place, outputs);
  const std::string echo_area_path = FileReference(echo_area).bytes();
  const ChangeSet changes = CompareOutputs(pending, echo_area_path);
  const GuardVerdict verdict = GuardRemovals(changes, review.limit);
  // Showing the diff comes before the refusal: such a run only notes the verdict, ignores force,
  // and leaves the last run's files as they are.
  if (review.show_diff) {
    WriteDiff(changes, pending, review.colour);
    // What the run would meet, said without counting as a finding.
    if (verdict.refused) ReportNote(verdict.finding);
    AbandonOutputTransaction();
    return ChangeSummaryText(changes);
  }
  if (verdict.refused && !review.force) {
    ReportFinding(FindingKind::kError, echo_area_path, 0, verdict.finding);
    // EndProgram does not come back here, so the pending files are given up first.
    AbandonOutputTransaction();
    EndProgram(ProgramEnd::kRemovalRefused);
  }
  // Reached when the guard agrees or force overrides it; nothing is in place until
  // CommitRunOutputs.
  PassToCommit(changes, pending);
  return ChangeSummaryText(changes);
}

void CommitRunOutputs() {
  HostFault fault = CommitOutputTransaction();
  if (fault != HostFault::kNone) Raise(TransferFailureCode(fault));
}

}  // namespace korvelin
