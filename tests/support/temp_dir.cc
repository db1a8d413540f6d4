/*
 * Creates uniquely named directories for tests and deletes them when the TempDir goes out of
 * scope. Its methods join a relative path to path_, which stays the same for the object's life,
 * and ReadFile hands over to ReadFileAt, which takes a full host path.
 */
#include "support/temp_dir.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace korvelin::testing {

TempDir::TempDir() : TempDir(std::filesystem::temp_directory_path().string()) {}

TempDir::TempDir(const std::string& parent) {
  std::string pattern = (std::filesystem::path(parent) / "korvelin-test-XXXXXX").string();
  // mkdtemp writes the chosen name over the six X's, so it needs a writable buffer ended by a zero
  // byte.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = buffer.data();
}

TempDir::~TempDir() {
  std::error_code ignored;
  // A test may have taken away the owner's rights, without which a plain user could not list or
  // delete the entries. The error_code overloads keep a failed removal from throwing out of the
  // destructor.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void TempDir::WriteFile(const std::string& relative, const std::string& bytes) const {
  std::filesystem::path file = std::filesystem::path(path_) / relative;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Covers a failed open too, as writing to an unopened stream leaves it in a failed state.
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

std::string TempDir::ReadFile(const std::string& relative) const {
  return ReadFileAt((std::filesystem::path(path_) / relative).string());
}

std::string ReadFileAt(const std::string& host_path) {
  std::ifstream in(host_path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool TempDir::Exists(const std::string& relative) const {
  return std::filesystem::exists(std::filesystem::path(path_) / relative);
}

void TempDir::MakeDir(const std::string& relative) const {
  std::filesystem::create_directories(std::filesystem::path(path_) / relative);
}

bool MakeEmptyFiles(const std::string& directory, const std::string& prefix, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    // One call a file: mknod makes an empty regular file without opening it.
    if (mknod((directory + "/" + prefix + std::to_string(i)).c_str(), S_IFREG | 0644, 0) != 0) return false;
  }
  return true;
}

std::string DosPath(const std::string& host_path) {
  std::string dos = "C:";
  // For example, /tmp/a gives C:\tmp\a.
  for (char c : host_path) dos += c == '/' ? '\\' : c;
  return dos;
}

}  // namespace korvelin::testing
