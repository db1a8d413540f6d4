// The Linux build's names: the host's own paths, taken as written. There is
// no 8.3 form and no DOS check; a name is refused (64) only where the host
// cannot take it: a component over 255 bytes, a whole name over 4095 bytes,
// a NUL. "/" and "\" both separate components, so that a value carried over
// from a DOS configuration keeps working; a leading "C:" is the root, any
// other drive letter names no drive (68).
#pragma once

#include <string_view>

#include "textrt/names/completed_name.h"
#include "textrt/text/text.h"

namespace korvelin {

inline constexpr int kMaxHostComponentLength = 255;
inline constexpr int kMaxHostPathLength = 4095;

// name (not empty) as an absolute host path: relative names below the
// working directory, "." dropped, ".." handed to the host as written, so that
// it leaves the directory a symbolic link leads to, as in a shell (the
// identity, CompletedName::full, takes ".." with the component before it, the
// root's ".." being the root). Each component is found on the host as written,
// ignoring the case of a-z; a file the program creates gets its last
// component with a-z upper-cased, as the other builds name it.
const CompletedName& CompleteHostPath(const Text& name);

// Whether name lies below the working directory: neither "/" nor "\" nor a
// drive ("C:") begins it. An empty name is none.
bool IsRelativeHostPath(std::string_view name);

}  // namespace korvelin
