// Whether a file a root process reads may have been written by someone else:
// a file that decides where root writes is trusted only where no user but
// root and its owner can change it or the name it is found under, as sshd's
// StrictModes and logrotate judge their files.
#pragma once

#include <string>

namespace korvelin {

// Whether the process runs with effective uid 0.
bool HostRunsAsRoot();

// What makes a file untrusted: the file or a directory it lies in that a
// user other than root and its owner may write.
struct HostUntrusted {
  bool untrusted = false;
  // The file or directory found writable; for a directory, whether it is one.
  std::string path;
  bool directory = false;
  // Its owner, by name where the host knows one ("uid 1001" otherwise), and
  // its mode bits (07777).
  std::string owner;
  unsigned mode = 0;
  // The name led elsewhere than to the file open (replaced meanwhile).
  bool replaced = false;
  // A directory owned by a user other than root and the file's owner, who
  // may replace its entries whatever its mode.
  bool foreign_owner = false;
};

// Judges the file open as handle (a descriptor of the POSIX file system),
// found under host_path: the file itself by its descriptor; the directory
// holding host_path, opened as a directory and checked to hold that very
// file; and where host_path is a symbolic link, also the directory holding
// the file it leads to. Group- or world-writable is untrusted, except for a
// directory with the sticky bit (only an entry's owner may replace it); so
// is a directory owned by a user other than root and the file's owner, as
// sshd's StrictModes judges. A name that cannot be judged (a directory that
// cannot be opened) is untrusted.
HostUntrusted UntrustedForRoot(int handle, const std::string& host_path);

}  // namespace korvelin
