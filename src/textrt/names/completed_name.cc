/*
 * Vouches that the host's working directory is an absolute path, and spells a completed name as a
 * host path.
 */
#include "textrt/names/completed_name.h"

#include "host/host_process.h"
#include "textrt/text/run_error.h"

namespace korvelin {

const std::string& CurrentDirectoryPath() {
  const std::string& cwd = HostWorkingDirectory();
  if (cwd.empty() || cwd[0] != '/') Raise(kDeviceUnavailable);
  return cwd;
}

std::string HostPathOf(const HostFileName& name) {
  std::string path;
  for (const HostNameComponent& component : name.components) {
    path += '/';
    path += component.given;
  }
  // Without components the name is the root.
  return path.empty() ? "/" : path;
}

}  // namespace korvelin
