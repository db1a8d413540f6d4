// Fuzz target: the Squish configuration as LoadAreaPathIndex reads it, and
// FindAreaPath on every tag it holds. The input is the file; its last bytes
// choose the rule set, a tight string space and a host fault (run_choices.h).
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "areas/area_path_index.h"
#include "support/fuzz_run_time.h"
#include "support/run_choices.h"
#include "support/scratch_directory.h"
#include "textrt/text/text.h"

using namespace korvelin;
using namespace korvelin::fuzzing;

namespace {

bool HasBlankOrTab(const std::string& s) { return s.find_first_of(" \t") != std::string::npos; }

// The index holds words: a tag and a path never hold a blank or a tab, a tag
// is held once, and the lookup gives its path.
void CheckIndex(const AreaPathIndex& index) {
  std::set<std::string> tags;
  index.ForEach([&](std::string_view tag_view, std::string_view path_view) {
    const std::string tag(tag_view);
    const std::string path(path_view);
    if (!tags.insert(tag).second) Finding("tag \"" + tag + "\" held twice");
    if (HasBlankOrTab(tag) || HasBlankOrTab(path)) Finding("index entry with a blank: \"" + tag + "\" \"" + path + "\"");
    Text found = FindAreaPath(index, Text(tag));
    std::string expected = tag.empty() ? std::string() : path;
    if (found.bytes() != expected) Finding("FindAreaPath(\"" + tag + "\") gave \"" + found.bytes() + "\"");
  });
  if (Len(FindAreaPath(index, Text())) != 0) Finding("FindAreaPath found the empty tag");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  RunChoices choices = ConsumeRunChoices(input);
  WriteHostFile(Scratch().Sub("SQUISH.CFG"), input.ConsumeRemainingBytesAsString());

  InputScope scope(*choices.rules, FuzzFileSystem(choices), choices.space_left);
  RunTrapped([] {
    AreaPathIndex index;
    LoadAreaPathIndex(Text(Scratch().dos + "\\SQUISH.CFG"), index);
    CheckIndex(index);
  });
  return 0;
}
