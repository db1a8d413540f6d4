/*
 * Keeps a run as root from using a file that others could have changed, where the active rules ask
 * for this. The check looks at the channel's open handle together with the path, so the channel
 * must be open before the call. A refusal is written as a finding first and then thrown as a
 * path/file access error.
 */
#include "textrt/root_trust.h"

#include <cstdio>
#include <string>

#include "host/host_file_trust.h"
#include "platform/platform_rules.h"
#include "textrt/channels.h"
#include "textrt/diagnostics.h"
#include "textrt/run_error.h"

namespace korvelin {

namespace {

std::string Mode(unsigned mode) {
  char digits[8];
  // Pads to four octal digits: mode 0644 gives "0644", a sticky directory 01777 gives "1777".
  std::snprintf(digits, sizeof digits, "%04o", mode);
  return digits;
}

std::string Refusal(const HostUntrusted& untrusted) {
  // Tested first: this message needs no owner or mode.
  if (untrusted.replaced) return "die Datei ist nicht mehr die unter diesem Namen: als root wird sie nicht gelesen";
  const std::string whose = " (Eigentuemer " + untrusted.owner + ", Modus " + Mode(untrusted.mode) + ")";
  if (untrusted.foreign_owner) {
    return "das Verzeichnis " + Quoted(untrusted.path) + " gehoert weder root noch dem Eigentuemer der Datei" + whose +
           ": als root wird die Datei nicht gelesen";
  }
  if (!untrusted.directory) {
    return "andere als root und der Eigentuemer duerfen die Datei schreiben" + whose + ": als root wird sie nicht gelesen";
  }
  // What remains is a directory whose owner was accepted but whose mode was not.
  return "andere als root und der Eigentuemer duerfen das Verzeichnis " + Quoted(untrusted.path) + " schreiben" +
         whose + ", ohne Sticky-Bit: als root wird die Datei nicht gelesen";
}

}  // namespace

void RefuseUntrustedForRoot(const Text& name, int channel) {
  if (!ActiveRules().tool.root_refuses_configuration_others_may_write || !HostRunsAsRoot()) return;
  const std::string path(HostPathOnDisk(name).view());
  const HostUntrusted untrusted = UntrustedForRoot(ChannelHostHandle(channel), path);
  if (!untrusted.untrusted) return;
  ReportFinding(FindingKind::kError, path, 0, Refusal(untrusted), kPathFileAccessError);
  RunError refused(kPathFileAccessError, FailedFile{path});
  // The finding is already written, so the error carries that mark to whoever catches it.
  refused.MarkReported();
  throw refused;
}

}  // namespace korvelin
