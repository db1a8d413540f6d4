// The SqaFix configuration, read as the run reads it but without writing:
// which group takes each area, the path it will get, its description, and
// whether the area compiler will see it as an area of its own.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "areas/area_block_limits.h"
#include "areas/area_line_words.h"
#include "areas/area_run.h"
#include "areas/echo_area_entry_reader.h"
#include "areas/group_letter_index.h"
#include "check/check_steps.h"
#include "textrt/channels.h"
#include "textrt/text_findings.h"

namespace korvelin {

namespace {

constexpr int kSqaFixChannel = 1;

// An area line by the area name its tag gives and by the tag itself, as
// 64-bit hashes: two lines with the same name hash give one area. Held as a
// flat list and sorted once at the end, since a map of a hundred thousand
// tags costs more time and memory than the pass itself; two different names
// share a hash in about one of 10^9 files of that size.
struct AreaKey {
  std::uint64_t name_hash;
  std::uint32_t tag_hash;  // tells apart two tags of one name
  int line;
};

struct SqaFixPass {
  CheckContext& check;
  std::string where;
  const GroupLetterIndex letters;
  int line_number = 0;
  std::vector<bool> row_takes_areas = {};
  std::vector<AreaKey> keys = {};
  std::string upper_group = {};  // kept from line to line, so no line allocates it
  bool by_tag = false;           // the areas are named by their tags (USEMSGAREA TAG)
};

// The group word with a-z upper-cased, as UCase gives it.
std::string_view UpperCased(std::string& buffer, std::string_view group) {
  buffer.assign(group);
  for (char& c : buffer) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 0x20);
  }
  return buffer;
}

// FNV-1a over the tag, and over the area name it gives: where areas are
// named by tag, every "." counts as the "_" it becomes (TagAreaName).
AreaKey KeyOf(std::string_view tag, bool by_tag, int line) {
  constexpr std::uint64_t kOffset = 0xcbf29ce484222325, kPrime = 0x100000001b3;
  std::uint64_t name_hash = kOffset, tag_hash = kOffset;
  for (const char c : tag) {
    const char named = by_tag && c == '.' ? '_' : c;
    name_hash = (name_hash ^ static_cast<unsigned char>(named)) * kPrime;
    tag_hash = (tag_hash ^ static_cast<unsigned char>(c)) * kPrime;
  }
  return AreaKey{name_hash, static_cast<std::uint32_t>(tag_hash ^ (tag_hash >> 32)), line};
}

void CheckDescription(const SqaFixPass& pass, const EchoAreaWords& area) {
  const std::string_view description = area.description;
  if (description.size() >= 2 && description.front() == '"' && description.back() == '"') return;
  ReportCheckWarning(pass.where, pass.line_number,
                     "Beschreibung von " + std::string(area.tag) + " ohne ihre zwei Anfuehrungszeichen: DESC wird " +
                         Quoted(description));
}

// A tag given twice, or two tags that give one area name (GER.TALK and
// GER_TALK where areas are named by tag): the compiler makes one area of
// them. Reported in line order, each against the first line of its name.
void ReportAreaNamesTwice(SqaFixPass& pass) {
  std::vector<AreaKey>& keys = pass.keys;
  std::sort(keys.begin(), keys.end(), [](const AreaKey& a, const AreaKey& b) {
    return a.name_hash != b.name_hash ? a.name_hash < b.name_hash : a.line < b.line;
  });
  struct Again {
    int line;
    int first_line;
    bool same_tag;
  };
  std::vector<Again> agains;
  for (std::size_t at = 1, first = 0; at < keys.size(); ++at) {
    if (keys[at].name_hash != keys[first].name_hash) {
      first = at;
      continue;
    }
    agains.push_back({keys[at].line, keys[first].line, keys[at].tag_hash == keys[first].tag_hash});
  }
  std::sort(agains.begin(), agains.end(), [](const Again& a, const Again& b) { return a.line < b.line; });
  for (const Again& again : agains) {
    const std::string first_line = std::to_string(again.first_line);
    ReportCheckWarning(pass.where, again.line,
                       again.same_tag ? "derselbe Bereich steht schon in Zeile " + first_line
                                      : "der Tag gibt denselben Bereichsnamen wie der in Zeile " + first_line +
                                            ": der Bereichscompiler macht einen Bereich daraus");
  }
}

// The path the blocks of a taken area get.
void CheckPath(const SqaFixPass& pass, const EchoAreaWords& area) {
  std::string_view path;
  if (!pass.check.index.FindPath(area.tag, path)) {
    ReportCheckWarning(pass.where, pass.line_number,
                       "Bereich " + std::string(area.tag) + " fehlt in der Squish-Konfiguration: PATH bleibt leer");
  } else if (path.empty()) {
    ReportCheckWarning(
        pass.where, pass.line_number,
        "Bereich " + std::string(area.tag) + " hat in der Squish-Konfiguration keinen Pfad: PATH bleibt leer");
  }
}

void CheckArea(SqaFixPass& pass, const EchoAreaWords& area) {
  if (area.tag.empty()) return;
  const std::string_view group = UpperCased(pass.upper_group, area.group);
  bool taken = false;
  pass.letters.ForEachRowTaking(area.tag, group, [&](int row) {
    pass.row_takes_areas[static_cast<std::size_t>(row)] = true;
    taken = true;
  });
  CheckDescription(pass, area);
  pass.keys.push_back(KeyOf(area.tag, pass.by_tag, pass.line_number));
  if (!taken) return;
  CheckPath(pass, area);
  ReportBlockValueFindings(pass.where, pass.line_number, "DESC", area.description);
}

// A plain letter that no area names; a lower-case one has its own warning.
void ReportGroupsWithoutAreas(const SqaFixPass& pass) {
  const CheckContext& check = pass.check;
  for (int row = 0; row <= check.groups.High() && row < static_cast<int>(check.lines.groups.size()); ++row) {
    const Text& letter = check.groups[row].Letter;
    if (pass.row_takes_areas[static_cast<std::size_t>(row)] || Len(letter) == 0 || HasLowerCase(letter.view())) {
      continue;
    }
    ReportCheckWarning(check.config_file, check.lines.groups[row].field[kLetterKeyword],
                       "kein Bereich der SqaFix-Konfiguration hat die Gruppe " + Quoted(letter.view()));
  }
}

}  // namespace

void CheckSqaFixAreas(CheckContext& check) {
  SqaFixPass pass{check, std::string(check.settings.SqaFixCfg.view()), GroupLetterIndex(check.groups)};
  pass.row_takes_areas.assign(static_cast<std::size_t>(check.groups.High()) + 1, false);
  pass.by_tag = NamesAreasByTag(check.settings);
  OpenInput(check.settings.SqaFixCfg, kSqaFixChannel);
  // Line by line as ReadEchoAreaEntry reads: the first read before any test,
  // so a file of zero bytes fails with 62, and the last line always handled.
  do {
    Text line = ReadLine(kSqaFixChannel);
    ++pass.line_number;
    const bool area_line = IsEchoAreaLine(line);
    if (area_line || pass.line_number == 1) ReportTextFindings(pass.where, pass.line_number, line.view());
    if (!area_line) continue;
    // Cut as ParseEchoAreaLine cuts, on the line itself: the check keeps no word.
    TabsToBlanks(line);
    CheckArea(pass, CutEchoAreaLine(line.view()));
  } while (!AtEnd(kSqaFixChannel));
  CloseChannel(kSqaFixChannel);
  ReportAreaNamesTwice(pass);
  ReportGroupsWithoutAreas(pass);
}

}  // namespace korvelin
