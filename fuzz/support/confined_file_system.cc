#include "support/confined_file_system.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "host/ascii_case.h"
#include "platform/platform_rules.h"
#include "support/fault_injecting_file_system.h"
#include "support/fuzz_run_time.h"
#include "support/resolved_components.h"
#include "support/temp_dir.h"
#include "textrt/names/file_names.h"
#include "textrt/text/run_error.h"

namespace korvelin::fuzzing {

ConfinedFileSystem::ConfinedFileSystem(const std::string& host_directory, HostFileSystem& inner)
    : ForwardingFileSystem(inner), host_directory_(std::filesystem::canonical(host_directory).string()) {
  try {
    // The scratch directory's components as the DOS rules give them; an
    // input's own rules are set after the file system is made.
    SetActiveRules(DosRules());
    dos_directory_ = CompleteFileName(Text(testing::DosPath(host_directory_)), NameUse::kOpen).host;
  } catch (const RunError& error) {
    Finding("the scratch directory " + host_directory_ + " has no DOS name (" + std::to_string(error.code()) +
            "); set TMPDIR to a shorter directory");
  }
}

void ConfinedFileSystem::CheckName(const HostFileName& name, const char* what) const {
  const std::vector<HostNameComponent>& mine = dos_directory_.components;
  // The form as given, a-z folded: DOS names come upper-cased, the Linux
  // build's host paths as written, with each ".." for the host to take (the
  // scratch directory holds no symbolic link, so the step is the name's).
  const std::vector<std::string> path = ResolvedComponents(name);
  bool inside = name.drive == dos_directory_.drive && path.size() > mine.size();
  for (std::size_t i = 0; inside && i < mine.size(); ++i) inside = path[i] == AsciiUpperCased(mine[i].given);
  if (!inside) Finding(std::string(what) + " outside the scratch directory: " + testing::NameOf(name));
}

void ConfinedFileSystem::CheckOpenedFile(int handle, bool directory_itself) const {
  std::error_code error;
  std::filesystem::path opened = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(handle), error);
  if (error) Finding("cannot tell which file handle " + std::to_string(handle) + " is: " + error.message());
  std::string path = opened.string();
  if (directory_itself && path == host_directory_) return;
  if (path.compare(0, host_directory_.size() + 1, host_directory_ + "/") != 0) {
    Finding("opened for writing outside the scratch directory: " + path);
  }
}

HostOpenResult ConfinedFileSystem::Open(const HostFileName& name, HostAccess access, bool truncate) {
  bool writes = access != HostAccess::kRead || truncate;
  if (writes) CheckName(name, "open for writing");
  HostOpenResult opened = inner_.Open(name, access, truncate);
  if (writes && opened.fault == HostFault::kNone) CheckOpenedFile(opened.handle);
  return opened;
}

HostFault ConfinedFileSystem::Delete(const HostFileName& name) {
  CheckName(name, "delete");
  return inner_.Delete(name);
}

HostOpenResult ConfinedFileSystem::OpenDirectory(const HostFileName& name) {
  HostOpenResult opened = inner_.OpenDirectory(name);
  if (opened.fault == HostFault::kNone) CheckOpenedFile(opened.handle, true);
  return opened;
}

}  // namespace korvelin::fuzzing
