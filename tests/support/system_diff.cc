/*
 * Runs the system's diff through a shell and rewrites its output line by line, so that the result
 * no longer depends on file times.
 */
#include "support/system_diff.h"

#include <cstdio>

namespace korvelin::testing {

std::string SystemDiff(const std::string& old_path, const std::string& new_path, const std::string& shown_as) {
  FILE* pipe = popen(("diff -u '" + old_path + "' '" + new_path + "'").c_str(), "r");
  if (pipe == nullptr) return "diff could not be started";
  std::string out;
  char buffer[4096];
  while (std::size_t got = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, got);
  pclose(pipe);
  std::string cut;
  std::size_t from = 0;
  while (from < out.size()) {
    std::size_t end = out.find('\n', from);
    if (end == std::string::npos) end = out.size();
    std::string line = out.substr(from, end - from);
    if (line.rfind("--- ", 0) == 0 || line.rfind("+++ ", 0) == 0) {
      // With shown_as "A.TXT", a line of "--- /tmp/x", a tab and a time becomes "--- /tmp/x" and
      // then "--- A.TXT"; the first 4 characters, marker and blank, stay.
      line = line.substr(0, line.find('\t'));
      if (!shown_as.empty() && line.substr(4) != "/dev/null") line = line.substr(0, 4) + shown_as;
    }
    cut += line + "\n";
    from = end + 1;
  }
  return cut;
}

}  // namespace korvelin::testing
