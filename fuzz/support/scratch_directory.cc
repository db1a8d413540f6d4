/*
 * Keeps one temporary directory for the whole process, under its canonical host path, symlinks
 * resolved, and the DOS name derived from that.
 */
#include "support/scratch_directory.h"

#include <filesystem>

#include "support/temp_dir.h"

namespace korvelin::fuzzing {

const ScratchDirectory& Scratch() {
  static testing::TempDir directory;
  static const ScratchDirectory scratch = [] {
    std::string host = std::filesystem::canonical(directory.path()).string();
    return ScratchDirectory{host, testing::DosPath(host)};
  }();
  return scratch;
}

}  // namespace korvelin::fuzzing
