// The system's `diff -u`, for tests that hold the program's diff against it.
#pragma once

#include <string>

namespace korvelin::testing {

// diff -u of two paths (either may be /dev/null), the time stamps cut from
// its "---" and "+++" lines; a path other than /dev/null shown there as
// shown_as, where that is given.
std::string SystemDiff(const std::string& old_path, const std::string& new_path, const std::string& shown_as = "");

}  // namespace korvelin::testing
