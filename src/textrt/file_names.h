// DOS file-name completion and checks, applied to every name before the file
// system sees it, the same in the DOS and the OS/2 build (OS/2 keeps to 8.3
// names too; the Linux build takes host paths, host_path_names.h): the
// drive, the current directory put in front, a-z upper-cased, "." and "..",
// the refused characters, leading dots, the 8.3 form with its inserted dot and
// cut extension, the second dot, 129 characters, wildcards on open.
#pragma once

#include <string>

#include "host/host_file_system.h"
#include "textrt/text.h"

namespace korvelin {

// Names are completed for an open (wildcards and the empty name refused) or
// for a delete, which takes * and ? as the characters they are: the program
// deletes only files it has opened, so it never names more than one.
enum class NameUse { kOpen, kDelete };

struct CompletedName {
  // The drive and, per component, its completed 8.3 form and the form given.
  HostFileName host;
  // The whole completed name, "C:\BBS\A.CTL": what identifies one file among
  // the open channels.
  std::string full;
  // HostPathOf(host), formed once with the completion: the name a failure
  // on the file is reported by, taken at every open.
  std::string host_path;
};

inline constexpr int kMaxCompletedNameLength = 129;

// Completes and checks name by the build's name scheme (the DOS rules
// above, or the host's own paths in the Linux build): an empty name raises
// 52 on open and 53 on delete, a drive that does not exist or an unreadable
// current directory 68, every refused name 64.
// The current directory of drive C: the host's working directory, whose "/"
// separate components as "\" do in a DOS name; 68 when the host cannot give
// it as an absolute path. Its components are completed like the user's own,
// so a relative name and the same name written in full behave alike.
const std::string& CurrentDirectoryPath();

// The completion is held by the run time and stays as returned until the next
// completion.
const CompletedName& CompleteFileName(const Text& name, NameUse use);

// The host path a completed name stands for, its components as given below
// the root ("/fido/CTL/B.CTL"): how the diagnostics name a file.
std::string HostPathOf(const HostFileName& name);

}  // namespace korvelin
