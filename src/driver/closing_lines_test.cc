/*
 * Compares the complete summary and count lines with literal German text, so a change of wording,
 * punctuation or order fails a case. The figures mix 0, 1 and larger counts, because 1 takes the
 * singular noun while 0 takes the plural.
 */
#include "driver/closing_lines.h"

#include <gtest/gtest.h>

namespace korvelin {
namespace {

TEST(ClosingLines, FiguresWithTheirNounsInSingularAndPlural) {
  struct Case {
    RunFigures figures;
    const char* expected;
  } cases[] = {
      {{31, 4, 1, 0, "/fido/CTL/ECHOAREA.CTL", ""},
       "31 Areas in 4 Gruppen, 1 ohne Gruppe (NOGROUP.LOG), 0 Warnungen; ECHOAREA.CTL: /fido/CTL/ECHOAREA.CTL"},
      {{1, 1, 0, 1, "/c/ECHOAREA.CTL", ""},
       "1 Area in 1 Gruppe, 0 ohne Gruppe (NOGROUP.LOG), 1 Warnung; ECHOAREA.CTL: /c/ECHOAREA.CTL"},
      {{0, 2, 5, 2, "/ECHOAREA.CTL", ""},
       "0 Areas in 2 Gruppen, 5 ohne Gruppe (NOGROUP.LOG), 2 Warnungen; ECHOAREA.CTL: /ECHOAREA.CTL"},
      {{3, 1, 0, 0, "/c/ECHOAREA.CTL", "unveraendert"},
       "3 Areas in 1 Gruppe, 0 ohne Gruppe (NOGROUP.LOG), 0 Warnungen; ECHOAREA.CTL: /c/ECHOAREA.CTL; "
       "gegen den letzten Lauf: unveraendert"},
  };
  for (const Case& c : cases) EXPECT_EQ(RunSummaryText(c.figures), c.expected);
  EXPECT_EQ(FindingCountText(0, 0), "0 Fehler, 0 Warnungen");
  // Fehler reads the same in singular and plural, so only the warning noun shows which form was
  // chosen.
  EXPECT_EQ(FindingCountText(1, 1), "1 Fehler, 1 Warnung");
  EXPECT_EQ(FindingCountText(3, 2), "3 Fehler, 2 Warnungen");
}

}  // namespace
}  // namespace korvelin
