// A completed DOS name as the host receives it: the drive and the components
// below its root. The file system maps it onto host directories, the
// directory cache looks up its components.
#pragma once

#include <string>
#include <vector>

namespace korvelin {

// One component of a completed DOS name: its 8.3 form and the component as
// the user gave it (upper-cased), which differ where completion cut or dotted it.
struct HostNameComponent {
  std::string completed;
  std::string given;
};

// A completed DOS name: the drive letter (upper case) and the components below
// its root, without "." or ".." (a Linux host path keeps each ".." as written,
// which the host passes on for the kernel to resolve).
struct HostFileName {
  char drive = 'C';
  std::vector<HostNameComponent> components;
};

}  // namespace korvelin
