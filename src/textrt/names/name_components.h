// How a name is cut into its parts, alike in every build's name rules: a
// drive "X:" in front, then components separated by "/" or "\".
#pragma once

#include <cstddef>
#include <string_view>

#include "host/ascii_case.h"

namespace korvelin {

// The bytes that separate two components of a name.
inline constexpr std::string_view kNameSeparators = "/\\";

// Whether c is one of kNameSeparators.
constexpr bool IsNameSeparator(char c) { return c == '/' || c == '\\'; }

// Whether name begins with a drive: a letter A-Z or a-z and a colon.
constexpr bool BeginsWithDrive(std::string_view name) {
  return name.size() >= 2 && IsAsciiLetter(name[0]) && name[1] == ':';
}

// Calls visit with each component of path in order; the empty components a
// doubled or trailing separator leaves, and ".", are passed over.
template <typename Visit>
inline void ForEachNameComponent(std::string_view path, Visit visit) {
  std::size_t pos = 0;
  while (pos < path.size()) {
    std::size_t end = pos;
    while (end < path.size() && !IsNameSeparator(path[end])) ++end;
    const std::string_view component = path.substr(pos, end - pos);
    pos = end + 1;
    if (component.empty() || component == ".") continue;
    visit(component);
  }
}

}  // namespace korvelin
