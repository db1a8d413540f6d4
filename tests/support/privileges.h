// Dropping root in a child process, so that permission bits really refuse.
#pragma once

#include <grp.h>
#include <unistd.h>

namespace korvelin::testing {

// Becomes uid/gid 65534 with no supplementary groups; false when refused.
inline bool DropToNobody() {
  return setgroups(0, nullptr) == 0 && setresgid(65534, 65534, 65534) == 0 && setresuid(65534, 65534, 65534) == 0;
}

}  // namespace korvelin::testing
