/*
 * Checks the form of a finding's line, the counts kept per kind and the wording of the count line.
 * The counts belong to the process and not to a test, so the counting test clears them before it
 * reports and again at its end.
 */
#include "textrt/diagnostics.h"

#include <gtest/gtest.h>

namespace korvelin {
namespace {

TEST(DiagnosticsTest, FindingLinesReadAsCompilersWriteThem) {
  struct Case {
    FindingKind kind;
    const char* where;
    int line;
    const char* expected;
  } cases[] = {
      {FindingKind::kError, "SQAFIXCFG /fido/sqafix.cfg", 0,
       "korvelix: SQAFIXCFG /fido/sqafix.cfg: Fehler: Datei nicht gefunden (53)"},
      {FindingKind::kWarning, "/fido/KORVELIN.CFG", 7, "korvelix: /fido/KORVELIN.CFG:7: Warnung: Datei nicht gefunden (53)"},
      {FindingKind::kError, "", 3, "korvelix: Fehler: Datei nicht gefunden (53)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatFinding("korvelix", c.kind, c.where, c.line, "Datei nicht gefunden (53)"), c.expected);
  }
}

TEST(DiagnosticsTest, EveryFindingIsCountedByKind) {
  ResetFindings();
  ReportFinding(FindingKind::kWarning, "x", 1, "a");
  ReportFinding(FindingKind::kWarning, "x", 2, "b");
  ReportFinding(FindingKind::kError, "x", 0, "c");
  EXPECT_EQ(FindingCount(FindingKind::kWarning), 2);
  EXPECT_EQ(FindingCount(FindingKind::kError), 1);
  ResetFindings();
  EXPECT_EQ(FindingCount(FindingKind::kWarning), 0);
}

// "Fehler" reads the same for one and for many, so only the warnings' word changes with its
// number.
TEST(DiagnosticsTest, TheCountLineSaysWarningInTheSingular) {
  EXPECT_EQ(FormatFindingCount("korvelix", 0, 0), "korvelix: 0 Fehler, 0 Warnungen");
  EXPECT_EQ(FormatFindingCount("korvelix", 1, 1), "korvelix: 1 Fehler, 1 Warnung");
  EXPECT_EQ(FormatFindingCount("korvelix", 2, 12), "korvelix: 2 Fehler, 12 Warnungen");
}

}  // namespace
}  // namespace korvelin
