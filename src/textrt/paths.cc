// Joining and trimming paths by the build's rules. The DOS and OS/2 builds
// keep the old forms byte for byte: a backslash always joins, and one
// trailing backslash is always dropped (so "C:\" becomes "C:").
#include "textrt/paths.h"

#include <cstring>

#include "platform/platform_rules.h"

namespace korvelin {

namespace {

bool IsRoot(const Text& path) { return Len(path) == 1 && EndsWithSeparator(path); }

}  // namespace

Text JoinPath(const Text& directory, const Text& name) {
  const PlatformRules& rules = ActiveRules();
  const Text separator(std::string_view(&rules.join_separator, 1));
  if (rules.names_use_join_separator_only) {
    Text joined = WithBuildSeparators(directory);
    if (!(rules.root_keeps_separator && IsRoot(joined))) joined = Concat(joined, separator);
    return Concat(joined, WithBuildSeparators(name));
  }
  if (rules.root_keeps_separator && IsRoot(directory)) return Concat(directory, name);
  return Concat(Concat(directory, separator), name);
}

Text WithBuildSeparators(Text path) {
  if (ActiveRules().names_use_join_separator_only) ReplaceEachByte(path, "\\", "/");
  return path;
}

bool EndsWithSeparator(const Text& path) {
  if (Len(path) == 0) return false;
  return std::strchr(ActiveRules().trailing_separators, path.at(Len(path))) != nullptr;
}

Text WithoutTrailingSeparator(const Text& path) {
  if (!EndsWithSeparator(path)) return path;
  if (ActiveRules().root_keeps_separator && IsRoot(path)) return path;
  return Left(path, Len(path) - 1);
}

}  // namespace korvelin
