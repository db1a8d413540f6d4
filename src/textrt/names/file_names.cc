// DOS name completion, as the DOS kernel's name canonicalisation does it for
// the run time's opens and deletes: the result is an absolute 8.3 name on a
// drive, or a RunError. Kept apart from the host mapping, which only ever sees
// completed names.
#include "textrt/names/file_names.h"

#include <string_view>
#include <utility>
#include <vector>

#include "host/ascii_case.h"
#include "host/host_file_system.h"
#include "host/host_process.h"
#include "platform/platform_rules.h"
#include "textrt/names/completion_memo.h"
#include "textrt/names/host_path_names.h"
#include "textrt/names/name_components.h"
#include "textrt/text/run_error.h"

namespace korvelin {

namespace {

// The bytes DOS refuses in a name component (the drive's colon is taken off
// before the components are looked at).
bool IsRefused(unsigned char c) {
  if (c < 0x20) return true;
  switch (c) {
    case '"': case '+': case ',': case ':': case ';': case '<':
    case '=': case '>': case '[': case ']': case '|':
      return true;
    default:
      return false;
  }
}

// The 8.3 form of one upper-cased component: a dot inserted after the eighth
// character when a ninth comes before any dot, the extension cut to three
// characters without notice, a second dot (the inserted one counts) refused.
// A dot with nothing behind it names the same file as no dot (DOS drops it).
std::string EightDotThree(std::string_view component) {
  std::string out;
  int dots = 0;
  int base_length = 0;
  int extension_length = 0;
  for (char c : component) {
    if (c == '.') {
      if (++dots > 1) Raise(kBadFileName);
      out += '.';
      continue;
    }
    if (dots == 0) {
      if (base_length < 8) {
        out += c;
        ++base_length;
        continue;
      }
      out += '.';
      dots = 1;
    }
    if (extension_length < 3) out += c;
    ++extension_length;
  }
  if (!out.empty() && out.back() == '.') out.pop_back();
  return out;
}

}  // namespace

const CompletedName& CompleteFileName(const Text& name, NameUse use) {
  const std::string_view bytes = name.view();
  if (bytes.empty()) Raise(use == NameUse::kOpen ? kBadFileNameOrNumber : kFileNotFound);
  if (ActiveRules().names.scheme == NameScheme::kHostPath) return CompleteHostPath(name);

  CompletedName result;
  std::string_view given = bytes;
  if (BeginsWithDrive(bytes)) {
    result.host.drive = AsciiUpper(bytes[0]);
    given.remove_prefix(2);
  }
  if (!ActiveFileSystem().DriveExists(result.host.drive)) Raise(kDeviceUnavailable);
  static CompletionMemo completions;
  const std::string& cwd = HostWorkingDirectory();
  if (const CompletedName* known = completions.Find(bytes, use, cwd)) return *known;

  std::string rest;
  if (given.empty() || !IsNameSeparator(given[0])) {
    const std::string& current = CurrentDirectoryPath();
    rest.reserve(current.size() + 1 + given.size());
    rest.append(current).push_back('\\');
  }
  rest.append(given);
  UpperCaseAscii(rest);

  std::vector<HostNameComponent>& components = result.host.components;
  // A doubled separator counts as one.
  ForEachNameComponent(rest, [&components, use](std::string_view component) {
    if (component == "..") {
      if (components.empty()) Raise(kBadFileName);  // would leave the root
      components.pop_back();
      return;
    }
    for (char c : component) {
      unsigned char u = static_cast<unsigned char>(c);
      if (IsRefused(u)) Raise(kBadFileName);
      if (use == NameUse::kOpen && (c == '*' || c == '?')) Raise(kBadFileName);
    }
    if (component[0] == '.') Raise(kBadFileName);
    components.push_back({EightDotThree(component), std::string(component)});
  });

  result.full.reserve(rest.size() + 3);
  result.full.push_back(result.host.drive);
  result.full.append(":\\");
  for (std::size_t i = 0; i < components.size(); ++i) {
    if (i > 0) result.full += '\\';
    result.full += components[i].completed;
  }
  if (result.full.size() > static_cast<std::size_t>(kMaxCompletedNameLength)) Raise(kBadFileName);
  result.host_path = HostPathOf(result.host);
  return completions.Hold(bytes, use, cwd, std::move(result));
}

}  // namespace korvelin
