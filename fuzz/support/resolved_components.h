// The components of a completed name as one directory path reads them, the
// harness's own reading: each as given with a-z upper-cased, a ".." taking
// the component before it (the root's ".." is the root).
#pragma once

#include <string>
#include <vector>

#include "host/ascii_case.h"
#include "host/host_file_system.h"

namespace korvelin::fuzzing {

inline std::vector<std::string> ResolvedComponents(const HostFileName& name) {
  std::vector<std::string> path;
  for (const HostNameComponent& component : name.components) {
    if (component.given != "..") {
      path.push_back(AsciiUpperCased(component.given));
    } else if (!path.empty()) {
      path.pop_back();
    }
  }
  return path;
}

}  // namespace korvelin::fuzzing
