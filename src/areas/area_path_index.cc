// The Squish area index: the first two words of every ECHOAREA line, the last
// path given for a tag winning.
#include "areas/area_path_index.h"

#include <functional>
#include <string>
#include <utility>

#include "areas/area_block_limits.h"
#include "areas/area_line_words.h"
#include "config/settings.h"
#include "host/ascii_case.h"
#include "textrt/channels/channels.h"
#include "textrt/findings/diagnostics.h"
#include "textrt/findings/text_findings.h"
#include "textrt/text/translation.h"

namespace korvelin {

namespace {

constexpr int kSquishChannel = 1;
// The slot array starts at this many slots and is never more than half full.
constexpr std::size_t kFirstSlots = 1024;

std::uint32_t HashOf(std::string_view tag) {
  return static_cast<std::uint32_t>(std::hash<std::string_view>{}(tag));
}

}  // namespace

std::size_t AreaPathIndex::SlotOf(std::string_view tag, std::uint32_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const Slot& slot = slots_[at];
    if (slot.entry == 0) return at;
    if (slot.hash != hash) continue;
    if (entries_[slot.entry - 1].Tag() == tag) return at;
  }
}

void AreaPathIndex::Grow() {
  std::vector<Slot, RunTimeAllocator<Slot>> grown(slots_.empty() ? kFirstSlots : 2 * slots_.size(), Slot{0, 0});
  const std::size_t mask = grown.size() - 1;
  for (std::size_t number = 0; number < entries_.size(); ++number) {
    std::size_t at = entries_[number].hash & mask;
    while (grown[at].entry != 0) at = (at + 1) & mask;
    grown[at] = Slot{entries_[number].hash, static_cast<std::uint32_t>(number + 1)};
  }
  slots_ = std::move(grown);
}

// The tag is held once, in front of the path, so that its bytes are charged
// to the string space with the entry and given back with it.
bool AreaPathIndex::Record(std::string_view tag, std::string_view path) {
  if (2 * (entries_.size() + 1) > slots_.size()) Grow();
  const std::uint32_t hash = HashOf(tag);
  TextBytes joined;
  joined.reserve(tag.size() + path.size());
  joined.append(tag).append(path);
  Text tag_and_path(std::move(joined));
  const std::size_t at = SlotOf(tag, hash);
  if (slots_[at].entry != 0) {
    entries_[slots_[at].entry - 1].tag_and_path = std::move(tag_and_path);
    return true;
  }
  entries_.push_back(Entry{std::move(tag_and_path), hash, static_cast<std::uint32_t>(tag.size())});
  slots_[at] = Slot{hash, static_cast<std::uint32_t>(entries_.size())};
  return false;
}

// Each tag has one entry, so an entry that holds tag is the one.
bool AreaPathIndex::FindPath(std::string_view tag, std::string_view& path) const {
  std::size_t number = next_entry_;
  if (number >= entries_.size() || entries_[number].Tag() != tag) {
    if (slots_.empty()) return false;
    const Slot& slot = slots_[SlotOf(tag, HashOf(tag))];
    if (slot.entry == 0) return false;
    number = slot.entry - 1;
  }
  path = entries_[number].Path();
  next_entry_ = number + 1;
  return true;
}

namespace {

void ReportAreaLine(FindingSink& findings, std::string_view where, int line_number, std::string_view tag,
                    std::string_view path, bool replaced) {
  if (replaced && !tag.empty()) {
    findings.Report(FindingKind::kWarning, where, line_number,
                    FillIn(Translated("Bereich {1} steht schon weiter oben: es gilt der Pfad dieser Zeile, {2}"),
                           {tag, Quoted(path)}),
                    FindingTopic{Translatable("Bereich steht schon weiter oben")});
  }
}

// The line of the tag's path kept when the compiler would not read it as
// written, forgotten when a later line gives a path it reads.
void NotePathLine(PathLinesByTag& lines, std::string_view tag, std::string_view path, int line_number) {
  if (CompilerReadsOtherwise(path)) {
    lines[std::string(tag)] = line_number;
  } else if (!lines.empty()) {
    lines.erase(std::string(tag));
  }
}

}  // namespace

void LoadAreaPathIndex(const Text& squish_cfg, AreaPathIndex& index, FindingSink* findings,
                       PathLinesByTag* path_lines) {
  OpenInput(squish_cfg, kSquishChannel, kSquishCfgKeywordName);
  int line_number = 0;
  do {
    // The first line is read before any test, so a file of zero bytes fails
    // here with 62 and the last line is always handled.
    Text line = ReadLine(kSquishChannel);
    ++line_number;
    // Nothing is trimmed first: a blank or a tab before the keyword makes the
    // line no area line, and ECHOAREAS passes the eight-character test.
    const bool area_line = BeginsWithAsciiKeyword(line.view(), "ECHOAREA");
    // Only an area line's bytes reach the files written; a byte-order mark
    // is reported wherever it stands, as it hides a first area line.
    if (findings != nullptr && (area_line || line_number == 1)) {
      ReportTextFindings(*findings, squish_cfg.view(), line_number, line.view());
    }
    if (!area_line) continue;
    TabsToBlanks(line);
    // The keyword and the one character behind it, whatever it is.
    const std::string_view rest = TrimFront(From(line.view(), 10));
    const std::string_view tag = FirstWord(rest);
    const std::string_view path = FirstWord(AfterFirstWord(rest, tag));
    const bool replaced = index.Record(tag, path);
    if (findings != nullptr) ReportAreaLine(*findings, squish_cfg.view(), line_number, tag, path, replaced);
    if (path_lines != nullptr) NotePathLine(*path_lines, tag, path, line_number);
  } while (!AtEnd(kSquishChannel));
  CloseChannel(kSquishChannel);
}

Text FindAreaPath(const AreaPathIndex& index, const Text& tag) {
  // An entry of an empty tag (a bare ECHOAREA line) is held but never found.
  if (Len(tag) == 0) return Text();
  std::string_view path;
  if (!index.FindPath(tag.view(), path)) return Text();
  return Text(path);
}

}  // namespace korvelin
