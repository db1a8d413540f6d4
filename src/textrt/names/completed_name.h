// A completed name, as every build's completion gives it, and what the
// completions share: the working directory they start from, the host path a
// completed name stands for.
#pragma once

#include <string>

#include "host/host_file_name.h"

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

// The current directory of drive C: the host's working directory, whose "/"
// separate components as "\" do in a DOS name; 68 when the host cannot give
// it as an absolute path. Its components are completed like the user's own,
// so a relative name and the same name written in full behave alike.
const std::string& CurrentDirectoryPath();

// The host path a completed name stands for, its components as given below
// the root ("/fido/CTL/B.CTL"): how the diagnostics name a file.
std::string HostPathOf(const HostFileName& name);

}  // namespace korvelin
