// Fuzz target: name completion and checks (CompleteFileName) on every
// input, for an open and for a delete, under every rule set: the DOS 8.3
// rules, and the Linux build's host paths. The current
// directory is the scratch directory. A completed name must be what the
// checks promise, and completing it again must give it back unchanged.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/ascii_case.h"
#include "host/host_file_system.h"
#include "platform/platform_rules.h"
#include "support/fuzz_run_time.h"
#include "support/resolved_components.h"
#include "support/scratch_directory.h"
#include "textrt/names/file_names.h"
#include "textrt/text/run_error.h"
#include "textrt/text/text.h"

using namespace korvelin;
using namespace korvelin::fuzzing;

namespace {

bool IsRefusedInName(unsigned char c) {
  return c < 0x20 || std::string_view("\"+,:;<=>[]|\\/").find(static_cast<char>(c)) != std::string_view::npos;
}

// An 8.3 component: 1 to 8 characters, then at most one dot and 1 to 3
// more, no lower-case letter, no refused byte, no wildcard in a name to open.
void CheckComponent(const std::string& c, NameUse use, const std::string& full) {
  std::size_t dot = c.find('.');
  std::size_t base = dot == std::string::npos ? c.size() : dot;
  std::size_t extension = dot == std::string::npos ? 0 : c.size() - dot - 1;
  bool shaped = base >= 1 && base <= 8 && (dot == std::string::npos || (extension >= 1 && extension <= 3)) &&
                (dot == std::string::npos || c.find('.', dot + 1) == std::string::npos);
  for (char ch : c) {
    unsigned char u = static_cast<unsigned char>(ch);
    if (IsRefusedInName(u) || IsAsciiLower(ch)) shaped = false;
    if (use == NameUse::kOpen && (ch == '*' || ch == '?')) shaped = false;
  }
  if (!shaped) Finding("completed name " + full + " has the component \"" + c + "\"");
}

// A host path: components of 1 to 255 bytes without a separator or a NUL, as
// given, ".." among them for the host; the last one created upper-cased; the
// identity the upper-cased path with each ".." taking the component before it.
void CheckHostPath(const CompletedName& name) {
  const std::string& full = name.full;
  if (full.size() > 4095) Finding("host path too long: " + full);
  for (std::size_t i = 0; i < name.host.components.size(); ++i) {
    const HostNameComponent& component = name.host.components[i];
    const std::string& given = component.given;
    if (given.empty() || given.size() > 255 || given == "." ||
        given.find_first_of(std::string("/\\\0", 3)) != std::string::npos) {
      Finding("host path " + full + " has the component \"" + given + "\"");
    }
    bool last = i + 1 == name.host.components.size() && given != "..";
    if (component.completed != (last ? AsciiUpperCased(given) : given)) Finding("created name wrong in " + full);
  }
  const std::vector<std::string> identity = ResolvedComponents(name.host);
  std::string joined = "/";
  for (std::size_t i = 0; i < identity.size(); ++i) joined += (i > 0 ? "/" : "") + identity[i];
  if (joined != full) Finding("host path " + full + " is not its components " + joined);
}

void CheckCompleted(const CompletedName& name, NameUse use) {
  if (ActiveRules().names.scheme == NameScheme::kHostPath) {
    CheckHostPath(name);
    return;
  }
  const std::string& full = name.full;
  if (full.size() > static_cast<std::size_t>(kMaxCompletedNameLength)) Finding("completed name too long: " + full);
  std::string joined = std::string(1, name.host.drive) + ":\\";
  for (std::size_t i = 0; i < name.host.components.size(); ++i) {
    const HostNameComponent& component = name.host.components[i];
    CheckComponent(component.completed, use, full);
    if (HasAsciiLower(component.given)) Finding("given form not upper-cased in " + full);
    if (i > 0) joined += '\\';
    joined += component.completed;
  }
  if (joined != full) Finding("completed name " + full + " is not its components " + joined);
}

std::optional<CompletedName> Complete(std::string_view bytes, NameUse use) {
  try {
    return CompleteFileName(Text(bytes), use);
  } catch (const RunError& error) {
    CheckRunErrorCode(error.code());
    return std::nullopt;
  }
}

void CheckName(std::string_view bytes) {
  std::optional<CompletedName> for_open = Complete(bytes, NameUse::kOpen);
  std::optional<CompletedName> for_delete = Complete(bytes, NameUse::kDelete);
  // A delete refuses less than an open: only the wildcards differ.
  if (for_open && (!for_delete || for_delete->full != for_open->full)) {
    Finding("a name completed for an open but not the same for a delete: " + for_open->full);
  }
  for (auto [completed, use] : {std::pair{&for_open, NameUse::kOpen}, std::pair{&for_delete, NameUse::kDelete}}) {
    if (!*completed) continue;
    CheckCompleted(**completed, use);
    std::optional<CompletedName> again = Complete((*completed)->full, use);
    if (!again || again->full != (*completed)->full) {
      Finding("completing " + (*completed)->full + " again gives " + (again ? again->full : "a RunError"));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static_cast<void>(Scratch());
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (bytes.size() > static_cast<std::size_t>(kMaxTextLength)) bytes = bytes.substr(0, kMaxTextLength);
  for (const auto& rules : kRuleSets) {
    InputScope scope(rules(), PosixFileSystem());
    CheckName(bytes);
  }
  return 0;
}
