// The SqaFix configuration as the area pass reads it: which group takes each
// area, the path it will get, its description, and what the area compiler
// will make of each block: its name, its tag and its path.
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "areas/area_block_limits.h"
#include "areas/area_run.h"
#include "check/check_steps.h"
#include "host/ascii_case.h"
#include "textrt/findings/text_findings.h"
#include "textrt/text/translation.h"

namespace korvelin {

namespace {

// FNV-1a, continued from state over bytes; with upper, a-z upper-cased first.
constexpr std::uint64_t kFnvOffset = 0xcbf29ce484222325, kFnvPrime = 0x100000001b3;

std::uint64_t Fnv(std::uint64_t state, char c) { return (state ^ static_cast<unsigned char>(c)) * kFnvPrime; }

std::uint64_t FnvOf(std::uint64_t state, std::string_view bytes, bool upper) {
  for (const char c : bytes) state = Fnv(state, upper ? AsciiUpper(c) : c);
  return state;
}

// The compiler's name of a block: the division's name, a dot, the area's
// name (TagAreaName: every "." of the tag a "_"), hashed from a row's seed.
std::uint64_t QualifiedNameHash(std::uint64_t seed, std::string_view tag, bool upper) {
  for (const char c : tag) seed = Fnv(seed, c == '.' ? '_' : (upper ? AsciiUpper(c) : c));
  return seed;
}

// The line of a group's division, or its GROUPSTART where no line gave one.
int DivisionLine(const ConfigurationLines::Group& lines) {
  return lines.field[kMsgDivisionKeyword] != 0 ? lines.field[kMsgDivisionKeyword] : lines.start;
}

}  // namespace

SqaFixAreaCheck::SqaFixAreaCheck(CheckContext& check)
    : check_(check), where_(check.settings.SqaFixCfg.view()), by_tag_(NamesAreasByTag(check.settings)) {
  // Mostly as many area lines as the Squish configuration has areas: taken
  // at once, the list needs no room to grow into.
  keys_.reserve(check.index.Size());
  for (int row = 0; row <= check.groups.High(); ++row) {
    const std::string_view division = DivisionName(check.groups[row].MsgDivision.view());
    rows_.push_back(RowNames{division.size(), Fnv(FnvOf(kFnvOffset, division, true), '.'),
                             Fnv(FnvOf(kFnvOffset, division, false), '.'), false});
  }
}

void SqaFixAreaCheck::Line(int number, std::string_view line, bool area_line) {
  if (area_line || number == 1) ReportTextFindings(where_, number, line);
}

void SqaFixAreaCheck::CheckDescription(int line, const EchoAreaEntry& area) const {
  const std::string_view description = area.Description.view();
  if (description.size() >= 2 && description.front() == '"' && description.back() == '"') return;
  // The description as it will stand in the block, at the end of the line,
  // so that no quote of the finding's own stands beside the file's.
  ReportCheckWarning(where_, line,
                     FillIn(description.empty()
                                ? Translated("Beschreibung von {1} ohne ihre zwei Anfuehrungszeichen: DESC bleibt leer")
                                : Translated("Beschreibung von {1} ohne ihre zwei Anfuehrungszeichen: geschrieben "
                                             "wird DESC {2}"),
                            {area.Tag.view(), description}),
                     FindingTopic{Translatable("Beschreibung ohne ihre zwei Anfuehrungszeichen")});
}

// The path the blocks of a taken area get; a path the compiler would not
// read as written is reported on its Squish line, once.
void SqaFixAreaCheck::CheckPath(int line, const EchoAreaEntry& area, const AreaPlacement& placement) {
  // An unread Squish configuration is one finding already: its areas are counted.
  if (!check_.index_read) {
    ++check_.areas_unchecked;
    return;
  }
  if (!placement.path_found) {
    ReportCheckWarning(
        where_, line,
        FillIn(Translated("Bereich {1} fehlt in der Squish-Konfiguration: PATH bleibt leer"), {area.Tag.view()}),
        FindingTopic{Translatable("Bereich fehlt in der Squish-Konfiguration")});
    return;
  }
  if (placement.path.empty()) {
    ReportCheckWarning(where_, line,
                       FillIn(Translated("Bereich {1} hat in der Squish-Konfiguration keinen Pfad: PATH bleibt leer"),
                              {area.Tag.view()}),
                       FindingTopic{Translatable("Bereich ohne Pfad in der Squish-Konfiguration")});
  }
  PathLinesByTag& path_lines = check_.squish_path_lines;
  if (path_lines.empty()) return;
  const auto noted = path_lines.find(std::string(area.Tag.view()));
  if (noted == path_lines.end()) return;
  ReportBlockValueFindings(check_.settings.SquishCfg.view(), noted->second, "PATH", placement.path);
  path_lines.erase(noted);
}

// The tag's length against the compiler's progress line, and the block's
// name, division and area name together, against its crash.
void SqaFixAreaCheck::CheckName(int line, const EchoAreaEntry& area, int row) {
  const std::size_t tag_bytes = static_cast<std::size_t>(Len(area.Tag));
  if (tag_bytes >= kCompilerProgressTagBytes) {
    const char* pattern =
        tag_bytes >= kCompilerDivisionNumberTagBytes
            ? Translated(
                  "der Tag ist {1} Bytes lang: ab {2} Bytes laeuft die Fortschrittszeile des "
                  "Bereichscompilers ueber, ab {3} Bytes wird die Divisionsnummer jedes spaeteren Eintrags "
                  "falsch")
            : Translated(
                  "der Tag ist {1} Bytes lang: ab {2} Bytes laeuft die Fortschrittszeile des "
                  "Bereichscompilers ueber");
    ReportCheckWarning(where_, line,
                       FillIn(pattern, {std::to_string(tag_bytes), std::to_string(kCompilerProgressTagBytes),
                                        std::to_string(kCompilerDivisionNumberTagBytes)}));
  }
  RowNames& names = rows_[static_cast<std::size_t>(row)];
  if (names.division_bytes >= kCompilerCrashDivisionBytes || names.long_name_reported) return;
  const std::size_t name_bytes =
      by_tag_ ? tag_bytes : std::to_string(check_.groups[row].AreaCount).size();
  const std::size_t together = names.division_bytes + name_bytes;
  if (together < kCompilerCrashQualifiedNameBytes) return;
  // Numbers only grow: the first number that reaches the length stands for
  // every later one of its group.
  if (!by_tag_) names.long_name_reported = true;
  ReportCheckWarning(where_, line,
                     FillIn(Translated("Divisions- und Bereichsname sind zusammen {1} Bytes lang: ab {2} Bytes "
                                       "stuerzt der Bereichscompiler ab und uebersetzt keinen Bereich"),
                            {std::to_string(together), std::to_string(kCompilerCrashQualifiedNameBytes)}));
}

void SqaFixAreaCheck::Area(int number, const EchoAreaEntry& area, const AreaPlacement& placement) {
  if (Len(area.Tag) == 0) return;
  const std::string_view tag = area.Tag.view();
  CheckDescription(number, area);
  AreaKey key{FnvOf(kFnvOffset, tag, false), 0, 0, number, placement.first_row};
  if (placement.taken && by_tag_) {
    const RowNames& names = rows_[static_cast<std::size_t>(placement.first_row)];
    key.name_hash = QualifiedNameHash(names.upper_seed, tag, true);
    const std::uint64_t exact = QualifiedNameHash(names.exact_seed, tag, false);
    key.exact_hash = static_cast<std::uint32_t>(exact ^ (exact >> 32));
  }
  keys_.push_back(key);
  if (!placement.taken) return;
  CheckPath(number, area, placement);
  ReportBlockValueFindings(where_, number, "DESC", area.Description.view());
  ReportBlockValueFindings(where_, number, "TAG", tag);
  CheckName(number, area, placement.first_row);
}

// The group file a line's area goes to, as a finding names it.
std::string SqaFixAreaCheck::FileOfRow(int row) const {
  return row < 0 ? std::string(Translated("keine Gruppendatei")) : GroupFileShownName(check_.groups[row].Letter);
}

// The keys that share an earlier key's hash, each with the first key of that
// hash, in the order of their lines.
template <typename Key, typename HashOf>
std::vector<std::pair<Key, Key>> Repeats(std::vector<Key>& keys, HashOf hash_of) {
  std::sort(keys.begin(), keys.end(), [&](const Key& a, const Key& b) {
    return hash_of(a) != hash_of(b) ? hash_of(a) < hash_of(b) : a.line < b.line;
  });
  std::vector<std::pair<Key, Key>> repeats;
  for (std::size_t at = 1, first = 0; at < keys.size(); ++at) {
    if (hash_of(keys[at]) != hash_of(keys[first])) {
      first = at;
      continue;
    }
    repeats.emplace_back(keys[first], keys[at]);
  }
  std::sort(repeats.begin(), repeats.end(), [](const auto& a, const auto& b) { return a.second.line < b.second.line; });
  return repeats;
}

// A tag given twice: which group file each line gives it to, and whether the
// compiler makes one area of the two (one division, named by tag).
void SqaFixAreaCheck::ReportTagsTwice() {
  for (const auto& [first, again] : Repeats(keys_, [](const AreaKey& key) { return key.tag_hash; })) {
    const std::string first_line = std::to_string(first.line);
    const char* pattern = Translated("derselbe Bereich steht schon in Zeile {1}");
    if (by_tag_ && first.row >= 0 && again.row >= 0 &&
        rows_[static_cast<std::size_t>(first.row)].upper_seed ==
            rows_[static_cast<std::size_t>(again.row)].upper_seed) {
      pattern = Translated(
          "derselbe Bereich steht schon in Zeile {1}: Zeile {1} gibt ihn in {2}, diese in {3}, und "
          "der Bereichscompiler macht einen Bereich daraus");
    } else if (first.row >= 0 || again.row >= 0) {
      pattern = Translated("derselbe Bereich steht schon in Zeile {1}: Zeile {1} gibt ihn in {2}, diese in {3}");
    }
    ReportCheckWarning(where_, again.line, FillIn(pattern, {first_line, FileOfRow(first.row), FileOfRow(again.row)}));
  }
}

// Two tags that give one block name (GER.TALK and GER_TALK, or ger.talk and
// GER.TALK, in one division): the compiler, which finds names without
// regard to case, makes one area of them. Each against the first line of
// its name; a tag given twice has its own finding.
void SqaFixAreaCheck::ReportNamesTwice() {
  if (!by_tag_) return;
  // The lines no row took share the name hash 0 and name no block.
  const auto name_of = [](const AreaKey& key) { return key.row < 0 ? 0 : key.name_hash; };
  for (const auto& [first, again] : Repeats(keys_, name_of)) {
    if (again.row < 0 || again.tag_hash == first.tag_hash) continue;
    ReportCheckWarning(where_, again.line,
                       FillIn(again.exact_hash == first.exact_hash
                                  ? Translated("der Tag gibt denselben Bereichsnamen wie der in Zeile {1}: der "
                                               "Bereichscompiler macht einen Bereich daraus")
                                  : Translated("der Tag gibt, ohne Ruecksicht auf Gross- und Kleinschreibung, "
                                               "denselben Bereichsnamen wie der in Zeile {1}: der Bereichscompiler "
                                               "macht einen Bereich daraus"),
                              {std::to_string(first.line)}));
  }
}

// Areas named by number in two groups of one division: both number from 1,
// and the compiler makes one area of each number both have.
void SqaFixAreaCheck::ReportNumbersTwice() const {
  if (by_tag_) return;
  const CheckContext& check = check_;
  const int rows = std::min(check.groups.High() + 1, static_cast<int>(check.lines.groups.size()));
  for (int row = 1; row < rows; ++row) {
    for (int earlier = 0; earlier < row; ++earlier) {
      const int both = std::min(check.groups[row].AreaCount, check.groups[earlier].AreaCount);
      if (both == 0 || rows_[static_cast<std::size_t>(row)].upper_seed !=
                           rows_[static_cast<std::size_t>(earlier)].upper_seed) {
        continue;
      }
      const std::string division(DivisionName(check.groups[row].MsgDivision.view()));
      const int earlier_line = DivisionLine(check.lines.groups[earlier]);
      ReportCheckWarning(check.config_file, DivisionLine(check.lines.groups[row]),
                         FillIn(both > 1 ? Translated("Division {1} auch in Zeile {2}: mit Bereichsnummern als "
                                                      "Namen heissen Bereiche beider Gruppen {3}.1 bis {3}.{4}, der "
                                                      "Bereichscompiler macht je einen Bereich daraus")
                                         : Translated("Division {1} auch in Zeile {2}: mit Bereichsnummern als "
                                                      "Namen heissen Bereiche beider Gruppen {3}.1, der "
                                                      "Bereichscompiler macht je einen Bereich daraus"),
                                {Quoted(division), std::to_string(earlier_line), division, std::to_string(both)}));
      break;
    }
  }
}

// A plain letter that no area names; a lower-case one has its own warning.
void SqaFixAreaCheck::ReportGroupsWithoutAreas() const {
  const CheckContext& check = check_;
  for (int row = 0; row <= check.groups.High() && row < static_cast<int>(check.lines.groups.size()); ++row) {
    const Text& letter = check.groups[row].Letter;
    if (check.groups[row].AreaCount > 0 || Len(letter) == 0 || HasAsciiLower(letter.view())) continue;
    ReportCheckWarning(
        check.config_file, check.lines.groups[row].field[kLetterKeyword],
        FillIn(Translated("kein Bereich der SqaFix-Konfiguration hat die Gruppe {1}"), {Quoted(letter.view())}));
  }
}

void SqaFixAreaCheck::Finish() {
  ReportTagsTwice();
  ReportNamesTwice();
  ReportNumbersTwice();
  ReportGroupsWithoutAreas();
}

}  // namespace korvelin
