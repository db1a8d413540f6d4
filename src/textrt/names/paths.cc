// Joining and trimming paths by the build's path convention. The DOS and
// OS/2 builds keep the old forms byte for byte: a backslash always joins, and
// one trailing backslash is always dropped (so "C:\" becomes "C:").
#include "textrt/names/paths.h"

#include <cstring>
#include <string>

#include "platform/platform_rules.h"

namespace korvelin {

namespace {

bool IsRoot(const Text& path) { return Len(path) == 1 && EndsWithSeparator(path); }

std::string Separator(const PathConvention& paths) { return std::string(1, paths.separator); }

}  // namespace

Text JoinPath(const Text& directory, const Text& name) {
  const PathConvention& paths = ActiveRules().names.paths;
  Text joined = WithBuildSeparators(directory);
  if (!(paths.root_keeps_separator && IsRoot(joined))) joined = Concat(joined, Separator(paths).c_str());
  return Concat(joined, WithBuildSeparators(name));
}

Text WithBuildSeparators(Text path) {
  const PathConvention& paths = ActiveRules().names.paths;
  if (paths.backslash_written_as_separator) ReplaceEachByte(path, "\\", Separator(paths).c_str());
  return path;
}

bool EndsWithSeparator(const Text& path) {
  if (Len(path) == 0) return false;
  return std::strchr(ActiveRules().names.paths.trailing_separators, path.at(Len(path))) != nullptr;
}

Text WithoutTrailingSeparator(const Text& path) {
  if (!EndsWithSeparator(path)) return path;
  if (ActiveRules().names.paths.root_keeps_separator && IsRoot(path)) return path;
  return Left(path, Len(path) - 1);
}

}  // namespace korvelin
