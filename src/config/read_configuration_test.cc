/*
 * Pins down how ReadConfiguration turns the lines of a small KORVELIN.CFG into Settings,
 * GroupTable, line records and findings. A test writes the file into a temporary directory, reads
 * it through channel 1 and compares the bytes of the resulting fields. Many expected values rest
 * on one rule: a value is cut from the column after the keyword's length, counted from the start
 * of the line and not from where the keyword stands, and then trimmed of blanks. Active platform
 * rules, channel 1 and the program's sink outlive a single call, so tests set them before reading
 * and put channel and sink back afterwards.
 */
#include "config/read_configuration.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/platform_rules.h"
#include "support/temp_dir.h"
#include "textrt/channels/channels.h"
#include "textrt/findings/diagnostics.h"
#include "textrt/text/run_error.h"
#include "unit_support/scoped_rules.h"

namespace korvelin {
namespace {

using testing::DosPath;
using testing::TempDir;

// Holds the directory and the two results for tests that read through one channel. GoogleTest
// builds a new fixture for each test, so nothing read in one test shows up in the next.
class ReadConfigurationTest : public ::testing::Test {
 protected:
  // The DOS rules must be active before the read: under them the names stay as the file spells
  // them, backslashes included, which is what the expected values contain. Tests of the findings
  // put the Linux rules on top.
  void SetUp() override { SetActiveRules(DosRules()); }
  // A read that failed leaves channel 1 open; the trap would close it.
  void TearDown() override { CloseChannel(1); }

  // Writes cfg as KORVELIN.CFG into the directory and reads it.
  void Read(const std::string& cfg) {
    // Replaces the file of an earlier call in the same test, while settings_ and groups_ are
    // handed to the reader again as the last call left them.
    dir_.WriteFile("KORVELIN.CFG", cfg);
    ReadConfiguration(Text(DosPath(dir_.path())), settings_, groups_);
  }

  // The code Read raises, 0 if none.
  int CodeOfRead(const std::string& cfg) {
    // Only a RunError becomes a code; another exception passes through and fails the test. After a
    // nonzero result channel 1 is still open, so a caller that reads again must close it first.
    try {
      Read(cfg);
    } catch (const RunError& e) {
      return e.code();
    }
    return 0;
  }

  TempDir dir_;
  Settings settings_;
  GroupTable groups_;
};

// Every row as "Letter,Acs,Style,Origin,MsgDivision,AreaCount", rows joined by " | ".
std::string Rows(const GroupTable& groups) {
  std::string out;
  // High() is the last row's index, not a count, hence the <=. A table for which no GROUPSTART was
  // read still has row 0 and prints as ",,,,,0".
  for (int row = 0; row <= groups.High(); ++row) {
    const GroupEntry& g = groups[row];
    if (row > 0) out += " | ";
    out += g.Letter.bytes() + "," + g.Acs.bytes() + "," + g.Style.bytes() + "," + g.Origin.bytes() + "," +
           g.MsgDivision.bytes() + "," + std::to_string(g.AreaCount);
  }
  return out;
}

// Goes through all the keywords in one file, with a comment line, two groups and one indented
// keyword.
TEST_F(ReadConfigurationTest, WorkedExample) {
  Read(
      "; areas of the mailbox\r\n"
      "ECHOCTLPATH C:\\BBS\\CTL\\\r\n"
      "SQUISHCFG C:\\SQUISH\\SQUISH.CFG\r\n"
      "SQAFIXCFG C:\\SQAFIX\\SQAFIX.CFG\r\n"
      "USEINCLUDE ja\r\n"
      "USEMSGAREA tag\r\n"
      "GROUPSTART\r\n"
      "GROUPLETTER A\r\n"
      "GROUPACS Normal\r\n"
      "GROUPSTYLE Squish Echo\r\n"
      "GROUPORIGIN A sample origin line\r\n"
      "GROUPMSGDIVISION local Normal Local areas\r\n"
      "GROUPSTART\r\n"
      "  GROUPLETTER B\r\n"
      "GROUPMSGDIVISION intl Normal World areas\r\n");
  // The trailing backslash goes only after the blanks are trimmed; in the other order, blanks
  // behind it would keep it in place. Just one is removed, so "C:\BBS\\" would keep its first.
  EXPECT_EQ(settings_.EchoCtlPath.bytes(), "C:\\BBS\\CTL");
  EXPECT_EQ(settings_.SquishCfg.bytes(), "C:\\SQUISH\\SQUISH.CFG");
  EXPECT_EQ(settings_.SqaFixCfg.bytes(), "C:\\SQAFIX\\SQAFIX.CFG");
  EXPECT_EQ(settings_.UseInclude.bytes(), "JA");
  EXPECT_EQ(settings_.UseMsgArea.bytes(), "TAG");
  // The second group's letter is "ER B" because its line is indented by two: GROUPLETTER has 11
  // letters, so the value starts at column 12, and there the shifted keyword still has its "ER".
  // Fields the group does not set stay empty.
  EXPECT_EQ(Rows(groups_),
            "A,Normal,Squish Echo,A sample origin line,local Normal Local areas,0 | "
            "ER B,,,,intl Normal World areas,0");
}

// What one field holds after reading a small file.
using Pick = std::string (*)(const Settings&, const GroupTable&);
// These functions share the signature of Pick, so that a row of the table below can name the field
// it checks; the parameter a function does not need stays unnamed.
std::string EchoCtlPath(const Settings& s, const GroupTable&) { return s.EchoCtlPath.bytes(); }
std::string UseInclude(const Settings& s, const GroupTable&) { return s.UseInclude.bytes(); }
std::string UseMsgArea(const Settings& s, const GroupTable&) { return s.UseMsgArea.bytes(); }
std::string SqaFixCfg(const Settings& s, const GroupTable&) { return s.SqaFixCfg.bytes(); }
std::string SquishCfg(const Settings& s, const GroupTable&) { return s.SquishCfg.bytes(); }
std::string AllRows(const Settings&, const GroupTable& g) { return Rows(g); }

// One file and the one field looked at after reading it.
struct KeywordCase {
  // Printed when the comparison fails, the only sign of which row it was, as all rows run in one
  // loop.
  const char* what;
  std::string cfg;
  Pick pick;
  std::string expected;
};

TEST(ReadConfigurationKeywords, Cases) {
  // The odd results follow from the fixed column. In "xx USEMSGAREA tag" the keyword has 10
  // letters, so the value starts at column 11, the "R" of the shifted keyword, and gives "REA TAG"
  // in upper case. A line with two keywords sets both fields, each cut at its own column:
  // "GROUPORIGIN see USEINCLUDE yes" gives UseInclude the text from column 11, the "N" of
  // GROUPORIGIN. A keyword counts only with a blank behind it, so a tab or the line's end leaves
  // the earlier value standing.
  const KeywordCase cases[] = {
      {"indented keyword cuts into its own tail", "  SQUISHCFG C:\\SQ.CFG\r\n", SquishCfg, "FG C:\\SQ.CFG"},
      {"keyword behind other text", "xx USEMSGAREA tag\r\n", UseMsgArea, "REA TAG"},
      {"tab after the keyword is no keyword", "USEINCLUDE yes\r\nUSEINCLUDE\tja\r\n", UseInclude, "YES"},
      {"keyword at the end of a line is no keyword", "SQAFIXCFG X\r\nSQAFIXCFG\r\n", SqaFixCfg, "X"},
      {"keyword and blank alone empty the field", "SQAFIXCFG X\r\nSQAFIXCFG \r\n", SqaFixCfg, ""},
      {"keyword inside another value: the outer value",
       "GROUPSTART\r\nGROUPORIGIN see USEINCLUDE yes\r\n", AllRows, ",,,see USEINCLUDE yes,,0"},
      {"keyword inside another value: the inner one, from its own column",
       "GROUPSTART\r\nGROUPORIGIN see USEINCLUDE yes\r\n", UseInclude, "N SEE USEINCLUDE YES"},
      {"later line wins", "SQUISHCFG A\r\nSQUISHCFG B\r\n", SquishCfg, "B"},
      {"value keeps a semicolon remark, its tabs and its case", "SQAFIXCFG \tC:\\Sf.CFG ; old\t  \r\n",
       SqaFixCfg, "\tC:\\Sf.CFG ; old\t"},
      {"upper-casing changes a to z only", "USEINCLUDE j\x84\r\n", UseInclude, "J\x84"},
      {"same-line GROUPSTART: the value goes to the group before",
       "GROUPSTART\r\nGROUPLETTER A GROUPSTART\r\nGROUPACS x\r\n", AllRows, "A GROUPSTART,,,,,0 | ,x,,,,0"},
      {"GROUPSTART inside a longer word", "GROUPSTART\r\nXGROUPSTARTY\r\nGROUPLETTER b\r\n", AllRows,
       ",,,,,0 | b,,,,,0"},
      {"three groups keep their rows",
       "GROUPSTART\r\nGROUPLETTER A\r\nGROUPSTART\r\nGROUPLETTER B\r\nGROUPSTART\r\nGROUPLETTER C\r\n", AllRows,
       "A,,,,,0 | B,,,,,0 | C,,,,,0"},
      {"GROUP... before the first GROUPSTART is dropped", "GROUPLETTER Z\r\nGROUPSTART\r\nGROUPACS a\r\n",
       AllRows, ",a,,,,0"},
      {"no GROUPSTART leaves one empty row", "SQUISHCFG A\r\n", AllRows, ",,,,,0"},
      {"last line without a line end", "SQUISHCFG A\r\nSQUISHCFG C:\\S.CFG", SquishCfg, "C:\\S.CFG"},
      {"comment as the last line", "SQUISHCFG A\r\n; SQUISHCFG B", SquishCfg, "A"},
      {"comment in the middle", "SQUISHCFG A\r\n;SQUISHCFG B\r\nECHOCTLPATH X\r\n", SquishCfg, "A"},
      {"semicolon not in column 1 makes no comment", " ; SQUISHCFG B\r\n", SquishCfg, "CFG B"},
      {"echoctlpath in lower case keeps its case", "echoctlpath c:\\max\\echo\\\r\n", EchoCtlPath,
       "c:\\max\\echo"},
      {"C:\\ becomes C:", "ECHOCTLPATH C:\\\r\n", EchoCtlPath, "C:"},
      {"two backslashes lose one", "ECHOCTLPATH C:\\BBS\\\\\r\n", EchoCtlPath, "C:\\BBS\\"},
      {"blanks are trimmed before the backslash goes", "ECHOCTLPATH  C:\\BBS\\  \r\n", EchoCtlPath,
       "C:\\BBS"},
      {"a lone backslash becomes empty", "ECHOCTLPATH \\\r\n", EchoCtlPath, ""},
      {"no trailing backslash, nothing removed", "ECHOCTLPATH C:\\BBS\r\n", EchoCtlPath, "C:\\BBS"},
  };
  // This test does not use the fixture, so it has to choose the rules itself.
  SetActiveRules(DosRules());
  for (const KeywordCase& c : cases) {
    TempDir dir;
    dir.WriteFile("KORVELIN.CFG", c.cfg);
    // New results for each row: a value left from the row before could otherwise pass for one that
    // this file set.
    Settings settings;
    GroupTable groups;
    ReadConfiguration(Text(DosPath(dir.path())), settings, groups);
    EXPECT_EQ(c.pick(settings, groups), c.expected) << c.what;
  }
}

// A file of comments alone is valid input and leaves the defaults, unlike a file without any line,
// which raises an error.
TEST_F(ReadConfigurationTest, CommentsOnlyLeaveEverythingEmpty) {
  Read("; SQUISHCFG C:\\X.CFG\r\n;GROUPSTART\r\n");
  EXPECT_EQ(settings_.SquishCfg.bytes(), "");
  EXPECT_EQ(settings_.EchoCtlPath.bytes(), "");
  EXPECT_EQ(Rows(groups_), ",,,,,0");
}

TEST_F(ReadConfigurationTest, FileWithoutALineFailsAtTheFirstRead) {
  EXPECT_EQ(CodeOfRead(""), kInputPastEndOfFile);
  // The failed read left channel 1 open, and the second read needs it for its own open.
  CloseChannel(1);
  // Byte 1A at the start ends the file under the DOS rules, so the SQUISHCFG behind it is not
  // reached and the file counts as one without a line. The "S" is no hex digit, so the escape ends
  // after 1a.
  EXPECT_EQ(CodeOfRead("\x1aSQUISHCFG X\r\n"), kInputPastEndOfFile);
}

TEST_F(ReadConfigurationTest, TheFileIsClosedAfterReading) {
  Read("SQUISHCFG A\r\n");
  // Channel 1 is free again: a second read opens it without 55.
  Read("SQUISHCFG B\r\n");
  EXPECT_EQ(settings_.SquishCfg.bytes(), "B");
}

}  // namespace
}  // namespace korvelin

namespace korvelin {
namespace {

// The lines the check names: the last line that set a value counts, a group
// value on a GROUPSTART line belongs to the group before it, and a group
// value before the first GROUPSTART has no group to be recorded for.
TEST_F(ReadConfigurationTest, LinesRecordWhereEachValueWasSet) {
  dir_.WriteFile("KORVELIN.CFG",
                 "GROUPACS early\r\n"            // 1
                 "SQUISHCFG C:\\A.CFG\r\n"       // 2
                 "GROUPSTART\r\n"                // 3
                 "GROUPLETTER A\r\n"             // 4
                 "; GROUPLETTER X\r\n"           // 5
                 "GROUPACS x GROUPSTART\r\n"     // 6
                 "GROUPLETTER B\r\n"             // 7
                 "SQUISHCFG C:\\B.CFG\r\n");     // 8
  ConfigurationLines lines;
  ReadConfiguration(Text(DosPath(dir_.path())), settings_, groups_, &lines);
  EXPECT_EQ(lines.setting[kSquishCfgKeyword], 8);
  EXPECT_EQ(lines.setting[kEchoCtlPathKeyword], 0);
  ASSERT_EQ(lines.groups.size(), 2u);
  EXPECT_EQ(lines.groups[0].start, 3);
  EXPECT_EQ(lines.groups[0].field[kLetterKeyword], 4);
  EXPECT_EQ(lines.groups[0].field[kAcsKeyword], 6);
  EXPECT_EQ(lines.groups[1].start, 6);
  EXPECT_EQ(lines.groups[1].field[kLetterKeyword], 7);
  EXPECT_EQ(lines.groups[1].field[kAcsKeyword], 0);
  EXPECT_EQ(Rows(groups_), "A,x GROUPSTART,,,,0 | B,,,,,0");
}

// The reader reports to the sink it is given, and without one looks for
// nothing: not even the program's sink hears of the misspelt keyword.
TEST_F(ReadConfigurationTest, FindingsGoToTheSinkTheReaderIsGiven) {
  // Under the Linux rules the directory is passed as it is, without DosPath, and the finding names
  // the file with a "/".
  const ::korvelin::testing::ScopedRules linux_rules(LinuxRules());
  dir_.WriteFile("KORVELIN.CFG", "SQUISHCFG x\nGRUOPLETTER A\n");
  StringDiagnosticsStream program_stream;
  FindingSink program_sink("korvelix", program_stream);
  // Installed as the program's sink so that a finding sent there instead of to the parameter would
  // show up in program_stream.
  SetProgramFindings(&program_sink);
  for (const bool given : {false, true}) {
    StringDiagnosticsStream stream;
    FindingSink sink("korvelix", stream);
    Settings settings;
    GroupTable groups;
    ReadConfiguration(Text(dir_.path()), settings, groups, nullptr, given ? &sink : nullptr);
    EXPECT_EQ(stream.text, given ? dir_.path() + "/KORVELIN.CFG:2: Warnung: kein Schluesselwort in der Zeile "
                                                 "(\"GRUOPLETTER\"): sie wird nicht gelesen\n"
                                 : "");
    EXPECT_EQ(sink.Count(FindingKind::kWarning), given ? 1 : 0);
  }
  EXPECT_EQ(program_stream.text, "");
  // program_sink is a local object, so the program must let go of its address before the test
  // returns. The checks above are EXPECTs, which let a failing test still get here.
  SetProgramFindings(nullptr);
}

// A keyword that does not stand at the start of its line still cuts its
// value at its own fixed column: the warning shows the value that gives, and
// says so of a ";" that does not stand in column 1.
TEST_F(ReadConfigurationTest, AKeywordOffItsColumnIsAWarningShowingTheValueItGives) {
  const ::korvelin::testing::ScopedRules linux_rules(LinuxRules());
  // One line of the file and the finding it must give. What matters is the keyword's column, not
  // what stands before it: two blanks and "x " both put SQUISHCFG in column 3 and give the same
  // text. A tab counts as one column, which puts USEINCLUDE in column 4 behind "\t; ".
  struct Case {
    const char* line;
    const char* finding;  // after "KORVELIN.CFG:1: Warnung: "; empty for none
  } cases[] = {
      {"SQUISHCFG /fido/sq.cfg", ""},
      {"  SQUISHCFG /fido/sq.cfg",
       "SQUISHCFG steht nicht am Zeilenanfang (Spalte 3): der Wert wird ab Spalte 10 der Zeile gelesen und lautet "
       "\"FG /fido/sq.cfg\""},
      {"x SQUISHCFG /fido/sq.cfg",
       "SQUISHCFG steht nicht am Zeilenanfang (Spalte 3): der Wert wird ab Spalte 10 der Zeile gelesen und lautet "
       "\"FG /fido/sq.cfg\""},
      {"\t; USEINCLUDE nein",
       "USEINCLUDE steht nicht am Zeilenanfang (Spalte 4): der Wert wird ab Spalte 11 der Zeile gelesen und lautet "
       "\"UDE NEIN\"; eine Bemerkung gilt nur mit \";\" in Spalte 1"},
      {"; USEINCLUDE nein", ""},
  };
  for (const Case& c : cases) {
    dir_.WriteFile("KORVELIN.CFG", std::string(c.line) + "\n");
    StringDiagnosticsStream stream;
    FindingSink sink("korvelix", stream);
    Settings settings;
    GroupTable groups;
    ReadConfiguration(Text(dir_.path()), settings, groups, nullptr, &sink);
    const std::string expected =
        *c.finding == '\0' ? "" : dir_.path() + "/KORVELIN.CFG:1: Warnung: " + c.finding + "\n";
    EXPECT_EQ(stream.text, expected) << c.line;
  }
}

// A group keyword given again before the next GROUPSTART is recorded with
// both lines; the same keyword in the next group is none.
TEST_F(ReadConfigurationTest, AGroupKeywordGivenTwiceInOneGroupIsRecordedWithBothLines) {
  dir_.WriteFile("KORVELIN.CFG",
                 "GROUPSTART\r\n"      // 1
                 "GROUPLETTER A\r\n"   // 2
                 "GROUPACS x\r\n"      // 3
                 "GROUPLETTER B\r\n"   // 4
                 "GROUPSTART\r\n"      // 5
                 "GROUPLETTER C\r\n"   // 6
                 "GROUPACS y\r\n"      // 7
                 "GROUPACS z\r\n");    // 8
  ConfigurationLines lines;
  ReadConfiguration(Text(DosPath(dir_.path())), settings_, groups_, &lines);
  // An ASSERT again, since both entries are indexed below.
  ASSERT_EQ(lines.repeats.size(), 2u);
  EXPECT_EQ(lines.repeats[0].group, 0);
  EXPECT_EQ(lines.repeats[0].keyword, kLetterKeyword);
  EXPECT_EQ(lines.repeats[0].first_line, 2);
  EXPECT_EQ(lines.repeats[0].line, 4);
  EXPECT_EQ(lines.repeats[1].group, 1);
  EXPECT_EQ(lines.repeats[1].keyword, kAcsKeyword);
  EXPECT_EQ(lines.repeats[1].first_line, 7);
  EXPECT_EQ(lines.repeats[1].line, 8);
  // Recording a repeat does not change the reading: the later value still wins, B over A and z
  // over y.
  EXPECT_EQ(Rows(groups_), "B,x,,,,0 | C,z,,,,0");
}

}  // namespace
}  // namespace korvelin
