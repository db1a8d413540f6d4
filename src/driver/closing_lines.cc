/*
 * Turns plain counts into the German closing lines. Each count first becomes its own phrase, with
 * the noun form chosen by TranslatedCount, and the finished phrases are then filled into a
 * translated sentence by placeholder number. Both public functions share the warning phrase, and
 * both only return text, so printing is left to the caller.
 */
#include "driver/closing_lines.h"

#include "textrt/text/translation.h"

namespace korvelin {

namespace {

// The form of a count's text, {1} filled with the count.
std::string Counted(int count, const char* form) { return FillIn(form, {std::to_string(count)}); }

unsigned long Unsigned(int count) { return static_cast<unsigned long>(count); }

std::string Warnings(int count) {
  return Counted(count, TranslatedCount("{1} Warnung", "{1} Warnungen", Unsigned(count)));
}

}  // namespace

std::string RunSummaryText(const RunFigures& figures) {
  const std::string areas = Counted(figures.areas, TranslatedCount("{1} Area", "{1} Areas", Unsigned(figures.areas)));
  const std::string groups =
      Counted(figures.groups, TranslatedCount("{1} Gruppe", "{1} Gruppen", Unsigned(figures.groups)));
  const std::string without_group = std::to_string(figures.without_group);
  const std::string warnings = Warnings(figures.warnings);
  // An empty changes text means there is no comparison to report, so the sentence stops after the
  // path. Only the longer form has {6}, and only it gets six values.
  if (figures.changes.empty()) {
    return FillIn(Translated("{1} in {2}, {3} ohne Gruppe (NOGROUP.LOG), {4}; ECHOAREA.CTL: {5}"),
                  {areas, groups, without_group, warnings, figures.echo_area});
  }
  return FillIn(Translated("{1} in {2}, {3} ohne Gruppe (NOGROUP.LOG), {4}; ECHOAREA.CTL: {5}; "
                           "gegen den letzten Lauf: {6}"),
                {areas, groups, without_group, warnings, figures.echo_area, figures.changes});
}

// A list of the two counts.
std::string FindingCountText(int errors, int warnings) {
  return Counted(errors, TranslatedCount("{1} Fehler", "{1} Fehler", Unsigned(errors))) + ", " + Warnings(warnings);
}

}  // namespace korvelin
