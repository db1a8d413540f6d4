#include "driver/closing_lines.h"

namespace korvelin {

namespace {

// count and the noun, singular or plural.
std::string Counted(int count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

}  // namespace

std::string RunSummaryText(const RunFigures& figures) {
  return Counted(figures.areas, "Area", "Areas") + " in " + Counted(figures.groups, "Gruppe", "Gruppen") + ", " +
         std::to_string(figures.without_group) + " ohne Gruppe (NOGROUP.LOG), " +
         Counted(figures.warnings, "Warnung", "Warnungen") + "; ECHOAREA.CTL: " + figures.echo_area +
         (figures.changes.empty() ? "" : "; gegen den letzten Lauf: " + figures.changes);
}

std::string FindingCountText(int errors, int warnings) {
  return std::to_string(errors) + " Fehler, " + Counted(warnings, "Warnung", "Warnungen");
}

}  // namespace korvelin
