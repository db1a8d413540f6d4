// A temporary directory on the real disk, removed with everything in it.
#pragma once

#include <cstddef>
#include <string>

namespace korvelin::testing {

class TempDir {
 public:
  TempDir();
  // A fresh directory below parent rather than below the temporary directory.
  explicit TempDir(const std::string& parent);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // path() + "/" + relative.
  std::string Sub(const std::string& relative) const { return path_ + "/" + relative; }
  // Writes bytes to a file below the directory, creating missing directories.
  void WriteFile(const std::string& relative, const std::string& bytes) const;
  // The bytes of a file below the directory; empty when it is missing.
  std::string ReadFile(const std::string& relative) const;
  bool Exists(const std::string& relative) const;
  void MakeDir(const std::string& relative) const;

 private:
  std::string path_;
};

// The bytes of the file at host_path; empty when it is missing.
std::string ReadFileAt(const std::string& host_path);
// count empty files prefix0, prefix1, ... in the existing directory, made
// with open and close alone so that even hundreds of thousands take a moment
// (on a tmpfs); false when one cannot be made.
bool MakeEmptyFiles(const std::string& directory, const std::string& prefix, std::size_t count);

// The DOS spelling of a host path: "C:" followed by the path with "\" separators.
std::string DosPath(const std::string& host_path);

}  // namespace korvelin::testing
