// Dropping root in a child process, so that permission bits really refuse.
#pragma once

#include <grp.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace korvelin::testing {

// Whether the process runs as root, whom permission bits never refuse.
inline bool RunningAsRoot() { return geteuid() == 0; }

// Becomes uid/gid 65534 with no supplementary groups; false when refused.
inline bool DropToNobody() {
  return setgroups(0, nullptr) == 0 && setresgid(65534, 65534, 65534) == 0 && setresuid(65534, 65534, 65534) == 0;
}

// In a forked child: becomes uid/gid 65534, or says why not and exits with 125.
inline void DropToNobodyOrExit() {
  if (DropToNobody()) return;
  std::fprintf(stderr, "cannot drop to uid 65534: %s\n", std::strerror(errno));
  _exit(125);
}

}  // namespace korvelin::testing
