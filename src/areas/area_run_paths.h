// Names of the area run's files, all in the directory EchoCtlPath.
#pragma once

#include "changes/control_file_names.h"
#include "config/settings.h"
#include "textrt/names/paths.h"
#include "textrt/text/text.h"

namespace korvelin {

// EchoCtlPath + "\" + name ("/" in the Linux build): with an empty
// EchoCtlPath the name lies in the root of the current drive, as the output
// names always did.
inline Text InEchoCtlPath(const Settings& settings, const Text& name) { return JoinPath(settings.EchoCtlPath, name); }

// The entry name of the group control file of a group text or Letter:
// <letter>.CTL, the letter as written.
inline Text GroupFileEntryName(const Text& letter) { return Concat(letter, kGroupFileExtension); }

// The group control file of a group text or Letter: EchoCtlPath\<letter>.CTL.
// The run time upper-cases the name, so b.CTL and B.CTL are one file.
inline Text GroupControlFileName(const Settings& settings, const Text& letter) {
  return InEchoCtlPath(settings, GroupFileEntryName(letter));
}

// The same file as ECHOAREA.CTL names it, the extension in lower case: the
// Include lines keep it so, and the run time's upper-casing of file names
// still reaches the .CTL written before.
inline Text LowerCaseGroupFileName(const Settings& settings, const Text& letter) {
  return InEchoCtlPath(settings, Concat(letter, ".ctl"));
}

// The run's other output beside the group control files and ECHOAREA.CTL
// (kEchoAreaName).
inline constexpr const char* kNoGroupName = "NoGroup.LOG";

}  // namespace korvelin
