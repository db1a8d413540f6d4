// The Squish area index: the first two words of every ECHOAREA line, the last
// path given for a tag winning.
#include "areas/area_path_index.h"

#include <utility>

#include "areas/area_line_words.h"
#include "textrt/channels.h"

namespace korvelin {

namespace {

constexpr int kSquishChannel = 1;

// The map key is not a Text and so not charged to the string space. So that a huge
// index still runs the space out (14) as its texts would, the stored value
// holds the tag followed by the path: the tag's bytes are charged with it,
// and given back with it when the index goes. The lookup cuts the path off
// behind the tag.
void Record(AreaPathIndex& index, const Text& tag, const Text& path) {
  Text tag_and_path = Concat(tag, path);
  index.tag_and_last_path_by_tag.insert_or_assign(TextBytes(tag.view()), std::move(tag_and_path));
}

}  // namespace

void LoadAreaPathIndex(const Text& squish_cfg, AreaPathIndex& index) {
  OpenInput(squish_cfg, kSquishChannel);
  do {
    // The first line is read before any test, so a file of zero bytes fails
    // here with 62 and the last line is always handled.
    Text line = ReadLine(kSquishChannel);
    // Nothing is trimmed first: a blank or a tab before the keyword makes the
    // line no area line, and ECHOAREAS passes the eight-character test.
    if (!Equal(Left(UCase(line), 8), "ECHOAREA")) continue;
    TabsToBlanks(line);
    // The keyword and the one character behind it, whatever it is.
    Text rest = TrimFrontAddBlank(Mid(line, 10, Len(line)));
    Text tag = FirstWord(rest);
    Text after_tag = AfterFirstWord(rest, tag);
    Record(index, tag, FirstWord(after_tag));
  } while (!AtEnd(kSquishChannel));
  CloseChannel(kSquishChannel);
}

Text FindAreaPath(const AreaPathIndex& index, const Text& tag) {
  // An entry of an empty tag (a bare ECHOAREA line) is held but never found.
  if (Len(tag) == 0) return Text();
  auto found = index.tag_and_last_path_by_tag.find(tag.view());
  if (found == index.tag_and_last_path_by_tag.end()) return Text();
  const Text& tag_and_path = found->second;
  return Mid(tag_and_path, Len(tag) + 1, Len(tag_and_path));
}

}  // namespace korvelin
