/*
 * Carries a run's outputs through begin, review and commit, in that order, on top of a transaction
 * whose state the host layer holds. The transaction hands its failures back as values; here they
 * become German findings on a file and then a raised code. Two outcomes end the program instead of
 * raising: a lock held by another run and a removal the guard refuses. The review's comparison
 * feeds the guard, the diff, the commit and the summary, so all four speak of the same changes.
 */
#include "textrt/process/run_outputs.h"

#include <memory>
#include <optional>
#include <string>

#include "changes/change_set.h"
#include "changes/unified_diff.h"
#include "host/host_process.h"
#include "host/output_transaction.h"
#include "platform/platform_rules.h"
#include "textrt/channels/channels.h"
#include "textrt/findings/diagnostics.h"
#include "textrt/names/file_names.h"
#include "textrt/names/paths.h"
#include "textrt/process/process.h"
#include "textrt/screen/console.h"
#include "textrt/text/run_error.h"
#include "textrt/text/translation.h"

namespace korvelin {

namespace {

// A refusal met while the change set reads the outputs, raised as an open
// or a read of an input file raises it.
void RaiseReadFault(const OutputReadFault& fault) {
  // The same host fault can mean different codes: a failed open is judged by the build's rules for
  // input files, a failed read as a transfer.
  const int code =
      fault.opening ? OpenFailureCode(ActiveRules(), fault.fault, OpenMode::kInput) : TransferFailureCode(fault.fault);
  RaiseOnFile(code, FailedFile{fault.file});
}

// A side that yields no source stays without a value, which UnifiedDiff can tell from a file that
// exists but is empty.
void WriteDiff(const ChangeSet& changes, PendingOutputs& outputs, bool colour) {
  for (const FileChangeEntry& file : changes.files) {
    if (file.kind == FileChange::kUnchanged) continue;
    std::optional<std::string> old_text;
    std::optional<std::string> new_text;
    if (std::unique_ptr<ByteSource> source = outputs.OpenInPlace(file.name)) old_text = ReadAll(*source);
    if (std::unique_ptr<ByteSource> source = outputs.OpenNew(file.name)) new_text = ReadAll(*source);
    WritePlainText(UnifiedDiff(file.name, old_text, new_text, colour));
  }
}

const char* WhatTheLockFileIs(HostFileType type) {
  switch (type) {
    case HostFileType::kSymlink:
      return Translated("die Sperrdatei ist ein symbolischer Verweis");
    case HostFileType::kDirectory:
      return Translated("die Sperrdatei ist ein Verzeichnis");
    case HostFileType::kFifo:
      return Translated("die Sperrdatei ist eine benannte Pipe");
    default:
      return Translated("die Sperrdatei ist keine gewoehnliche Datei");
  }
}

// What failed, as the finding says it before the code's meaning.
std::string WhatFailed(const TransactionFailure& failure) {
  // A step without a text of its own gives an empty one, and the finding would then begin with the
  // colon; BeginRunOutputs therefore deals with kNone and kLockHeld before it gets here.
  switch (failure.step) {
    case TransactionStep::kOpenDirectory:
      return Translated("Ausgabeverzeichnis nicht zu oeffnen");
    case TransactionStep::kLockFile:
      return Translated("Sperrdatei nicht zu oeffnen oder anzulegen");
    case TransactionStep::kLockNotRegular:
      return WhatTheLockFileIs(failure.type);
    case TransactionStep::kLock:
      return Translated("Sperre nicht zu setzen");
    case TransactionStep::kRecovery:
      return Translated("unterbrochener Abschluss eines frueheren Laufs nicht zu vollenden");
    case TransactionStep::kMode:
      return Translated("Rechte der neuen Datei nicht zu setzen");
    case TransactionStep::kSync:
      return Translated("nicht auf den Datentraeger zu bringen");
    case TransactionStep::kKeep:
      return Translated("bisherige Datei nicht fuer die Ruecknahme aufzubewahren");
    case TransactionStep::kJournal:
      return Translated("Journal des Abschlusses nicht zu schreiben");
    case TransactionStep::kRename:
      return Translated("nicht an ihren Platz zu bringen");
    case TransactionStep::kReplaced:
      return Translated("temporaere Datei verschwunden oder von anderer Seite ersetzt");
    default:
      return "";
  }
}

// Reports failure with code, and what a rollback left, and raises code.
[[noreturn]] void RaiseFailure(const TransactionFailure& failure, int code) {
  // The cause comes first and carries the code; each file the rollback left follows as a finding
  // of its own without one. All of them must be out before the raise at the end, which does not
  // return.
  ReportFinding(FindingKind::kError, failure.file, 0, WhatFailed(failure) + ": " + ErrorMeaning(code), code);
  for (const RollbackLeft& left : failure.left) {
    const char* text = nullptr;
    // Two facts choose the text: whether the old file survives under another name, and whether the
    // new one is in place. With kept_as empty the text has no {1}, so the empty value passed to
    // FillIn below goes unused.
    if (left.kept_as.empty()) {
      text = left.new_text
                 ? Translated(
                       "Ruecknahme unvollstaendig: die neue Fassung blieb an ihrem Platz; "
                       "der naechste Lauf schreibt sie neu")
                 : Translated("Ruecknahme unvollstaendig: die Datei fehlt; der naechste Lauf schreibt sie neu");
    } else {
      text = left.new_text ? Translated(
                                 "Ruecknahme unvollstaendig: die neue Fassung blieb an ihrem Platz, "
                                 "die bisherige liegt als {1}; der naechste Lauf schreibt sie neu")
                           : Translated(
                                 "Ruecknahme unvollstaendig: die Datei fehlt, die bisherige liegt als {1}; "
                                 "der naechste Lauf schreibt sie neu");
    }
    ReportFinding(FindingKind::kError, left.file, 0, FillIn(text, {left.kept_as}));
  }
  RaiseReported(code);
}

}  // namespace

void BeginRunOutputs(const Text& directory, const char* index_file) {
  const PlatformRules& rules = ActiveRules();
  if (rules.tool.outputs.commit == OutputCommit::kInPlace) return;
  // The directory is completed by way of a file in it: "/ctl" with the lock file KORVELIX.LCK
  // becomes "/ctl/KORVELIX.LCK", and dropping the last component leaves the directory in the
  // host's form.
  HostFileName name = CompleteFileName(JoinPath(directory, rules.tool.outputs.lock_file), NameUse::kOpen).host;
  name.components.pop_back();
  TransactionNames names;
  names.prefix = rules.tool.outputs.temporary_prefix;
  names.lock_file = rules.tool.outputs.lock_file;
  names.index_file = index_file;
  names.interrupt_ends_run = rules.tool.interrupt_ends_run;
  const TransactionFailure failure = BeginOutputTransaction(name, names);
  if (failure.step == TransactionStep::kNone) return;
  // A held lock is no host fault to raise: the run ends here with its own status, before it has
  // written an output. The process is named only when the holder is known, that is, above 0.
  if (failure.step == TransactionStep::kLockHeld) {
    const std::string text =
        failure.holder > 0
            ? FillIn(Translated("ein anderer Lauf schreibt gerade in dieses Verzeichnis (Prozess {1} haelt {2}); "
                                "nichts geschrieben"),
                     {std::to_string(failure.holder), rules.tool.outputs.lock_file})
            : Translated("ein anderer Lauf schreibt gerade in dieses Verzeichnis; nichts geschrieben");
    // Names the directory rather than the lock file: "/ctl/KORVELIX.LCK" is cut at its last slash
    // to "/ctl".
    ReportFinding(FindingKind::kError, failure.file.substr(0, failure.file.rfind('/')), 0, text);
    EndProgram(ProgramEnd::kOutputsHeld);
  }
  // A step can fail without a host fault; it then counts as access denied, so that there is a code
  // to raise.
  const HostFault fault = failure.fault == HostFault::kNone ? HostFault::kAccessDenied : failure.fault;
  RaiseFailure(failure, OpenFailureCode(rules, fault, OpenMode::kOutput));
}

std::string ReviewRunOutputs(const Text& echo_area, const OutputReview& review) {
  // The callback turns a refused read during the comparison or the diff into a raised code.
  // Without a transaction there is nothing to compare, and the summary stays empty.
  PendingOutputs* outputs = OutputTransactionOutputs(RaiseReadFault);
  if (outputs == nullptr) return {};
  PendingOutputs& pending = *outputs;
  const std::string echo_area_path = FileReference(echo_area).bytes();
  const ChangeSet changes = CompareOutputs(pending, echo_area_path);
  // Judged before the branch, because the diff too tells what the guard would refuse. The force
  // option does not change the verdict, only whether the run below heeds it.
  const GuardVerdict verdict = GuardRemovals(changes, review.limit);
  if (review.show_diff) {
    WriteDiff(changes, pending, review.colour);
    // What the run would meet, said without counting as a finding.
    if (verdict.refused) ReportNote(verdict.finding);
    // A diff run ends its transaction here, whatever the verdict, so nothing it wrote is put in
    // place; the summary still describes the changes.
    AbandonOutputTransaction();
    return ChangeSummaryText(changes);
  }
  if (verdict.refused && !review.force) {
    ReportFinding(FindingKind::kError, echo_area_path, 0, verdict.finding);
    // EndProgram does not return, so the outputs have to be abandoned before it.
    AbandonOutputTransaction();
    EndProgram(ProgramEnd::kRemovalRefused);
  }
  // Reached only when the guard agrees or is overridden; the commit learns here which outputs to
  // leave alone and which files to remove.
  PassToCommit(changes, pending);
  return ChangeSummaryText(changes);
}

void CommitRunOutputs() {
  // The failure is looked at first and raises, so a late signal is mentioned only after a commit
  // that succeeded. It is a note and raises nothing: the run still counts as done.
  const CommitResult result = CommitOutputTransaction();
  if (result.failure.step != TransactionStep::kNone) {
    RaiseFailure(result.failure, TransferFailureCode(result.failure.fault));
  }
  if (result.late_signal != 0) {
    ReportNote(FillIn(Translated("Signal {1} kam zu spaet, um den Lauf anzuhalten: seine Dateien waren schon an "
                                 "ihrem Platz"),
                      {HostSignalName(result.late_signal)}));
  }
}

}  // namespace korvelin
