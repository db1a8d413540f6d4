// Host path completion for the Linux build. The completed name's identity
// (CompletedName::full) is the absolute path with a-z upper-cased, because
// names that differ only in that case reach the same file, as in every build.
#include "textrt/names/host_path_names.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/ascii_case.h"
#include "host/host_file_system.h"
#include "host/host_process.h"
#include "textrt/names/completion_memo.h"
#include "textrt/names/name_components.h"
#include "textrt/text/run_error.h"

namespace korvelin {

bool IsRelativeHostPath(std::string_view name) {
  return !name.empty() && !IsNameSeparator(name[0]) && !BeginsWithDrive(name);
}

const CompletedName& CompleteHostPath(const Text& name) {
  std::string_view rest = name.view();
  CompletedName result;
  if (rest.find('\0') != std::string_view::npos) Raise(kBadFileName);
  // Where the path starts: the root of a drive given, the working directory
  // for a relative name, else the root the name itself begins with. The
  // drive and the working directory are checked before the memo is asked.
  const bool drive_given = BeginsWithDrive(rest);
  const bool relative = IsRelativeHostPath(rest);
  if (drive_given) {
    result.host.drive = AsciiUpper(rest[0]);
    if (!ActiveFileSystem().DriveExists(result.host.drive)) Raise(kDeviceUnavailable);
    rest.remove_prefix(2);
  } else if (relative) {
    CurrentDirectoryPath();
  }
  // The host's names complete alike for an open and a delete.
  static CompletionMemo completions;
  const std::string& cwd = HostWorkingDirectory();
  if (const CompletedName* known = completions.Find(name.view(), NameUse::kOpen, cwd)) return *known;
  std::string path;
  if (drive_given) {
    path.push_back('/');
  } else if (relative) {
    path.reserve(cwd.size() + 1 + rest.size());
    path.append(cwd).push_back('/');
  }
  path += rest;

  std::vector<HostNameComponent>& components = result.host.components;
  ForEachNameComponent(path, [&components](std::string_view component) {
    if (component.size() > static_cast<std::size_t>(kMaxHostComponentLength)) Raise(kBadFileName);
    components.push_back({std::string(component), std::string(component)});
  });
  if (!components.empty() && components.back().given != "..") {
    components.back().completed = AsciiUpperCased(components.back().given);
  }

  // The identity reads ".." by the name alone, so that two spellings of one
  // path are one file among the channels; the host follows a symbolic link
  // before its "..", as the kernel does for any program.
  std::vector<std::string_view> identity;
  for (const HostNameComponent& component : components) {
    if (component.given != "..") {
      identity.push_back(component.given);
    } else if (!identity.empty()) {
      identity.pop_back();
    }
  }
  result.full.push_back('/');
  for (std::size_t i = 0; i < identity.size(); ++i) {
    if (i > 0) result.full += '/';
    result.full += AsciiUpperCased(identity[i]);
  }
  if (result.full.size() > static_cast<std::size_t>(kMaxHostPathLength)) Raise(kBadFileName);
  result.host_path = HostPathOf(result.host);
  return completions.Hold(name.view(), NameUse::kOpen, cwd, std::move(result));
}

}  // namespace korvelin
