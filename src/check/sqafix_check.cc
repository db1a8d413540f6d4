// The SqaFix configuration, read as the run reads it but without writing:
// which group takes each area, the path it will get, its description, and
// whether the area compiler will see it as an area of its own.
#include <string>
#include <unordered_map>
#include <vector>

#include "areas/area_block_limits.h"
#include "areas/area_run.h"
#include "areas/echo_area_entry_reader.h"
#include "check/check_steps.h"
#include "textrt/channels.h"
#include "textrt/diagnostics.h"
#include "textrt/text_findings.h"

namespace korvelin {

namespace {

constexpr int kSqaFixChannel = 1;

// The first line that gave an area name, and its tag where the name is not
// the tag itself.
struct FirstArea {
  int line;
  std::string tag;
};

struct SqaFixPass {
  CheckContext& check;
  std::string where;
  int line_number = 0;
  std::vector<bool> row_takes_areas;
  std::unordered_map<std::string, FirstArea> areas_by_name;
};

std::string Quoted(std::string_view value) { return "\"" + std::string(value) + "\""; }

void CheckDescription(const SqaFixPass& pass, const EchoAreaEntry& area) {
  const std::string_view description = area.Description.view();
  if (description.size() >= 2 && description.front() == '"' && description.back() == '"') return;
  ReportCheckWarning(pass.where, pass.line_number,
                     "Beschreibung von " + std::string(area.Tag.view()) +
                         " ohne ihre zwei Anfuehrungszeichen: DESC wird " + Quoted(description));
}

// A tag given twice, or two tags that give one area name (GER.TALK and
// GER_TALK where areas are named by tag): the compiler makes one area of them.
void CheckAreaName(SqaFixPass& pass, const EchoAreaEntry& area) {
  const bool by_tag = NamesAreasByTag(pass.check.settings);
  const Text name = by_tag ? TagAreaName(area.Tag) : area.Tag;
  const bool renamed = !Equal(name, area.Tag);
  const auto [first, fresh] = pass.areas_by_name.emplace(
      std::string(name.view()), FirstArea{pass.line_number, renamed ? std::string(area.Tag.view()) : std::string()});
  if (fresh) return;
  const std::string first_tag = first->second.tag.empty() ? first->first : first->second.tag;
  if (first_tag == area.Tag.view()) {
    ReportCheckWarning(pass.where, pass.line_number,
                       "Bereich " + first_tag + " steht schon in Zeile " + std::to_string(first->second.line));
  } else {
    ReportCheckWarning(pass.where, pass.line_number,
                       std::string(area.Tag.view()) + " und " + first_tag + " (Zeile " +
                           std::to_string(first->second.line) + ") geben denselben Bereichsnamen " +
                           std::string(name.view()) + ": der Bereichscompiler macht einen Bereich daraus");
  }
}

// The path the blocks of a taken area get.
void CheckPath(const SqaFixPass& pass, const EchoAreaEntry& area) {
  std::string_view path;
  if (!pass.check.index.FindPath(area.Tag.view(), path)) {
    ReportCheckWarning(pass.where, pass.line_number,
                       "Bereich " + std::string(area.Tag.view()) +
                           " fehlt in der Squish-Konfiguration: PATH bleibt leer");
  } else if (path.empty()) {
    ReportCheckWarning(pass.where, pass.line_number,
                       "Bereich " + std::string(area.Tag.view()) +
                           " hat in der Squish-Konfiguration keinen Pfad: PATH bleibt leer");
  }
}

void CheckArea(SqaFixPass& pass, const EchoAreaEntry& area) {
  if (Len(area.Tag) == 0) return;
  const Text group = UCase(area.Group);
  bool taken = false;
  for (int row = 0; row <= pass.check.groups.High(); ++row) {
    if (!RowTakesArea(pass.check.groups[row], area, group)) continue;
    pass.row_takes_areas[static_cast<std::size_t>(row)] = true;
    taken = true;
  }
  CheckDescription(pass, area);
  CheckAreaName(pass, area);
  if (!taken) return;
  CheckPath(pass, area);
  ReportBlockValueFindings(pass.where, pass.line_number, "DESC", area.Description.view());
}

// A plain letter that no area names; a lower-case one has its own warning.
void ReportGroupsWithoutAreas(const SqaFixPass& pass) {
  const CheckContext& check = pass.check;
  for (int row = 0; row <= check.groups.High() && row < static_cast<int>(check.lines.groups.size()); ++row) {
    const Text& letter = check.groups[row].Letter;
    if (pass.row_takes_areas[static_cast<std::size_t>(row)] || Len(letter) == 0 || !Equal(letter, UCase(letter))) {
      continue;
    }
    ReportCheckWarning(check.config_file, check.lines.groups[row].field[kLetterKeyword],
                       "kein Bereich der SqaFix-Konfiguration hat die Gruppe " + Quoted(letter.view()));
  }
}

}  // namespace

void CheckSqaFixAreas(CheckContext& check) {
  SqaFixPass pass{check, std::string(check.settings.SqaFixCfg.view()), 0,
                  std::vector<bool>(static_cast<std::size_t>(check.groups.High()) + 1, false), {}};
  OpenInput(check.settings.SqaFixCfg, kSqaFixChannel);
  // Line by line as ReadEchoAreaEntry reads: the first read before any test,
  // so a file of zero bytes fails with 62, and the last line always handled.
  do {
    const Text line = ReadLine(kSqaFixChannel);
    ++pass.line_number;
    const bool area_line = IsEchoAreaLine(line);
    if (area_line || pass.line_number == 1) ReportTextFindings(pass.where, pass.line_number, line.view());
    if (area_line) CheckArea(pass, ParseEchoAreaLine(line));
  } while (!AtEnd(kSqaFixChannel));
  CloseChannel(kSqaFixChannel);
  ReportGroupsWithoutAreas(pass);
}

}  // namespace korvelin
