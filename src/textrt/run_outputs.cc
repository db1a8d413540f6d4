#include "textrt/run_outputs.h"

#include "host/output_lock.h"
#include "host/output_transaction.h"
#include "platform/platform_rules.h"
#include "textrt/channels.h"
#include "textrt/diagnostics.h"
#include "textrt/file_names.h"
#include "textrt/paths.h"
#include "textrt/process.h"
#include "textrt/run_error.h"

namespace korvelin {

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
  lock_file.components.pop_back();
  BeginOutputTransaction(lock_file, rules.output_temporary_prefix);
}

void CommitRunOutputs() {
  HostFault fault = CommitOutputTransaction();
  if (fault != HostFault::kNone) Raise(TransferFailureCode(fault));
}

}  // namespace korvelin
