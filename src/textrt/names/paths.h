// The paths the program forms itself: a directory joined with a name, and
// the one trailing separator dropped from a directory the user gave. Which
// separator and whether the root keeps it are the build's rules.
#pragma once

#include "textrt/text/text.h"

namespace korvelin {

// directory, the build's separator ("\" or "/"), name: "C:\BBS\CTL\A.CTL",
// "/ctl/A.CTL". A directory that is the Linux root ("/") is not doubled, and
// in the Linux build both parts are written with its separator.
Text JoinPath(const Text& directory, const Text& name);
// path with its separators as the build writes names: as given in the DOS
// and OS/2 builds, every "\" as "/" in the Linux build (whose names take
// both as separators).
Text WithBuildSeparators(Text path);
// Whether the last byte of path is a separator the build drops from a
// directory ("\" in the DOS and OS/2 builds; "/" or "\" in the Linux build).
bool EndsWithSeparator(const Text& path);
// path without its one trailing separator, when it has one; the root, a
// lone separator, keeps it where the build's rules say so (Linux).
Text WithoutTrailingSeparator(const Text& path);

}  // namespace korvelin
