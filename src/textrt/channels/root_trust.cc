/*
 * Stops a root run from going on with an open file that others could have changed. The host check
 * delivers its result as flags, owner and mode; these choose one German sentence, which is
 * reported as a finding before the error is thrown. The channel must already be open, because the
 * check works on its host handle as well as on the path.
 */
#include "textrt/channels/root_trust.h"

#include <cstdio>
#include <string>

#include "host/host_file_trust.h"
#include "platform/platform_rules.h"
#include "textrt/channels/channels.h"
#include "textrt/findings/diagnostics.h"
#include "textrt/text/run_error.h"
#include "textrt/text/translation.h"

namespace korvelin {

namespace {

// Pads to four octal digits: 0664 gives "0664", 01777 gives "1777".
std::string Mode(unsigned mode) {
  char digits[8];
  std::snprintf(digits, sizeof digits, "%04o", mode);
  return digits;
}

// The order matters: a replaced file is told without owner or mode, and the last sentence is left
// for a directory whose owner is acceptable but whose mode is not.
std::string Refusal(const HostUntrusted& untrusted) {
  if (untrusted.replaced)
    return Translated("die Datei ist nicht mehr die unter diesem Namen: als root wird sie nicht gelesen");
  const std::string mode = Mode(untrusted.mode);
  if (untrusted.foreign_owner) {
    return FillIn(Translated("das Verzeichnis {1} gehoert weder root noch dem Eigentuemer der Datei "
                             "(Eigentuemer {2}, Modus {3}): als root wird die Datei nicht gelesen"),
                  {Quoted(untrusted.path), untrusted.owner, mode});
  }
  if (!untrusted.directory) {
    return FillIn(Translated("andere als root und der Eigentuemer duerfen die Datei schreiben "
                             "(Eigentuemer {1}, Modus {2}): als root wird sie nicht gelesen"),
                  {untrusted.owner, mode});
  }
  return FillIn(Translated("andere als root und der Eigentuemer duerfen das Verzeichnis {1} schreiben "
                           "(Eigentuemer {2}, Modus {3}), ohne Sticky-Bit: als root wird die Datei nicht gelesen"),
                {Quoted(untrusted.path), untrusted.owner, mode});
}

}  // namespace

void RefuseUntrustedForRoot(const Text& name, int channel) {
  if (!ActiveRules().tool.root_refuses_configuration_others_may_write || !HostRunsAsRoot()) return;
  const std::string path(HostPathOnDisk(name).view());
  const HostUntrusted untrusted = UntrustedForRoot(ChannelHostHandle(channel), path);
  if (!untrusted.untrusted) return;
  // Reported here because only this finding carries the detailed sentence; the mark makes
  // ReportFailure return at once, so the refusal is neither printed nor counted twice.
  ReportFinding(FindingKind::kError, path, 0, Refusal(untrusted), kPathFileAccessError);
  RunError refused(kPathFileAccessError, FailedFile{path});
  refused.MarkReported();
  throw refused;
}

}  // namespace korvelin
