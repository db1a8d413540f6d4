// The scratch directory of a fuzz target: made fresh below the temporary
// directory (TMPDIR) at first use and removed when the process ends normally.
// It is not made the current directory: libFuzzer keeps reading and writing
// its corpus by the names it was given.
#pragma once

#include <string>

namespace korvelin::fuzzing {

struct ScratchDirectory {
  std::string host;  // the host path, "/tmp/korvelin-test-a1B2c3"
  std::string dos;   // the same directory as the run time names it, "C:\TMP\..."
  // host + "/" + relative.
  std::string Sub(const std::string& relative) const { return host + "/" + relative; }
};

const ScratchDirectory& Scratch();

}  // namespace korvelin::fuzzing
