// The SqaFix configuration as the area pass reads it: which group takes each
// area, the path it will get, its description, and whether the area compiler
// will see it as an area of its own.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "areas/area_block_limits.h"
#include "areas/area_line_words.h"
#include "areas/area_run.h"
#include "check/check_steps.h"
#include "textrt/text_findings.h"

namespace korvelin {

namespace {

// FNV-1a over the tag, and over the area name it gives: where areas are
// named by tag, every "." counts as the "_" it becomes (TagAreaName).
SqaFixAreaCheck::AreaKey KeyOf(std::string_view tag, bool by_tag, int line) {
  constexpr std::uint64_t kOffset = 0xcbf29ce484222325, kPrime = 0x100000001b3;
  std::uint64_t name_hash = kOffset, tag_hash = kOffset;
  for (const char c : tag) {
    const char named = by_tag && c == '.' ? '_' : c;
    name_hash = (name_hash ^ static_cast<unsigned char>(named)) * kPrime;
    tag_hash = (tag_hash ^ static_cast<unsigned char>(c)) * kPrime;
  }
  return SqaFixAreaCheck::AreaKey{name_hash, static_cast<std::uint32_t>(tag_hash ^ (tag_hash >> 32)), line};
}

}  // namespace

SqaFixAreaCheck::SqaFixAreaCheck(CheckContext& check)
    : check_(check), where_(check.settings.SqaFixCfg.view()), by_tag_(NamesAreasByTag(check.settings)) {}

void SqaFixAreaCheck::Line(int number, std::string_view line, bool area_line) {
  if (area_line || number == 1) ReportTextFindings(where_, number, line);
}

void SqaFixAreaCheck::CheckDescription(int line, const EchoAreaEntry& area) const {
  const std::string_view description = area.Description.view();
  if (description.size() >= 2 && description.front() == '"' && description.back() == '"') return;
  ReportCheckWarning(where_, line,
                     "Beschreibung von " + std::string(area.Tag.view()) +
                         " ohne ihre zwei Anfuehrungszeichen: DESC wird " + Quoted(description));
}

// The path the blocks of a taken area get.
void SqaFixAreaCheck::CheckPath(int line, const EchoAreaEntry& area, const AreaPlacement& placement) const {
  if (!placement.path_found) {
    ReportCheckWarning(where_, line,
                       "Bereich " + std::string(area.Tag.view()) +
                           " fehlt in der Squish-Konfiguration: PATH bleibt leer");
  } else if (placement.path.empty()) {
    ReportCheckWarning(where_, line,
                       "Bereich " + std::string(area.Tag.view()) +
                           " hat in der Squish-Konfiguration keinen Pfad: PATH bleibt leer");
  }
}

void SqaFixAreaCheck::Area(int number, const EchoAreaEntry& area, const AreaPlacement& placement) {
  if (Len(area.Tag) == 0) return;
  CheckDescription(number, area);
  keys_.push_back(KeyOf(area.Tag.view(), by_tag_, number));
  if (!placement.taken) return;
  CheckPath(number, area, placement);
  ReportBlockValueFindings(where_, number, "DESC", area.Description.view());
}

// A tag given twice, or two tags that give one area name (GER.TALK and
// GER_TALK where areas are named by tag): the compiler makes one area of
// them. Reported in line order, each against the first line of its name.
void SqaFixAreaCheck::ReportAreaNamesTwice() {
  std::vector<AreaKey>& keys = keys_;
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
    ReportCheckWarning(where_, again.line,
                       again.same_tag ? "derselbe Bereich steht schon in Zeile " + first_line
                                      : "der Tag gibt denselben Bereichsnamen wie der in Zeile " + first_line +
                                            ": der Bereichscompiler macht einen Bereich daraus");
  }
}

// A plain letter that no area names; a lower-case one has its own warning.
void SqaFixAreaCheck::ReportGroupsWithoutAreas() const {
  const CheckContext& check = check_;
  for (int row = 0; row <= check.groups.High() && row < static_cast<int>(check.lines.groups.size()); ++row) {
    const Text& letter = check.groups[row].Letter;
    if (check.groups[row].AreaCount > 0 || Len(letter) == 0 || HasLowerCase(letter.view())) continue;
    ReportCheckWarning(check.config_file, check.lines.groups[row].field[kLetterKeyword],
                       "kein Bereich der SqaFix-Konfiguration hat die Gruppe " + Quoted(letter.view()));
  }
}

void SqaFixAreaCheck::Finish() {
  ReportAreaNamesTwice();
  ReportGroupsWithoutAreas();
}

}  // namespace korvelin
