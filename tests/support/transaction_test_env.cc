/*
 * Lets transaction tests write through the file system that ActiveFileSystem() gives, then look at
 * the result directly on the host with EntriesOf and LstatOf. AsOtherUser carries out a step under
 * another uid without changing the test process.
 */
#include "support/transaction_test_env.h"

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "support/privileges.h"
#include "support/temp_dir.h"

namespace korvelin::testing {

HostFileName NameIn(const std::string& directory, const std::string& entry) {
  HostFileName name;
  for (const auto& part : std::filesystem::path(directory)) {
    // The root part is dropped: "/tmp/x" with entry "F" gives the components tmp, x and F, each
    // with the same spelling twice.
    if (part != "/") name.components.push_back({part.string(), part.string()});
  }
  if (!entry.empty()) name.components.push_back({entry, entry});
  return name;
}

TransactionNames LinuxTransactionNames() {
  TransactionNames names;
  names.prefix = ".korvelix.";
  names.lock_file = "KORVELIX.LCK";
  names.index_file = "ECHOAREA.CTL";
  return names;
}

void WriteOutput(const std::string& directory, const std::string& entry, const std::string& bytes) {
  HostFileSystem& fs = ActiveFileSystem();
  HostOpenResult opened = fs.Open(NameIn(directory, entry), HostAccess::kWrite, true);
  if (opened.fault != HostFault::kNone) return;
  fs.Write(opened.handle, bytes.data(), bytes.size());
  fs.Close(opened.handle);
}

std::map<std::string, std::string> EntriesOf(const std::string& directory) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    const std::string name = entry.path().filename().string();
    // Links are tested first because is_regular_file() follows them and would list a link to a
    // file by its target's bytes.
    if (entry.is_symlink()) {
      entries[name] = "-> " + std::filesystem::read_symlink(entry.path()).string();
    } else if (entry.is_regular_file()) {
      entries[name] = ReadFileAt(entry.path().string());
    }
  }
  return entries;
}

struct stat LstatOf(const std::string& path) {
  struct stat info {};
  lstat(path.c_str(), &info);
  return info;
}

bool AsOtherUser(const std::function<bool()>& step) {
  pid_t child = fork();
  if (child == 0) {
    if (!DropToNobody()) _exit(125);
    // Changes that step makes in memory stay in the child; only its success comes back, as status
    // 0.
    _exit(step() ? 0 : 1);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace korvelin::testing
