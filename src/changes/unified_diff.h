// A unified diff of two versions of one file, in the form of `diff -u`:
// "---"/"+++" lines with the two names ("/dev/null" for a side that is not
// there), hunks with three lines of context, "\ No newline at end of file"
// after a last line without its line end. The changes are placed as GNU
// diff places them (a run of changes moved as far down as it can go). With
// colour, as `git diff` shows it: the header lines bold, the hunk lines
// cyan, removed lines red, added lines green.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvelin {

// old_text/new_text: the file's two versions, nullopt where one is not
// there. Gives nothing where they hold the same lines (an empty file that
// appears or goes too, as diff -u gives it).
std::string UnifiedDiff(std::string_view name, std::optional<std::string_view> old_text,
                        std::optional<std::string_view> new_text, bool colour);

}  // namespace korvelin
