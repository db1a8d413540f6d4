#include "textrt/findings/diagnostics.h"

#include <gtest/gtest.h>

#include <string>

namespace korvelin {
namespace {

// The file first, as compilers write it, so that an editor jumps to it; the
// program's name only where there is no file.
TEST(DiagnosticsTest, FindingLinesReadAsCompilersWriteThem) {
  struct Case {
    FindingKind kind;
    const char* file;
    int line;
    const char* expected;
  } cases[] = {
      {FindingKind::kWarning, "/fido/KORVELIN.CFG", 7, "/fido/KORVELIN.CFG:7: Warnung: Datei nicht gefunden (53)"},
      {FindingKind::kError, "/fido/sqafix.cfg", 0, "/fido/sqafix.cfg: Fehler: Datei nicht gefunden (53)"},
      {FindingKind::kError, "", 3, "korvelix: Fehler: Datei nicht gefunden (53)"},
      {FindingKind::kError, "", 0, "korvelix: Fehler: Datei nicht gefunden (53)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatFinding("korvelix", c.kind, c.file, c.line, "Datei nicht gefunden (53)"), c.expected);
  }
}

TEST(DiagnosticsTest, TheSinkWritesEachFindingAsALineToItsStreamAndCountsItByKind) {
  StringDiagnosticsStream stream;
  FindingSink sink("korvelix", stream);
  sink.Report(FindingKind::kWarning, "x", 1, "a");
  sink.Report(FindingKind::kWarning, "x", 2, "b");
  sink.Report(FindingKind::kError, "", 0, "c");
  sink.Note("1 Fehler, 2 Warnungen");
  EXPECT_EQ(stream.text,
            "x:1: Warnung: a\nx:2: Warnung: b\nkorvelix: Fehler: c\nkorvelix: 1 Fehler, 2 Warnungen\n");
  EXPECT_EQ(sink.Count(FindingKind::kWarning), 2);
  EXPECT_EQ(sink.Count(FindingKind::kError), 1);
}

// Of one topic on one file, ten lines are written, the rest counted and
// summed up in one note when the topics are closed; a finding without a
// topic, or of another file, is not held back by them.
TEST(DiagnosticsTest, MoreThanTenFindingsOfOneTopicCollapseIntoOneLine) {
  struct Case {
    int reported;
    bool collapsed;
  } cases[] = {{10, false}, {11, true}, {300, true}};
  for (const Case& c : cases) {
    StringDiagnosticsStream stream;
    FindingSink sink("korvelix", stream);
    const FindingTopic topic{"Bereich fehlt"};
    for (int line = 1; line <= c.reported; ++line) {
      sink.Report(FindingKind::kWarning, "s.cfg", line, "fehlt " + std::to_string(line), topic);
    }
    sink.Report(FindingKind::kWarning, "t.cfg", 1, "fehlt auch", topic);
    sink.Report(FindingKind::kError, "s.cfg", 999, "ohne Thema");
    sink.CloseTopics();
    std::string expected;
    for (int line = 1; line <= std::min(c.reported, FindingSink::kShownPerTopic); ++line) {
      expected += "s.cfg:" + std::to_string(line) + ": Warnung: fehlt " + std::to_string(line) + "\n";
    }
    expected += "t.cfg:1: Warnung: fehlt auch\ns.cfg:999: Fehler: ohne Thema\n";
    if (c.collapsed) {
      expected += "korvelix: " + std::to_string(c.reported - 10) +
                  " weitere Warnungen dieser Art in s.cfg nicht einzeln gezeigt: Bereich fehlt\n";
    }
    EXPECT_EQ(stream.text, expected) << c.reported;
    EXPECT_EQ(sink.Count(FindingKind::kWarning), c.reported + 1) << c.reported;
    // Closed, the topic counts anew.
    stream.text.clear();
    sink.Report(FindingKind::kWarning, "s.cfg", 1, "wieder", topic);
    EXPECT_EQ(stream.text, "s.cfg:1: Warnung: wieder\n");
  }
}

// The free functions reach the program's sink, and nothing where there is none.
TEST(DiagnosticsTest, TheFreeReportsForwardToTheProgramsSink) {
  ReportFinding(FindingKind::kError, "x", 1, "ohne Senke");
  EXPECT_EQ(FindingCount(FindingKind::kError), 0);
  StringDiagnosticsStream stream;
  FindingSink sink("korvelix", stream);
  SetProgramFindings(&sink);
  ReportFinding(FindingKind::kError, "x", 1, "kaputt", 62);
  ReportFailure(RunError(53, FailedFile{"/fido/sqafix.cfg", "SQAFIXCFG", 0}));
  ReportFailure(RunError(57, FailedFile{"/fido/squish.cfg", nullptr, 12}));
  ReportNote("Ende");
  SetProgramFindings(nullptr);
  EXPECT_EQ(stream.text,
            "x:1: Fehler: kaputt (62)\n"
            "/fido/sqafix.cfg: Fehler: SQAFIXCFG: Datei nicht gefunden (53)\n"
            "/fido/squish.cfg:12: Fehler: " +
                std::string(ErrorMeaning(57)) + " (57)\nkorvelix: Ende\n");
  EXPECT_EQ(sink.Count(FindingKind::kError), 3);
}

}  // namespace
}  // namespace korvelin
