// The configuration check's steps, in-process under the Linux rules: a small
// working mailbox changed in one place, and every finding the check reports
// for it, in order (file, line, text), or none. Each limit of the mailbox
// software's area compiler is tried just inside and just past it.
#include "check/configuration_check.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "config/settings.h"
#include "platform/platform_rules.h"
#include "support/mailbox_edits.h"
#include "support/temp_dir.h"
#include "textrt/channels/channels_testing.h"
#include "textrt/findings/diagnostics.h"
#include "textrt/text/run_error.h"
#include "unit_support/captured_findings.h"

namespace korvelin {
namespace {

using testing::ExpectedFinding;
using testing::TempDir;

const char kConfig[] =
    "ECHOCTLPATH ctl\n"                                  // 1
    "SQUISHCFG squish.cfg\n"                             // 2
    "SQAFIXCFG sqafix.cfg\n"                             // 3
    "USEINCLUDE ja\n"                                    // 4
    "USEMSGAREA tag\n"                                   // 5
    "GROUPSTART\n"                                       // 6
    "GROUPLETTER A\n"                                    // 7
    "GROUPACS Normal\n"                                  // 8
    "GROUPSTYLE Squish Echo\n"                           // 9
    "GROUPORIGIN 2:2476/100 Die Box\n"                   // 10
    "GROUPMSGDIVISION german Normal . Deutsche Echos\n"  // 11
    "GROUPSTART\n"                                       // 12
    "GROUPLETTER B\n"                                    // 13
    "GROUPACS Normal\n"                                  // 14
    "GROUPSTYLE Squish Echo\n"                           // 15
    "GROUPORIGIN 2:2476/100 Die Box\n"                   // 16
    "GROUPMSGDIVISION intl Normal . World echos\n";      // 17
const char kSquish[] =
    "EchoArea GER.TALK /msg/gertalk\n"  // 1
    "EchoArea INT.NEWS /msg/intnews\n";  // 2
// The letter after the tag ties an area to its GROUPLETTER, so each group starts with one area.
// Taking INT.NEWS away from B therefore leaves that group empty, which is a finding of its own.
const char kSqaFix[] =
    "EchoArea GER.TALK A \"Deutsch\"\n"      // 1
    "EchoArea INT.NEWS B \"World news\"\n";  // 2

using File = testing::MailboxFile;
using Edit = testing::MailboxEdit;

// A finding of the case: where is @CFG@, @SQUISH@ or @SQAFIX@.
struct Expected {
  // A placeholder, because the case's directory does not exist yet when the table is built;
  // HostFile puts the real path in.
  const char* where;
  int line;
  // The whole text, compared byte for byte with the numbers and quoted values filled in.
  std::string text;
};

// A case can hold warnings only: RunCases builds each expected line as a warning and wants 0 as
// the first error, so a finding that counts as an error needs a test of its own.
struct CheckCase {
  std::string what;
  std::vector<Edit> edits;
  // Left empty, the list demands that nothing at all is reported.
  std::vector<Expected> findings;  // warnings, in the order reported
};

// The result must be spelled as the check spells the file in its findings, since the two are
// compared as text. Whatever is neither @CFG@ nor @SQUISH@ gives the SqaFix file.
std::string HostFile(const TempDir& box, const std::string& where) {
  if (where == "@CFG@") return box.Sub("KORVELIN.CFG");
  if (where == "@SQUISH@") return box.Sub("squish.cfg");
  return box.Sub("sqafix.cfg");
}

// Each case goes the same way: the edits are applied to the three texts, the files written to a
// new directory, the check run with its findings captured, and the result compared with the
// expected lines. The active rules and the channels are shared by the process, so they are set
// before each test.
class ConfigurationCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetActiveRules(LinuxRules());
    ResetChannelsForTesting();
  }
  void TearDown() override {
    // Sets the DOS rules outright, not the ones found in SetUp, so a test that follows and needs
    // the Linux rules must set them itself.
    SetActiveRules(DosRules());
  }

  // The check of the mailbox with the edits made: the findings it reports,
  // and the code of its first error.
  std::vector<std::string> Check(const TempDir& box, const std::vector<Edit>& edits, int& first_error) {
    // ECHOCTLPATH of the unedited text names this directory; without it the check would report an
    // error in every case that leaves that line alone.
    box.MakeDir("ctl");
    // The full list of edits goes to all three calls; the last argument says which file's edits
    // are meant.
    box.WriteFile("KORVELIN.CFG", testing::Edited(kConfig, edits, File::kConfig));
    box.WriteFile("squish.cfg", testing::Edited(kSquish, edits, File::kSquish));
    box.WriteFile("sqafix.cfg", testing::Edited(kSqaFix, edits, File::kSqaFix));
    return testing::CapturedFindings([&] {
      // The check expects these three empty and leaves them filled, so they are made anew for each
      // call and nothing of one mailbox reaches the next.
      Settings settings;
      GroupTable groups;
      AreaPathIndex index;
      // The code leaves through the reference because the captured call hands back only the
      // findings.
      first_error = CheckConfiguration(Text(box.path()), settings, groups, index);
    });
  }

  void RunCases(const std::vector<CheckCase>& cases) {
    for (const CheckCase& c : cases) {
      TempDir box;
      // No code the check gives, so a check that did not run to its end is told apart from one
      // that found no error.
      int first_error = -1;
      const std::vector<std::string> found = Check(box, c.edits, first_error);
      std::vector<std::string> expected;
      for (const Expected& finding : c.findings) {
        expected.push_back(testing::FindingLine(
            ExpectedFinding{FindingKind::kWarning, HostFile(box, finding.where), finding.line, finding.text}));
      }
      // Compares number, order and text at once. It is an EXPECT, so the cases after a failed one
      // still run, and the case's description says which one failed.
      EXPECT_EQ(found, expected) << c.what;
      // Warnings must not change the code: a mailbox with warnings alone still gives 0.
      EXPECT_EQ(first_error, 0) << c.what;
    }
  }
};

// A tag of bytes bytes: "T." and X's.
std::string TagOf(std::size_t bytes) { return "T." + std::string(bytes - 2, 'X'); }

// An area of group A with that tag, in both files (Squish line 3, SqaFix line 3).
std::vector<Edit> AreaWithTag(const std::string& tag) {
  // An empty search text appends the line at the end of the file. Both files need the area: SqaFix
  // gives its group and description, Squish its path.
  return {{File::kSquish, "", "EchoArea " + tag + " /msg/t\n"}, {File::kSqaFix, "", "EchoArea " + tag + " A \"T\"\n"}};
}

// Follows the tag's length in the finding; the limit itself, 81, is part of the fixed text.
const char kProgress[] = " Bytes lang: ab 81 Bytes laeuft die Fortschrittszeile des Bereichscompilers ueber";
// Added to the same finding from 104 bytes on, so a longer tag gives a longer text and not a
// second finding.
const char kDivisionNumber[] = ", ab 104 Bytes wird die Divisionsnummer jedes spaeteren Eintrags falsch";

// The TAG line is 13 bytes longer than the tag: 106 gives 119, which is still read whole, and 107
// gives 120, which is not.
std::string TagLine(std::size_t tag_bytes) {
  return "TAG-Zeile des Bereichs ist " + std::to_string(13 + tag_bytes) +
         " Bytes lang: der Bereichscompiler liest nur 119 und nimmt den Rest als neue Anweisung";
}

// The caller says whether the second half is due: false for 103 bytes, true for 104.
std::string Progress(std::size_t tag_bytes, bool division_number) {
  return "der Tag ist " + std::to_string(tag_bytes) + kProgress + (division_number ? kDivisionNumber : "");
}

TEST_F(ConfigurationCheckTest, TheTagsLimitsEachJustInsideAndJustPast) {
  // The sum counts the division name and the tag: "german" has 6 bytes, so a tag of 123 gives 129
  // and one of 124 gives 130.
  const std::string crash =
      "Divisions- und Bereichsname sind zusammen 130 Bytes lang: ab 130 Bytes stuerzt der Bereichscompiler ab und "
      "uebersetzt keinen Bereich";
  // The limits add up instead of replacing each other: at 124 bytes the TAG line, the progress
  // line and the crash are all reported, in that order. The same tag in group Z gives nothing, as
  // no group has that letter and no block is written. A remark sign cuts the tag where it stands,
  // so "GER%TALK" is read as "GER".
  RunCases({
      {"a tag of 80 bytes", AreaWithTag(TagOf(80)), {}},
      {"a tag of 81 bytes: the progress line", AreaWithTag(TagOf(81)), {{"@SQAFIX@", 3, Progress(81, false)}}},
      {"a tag of 103 bytes", AreaWithTag(TagOf(103)), {{"@SQAFIX@", 3, Progress(103, false)}}},
      {"a tag of 104 bytes: the division numbers", AreaWithTag(TagOf(104)), {{"@SQAFIX@", 3, Progress(104, true)}}},
      {"a tag of 106 bytes: its TAG line of 119 bytes is read whole",
       AreaWithTag(TagOf(106)),
       {{"@SQAFIX@", 3, Progress(106, true)}}},
      {"a tag of 107 bytes: its TAG line of 120 bytes is not",
       AreaWithTag(TagOf(107)),
       {{"@SQAFIX@", 3, TagLine(107)}, {"@SQAFIX@", 3, Progress(107, true)}}},
      {"division and area name of 129 bytes",
       AreaWithTag(TagOf(123)),
       {{"@SQAFIX@", 3, TagLine(123)}, {"@SQAFIX@", 3, Progress(123, true)}}},
      {"division and area name of 130 bytes: the crash",
       AreaWithTag(TagOf(124)),
       {{"@SQAFIX@", 3, TagLine(124)}, {"@SQAFIX@", 3, Progress(124, true)}, {"@SQAFIX@", 3, crash}}},
      {"a long tag of an area no group takes",
       {{File::kSqaFix, "", "EchoArea " + TagOf(124) + " Z \"T\"\n"}},
       {}},
      {"a percent sign in a tag",
       AreaWithTag("GER%TALK"),
       {{"@SQAFIX@", 3,
         "\"%\" im Wert von TAG: der Bereichscompiler nimmt ab dort eine Bemerkung an und liest nur \"GER\""}}},
      {"a semicolon in a tag",
       AreaWithTag("GER.TALK2;X"),
       {{"@SQAFIX@", 3,
         "\";\" im Wert von TAG: der Bereichscompiler nimmt ab dort eine Bemerkung an und liest nur \"GER.TALK2\""}}},
  });
}

TEST_F(ConfigurationCheckTest, TheGroupFieldsAsTheCompilerReadsThem) {
  // Every word is one the compiler knows, so these cases try the count alone. "ReadOnly", the
  // sixteenth, is known as well and is reported only for its place.
  const std::string fifteen = "Squish Echo Pvt Pub Net Conf Anon Loc Alias Audit Hidden Attach HiBit SDM Local";
  // The whole line, so that a case can remove it or lengthen its description. With 221 x's the
  // MsgDivisionBegin line has 17 bytes of keyword and blank, 16 of "german Normal . " and 221 of
  // description, 254 in all; one more passes the limit.
  const std::string division_line = "GROUPMSGDIVISION german Normal . Deutsche Echos";
  // A semicolon gives two findings on one line: first the reader's, under the GROUP keyword, which
  // keeps the text as part of the value, then the one for the block field, which the compiler cuts
  // there. The division name of 119 bytes gives only its own finding, because with the 8 bytes of
  // GER.TALK the sum is 127, still below 130.
  RunCases({
      {"fifteen style words", {{File::kConfig, "GROUPSTYLE Squish Echo", "GROUPSTYLE " + fifteen}}, {}},
      {"sixteen style words",
       {{File::kConfig, "GROUPSTYLE Squish Echo", "GROUPSTYLE " + fifteen + " ReadOnly"}},
       {{"@CFG@", 9,
         "GROUPSTYLE hat 16 Woerter: der Bereichscompiler liest nur 15, den Rest beachtet er nicht (\"ReadOnly\")"}}},
      {"style words in lower case", {{File::kConfig, "GROUPSTYLE Squish Echo", "GROUPSTYLE squish echo"}}, {}},
      {"a style word the compiler does not know",
       {{File::kConfig, "GROUPSTYLE Squish Echo", "GROUPSTYLE Squish Echo Moderated"}},
       {{"@CFG@", 9,
         "GROUPSTYLE-Wort \"Moderated\" kennt der Bereichscompiler nicht: er meldet es als unbekannte Anweisung und "
         "beachtet es nicht"}}},
      {"an origin of two dots", {{File::kConfig, "2:2476/100 Die Box", ". . Die Box"}}, {}},
      {"an origin with a domain", {{File::kConfig, "2:2476/100 Die Box", "2:2476/100@fidonet Die Box"}}, {}},
      {"an origin without an address",
       {{File::kConfig, "2:2476/100 Die Box", "Die Korvelin-Box"}},
       {{"@CFG@", 10,
         "GROUPORIGIN beginnt nicht mit einer Netzadresse (\"Die\"): der Bereichscompiler warnt und fuellt die "
         "Adressfelder falsch"}}},
      {"a semicolon in an origin",
       {{File::kConfig, "2:2476/100 Die Box", ". . Die Box; Muenchen"}},
       {{"@CFG@", 10,
         "\";\" im Wert von GROUPORIGIN: eine Bemerkung gehoert hier zum Wert, er lautet \". . Die Box; Muenchen\""},
        {"@CFG@", 10,
         "\";\" im Wert von ORIGIN: der Bereichscompiler nimmt ab dort eine Bemerkung an und liest nur \". . Die "
         "Box\""}}},
      {"a semicolon in an ACS",
       {{File::kConfig, "GROUPACS Normal", "GROUPACS Normal;Gast"}},
       {{"@CFG@", 8, "\";\" im Wert von GROUPACS: eine Bemerkung gehoert hier zum Wert, er lautet \"Normal;Gast\""},
        {"@CFG@", 8,
         "\";\" im Wert von ACS: der Bereichscompiler nimmt ab dort eine Bemerkung an und liest nur \"Normal\""}}},
      {"no ACS: the compiler's default",
       {{File::kConfig, "GROUPACS Normal\n", ""}},
       {{"@CFG@", 6, "Gruppe \"A\" ohne GROUPACS: der Bereichscompiler nimmt dafuer seine Vorgabe"}}},
      {"no style: the compiler's default",
       {{File::kConfig, "GROUPSTYLE Squish Echo\n", ""}},
       {{"@CFG@", 6, "Gruppe \"A\" ohne GROUPSTYLE: der Bereichscompiler nimmt dafuer seine Vorgabe"}}},
      {"no division: what it gives",
       {{File::kConfig, division_line + "\n", ""}},
       {{"@CFG@", 6,
         "Gruppe \"A\" ohne GROUPMSGDIVISION: der Bereichscompiler gibt ihr einen leeren Divisionsnamen, ihre "
         "Bereiche heissen \".NAME\""}}},
      {"a division name of 118 bytes",
       {{File::kConfig, "GROUPMSGDIVISION german", "GROUPMSGDIVISION " + std::string(118, 'd')}},
       {}},
      {"a division name of 119 bytes",
       {{File::kConfig, "GROUPMSGDIVISION german", "GROUPMSGDIVISION " + std::string(119, 'd')}},
       {{"@CFG@", 11,
         "der Divisionsname ist 119 Bytes lang: ab 119 Bytes stuerzt der Bereichscompiler ab und uebersetzt keinen "
         "Bereich"}}},
      {"a division name with a dot",
       {{File::kConfig, "GROUPMSGDIVISION german", "GROUPMSGDIVISION ger.man"}},
       {{"@CFG@", 11,
         "Divisionsname \"ger.man\" mit Punkt: der Bereichscompiler meldet einen Fehler und benennt jede spaetere "
         "Division um"}}},
      {"a MsgDivisionBegin line of 254 bytes",
       {{File::kConfig, division_line, "GROUPMSGDIVISION german Normal . " + std::string(221, 'x')}},
       {}},
      {"a MsgDivisionBegin line of 255 bytes",
       {{File::kConfig, division_line, "GROUPMSGDIVISION german Normal . " + std::string(222, 'x')}},
       {{"@CFG@", 11,
         "die MsgDivisionBegin-Zeile ist 255 Bytes lang: der Bereichscompiler liest nur 254, schneidet die "
         "Beschreibung ab und nimmt den Rest als neue Anweisung oder Bemerkung"}}},
  });
}

TEST_F(ConfigurationCheckTest, AreaNamesAsTheCompilerFindsThem) {
  // The common end of the findings on two tags that give one area name.
  const std::string merged = ": der Bereichscompiler macht einen Bereich daraus";
  // Puts both groups into the division "german"; their letters and control files stay apart.
  const Edit b_german = {File::kConfig, "GROUPMSGDIVISION intl", "GROUPMSGDIVISION german"};
  // Names areas by number instead of by tag, so two groups of one division would both begin with
  // german.1.
  const Edit by_number = {File::kConfig, "USEMSGAREA tag", "USEMSGAREA number"};
  const Edit lower_case_area = {File::kSqaFix, "", "EchoArea ger.talk A \"klein\"\n"};
  // The path for the lower-case tag, which Squish would otherwise not have.
  const Edit lower_case_squish = {File::kSquish, "", "EchoArea ger.talk /msg/klein\n"};
  // Names clash only within a division: ger.talk or GER_TALK beside GER.TALK is reported in group
  // A but not in group B. The very same tag given twice is reported in any case, with the control
  // file each line goes to. With numbers, the shared division counts only while both groups have
  // areas: once INT.NEWS moves to A, the clash is gone and B is reported as empty instead.
  RunCases({
      {"names that differ in case only, in one division",
       {lower_case_area, lower_case_squish},
       {{"@SQAFIX@", 3,
         "der Tag gibt, ohne Ruecksicht auf Gross- und Kleinschreibung, denselben Bereichsnamen wie der in Zeile 1" +
             merged}}},
      {"names that differ in case only, in two divisions",
       {{File::kSqaFix, "", "EchoArea ger.talk B \"klein\"\n"}, lower_case_squish},
       {}},
      {"GER.TALK and GER_TALK in one division",
       {{File::kSqaFix, "", "EchoArea GER_TALK A \"Zwei\"\n"}, {File::kSquish, "", "EchoArea GER_TALK /msg/g2\n"}},
       {{"@SQAFIX@", 3, "der Tag gibt denselben Bereichsnamen wie der in Zeile 1" + merged}}},
      {"GER.TALK and GER_TALK in two divisions",
       {{File::kSqaFix, "", "EchoArea GER_TALK B \"Zwei\"\n"}, {File::kSquish, "", "EchoArea GER_TALK /msg/g2\n"}},
       {}},
      {"an area two groups take",
       {{File::kSqaFix, "", "EchoArea GER.TALK B \"Again\"\n"}},
       {{"@SQAFIX@", 3, "derselbe Bereich steht schon in Zeile 1: Zeile 1 gibt ihn in A.CTL, diese in B.CTL"}}},
      {"an area two groups of one division take",
       {{File::kSqaFix, "", "EchoArea GER.TALK B \"Again\"\n"}, b_german},
       {{"@SQAFIX@", 3,
         "derselbe Bereich steht schon in Zeile 1: Zeile 1 gibt ihn in A.CTL, diese in B.CTL, und der "
         "Bereichscompiler macht einen Bereich daraus"}}},
      {"an area twice, once without a group",
       {{File::kSqaFix, "", "EchoArea GER.TALK Z \"Again\"\n"}},
       {{"@SQAFIX@", 3, "derselbe Bereich steht schon in Zeile 1: Zeile 1 gibt ihn in A.CTL, diese in keine "
                        "Gruppendatei"}}},
      {"numbered areas of two divisions", {by_number}, {}},
      {"numbered areas of one division in two groups",
       {by_number, b_german},
       {{"@CFG@", 17,
         "Division \"german\" auch in Zeile 11: mit Bereichsnummern als Namen heissen Bereiche beider Gruppen "
         "german.1, der Bereichscompiler macht je einen Bereich daraus"}}},
      {"numbered areas of one division, one group without areas",
       {by_number, b_german, {File::kSqaFix, "INT.NEWS B", "INT.NEWS A"}},
       {{"@CFG@", 13, "kein Bereich der SqaFix-Konfiguration hat die Gruppe \"B\""}}},
  });
}

TEST_F(ConfigurationCheckTest, APathIsMeasuredOnlyWhereABlockIsWrittenForIt) {
  // "/msg/" and 102 letters make 107 bytes, and the PATH line adds 13, as the TAG line does. With
  // 101 letters it comes to 119 and is read whole.
  const std::string long_path = "/msg/" + std::string(102, 'p');  // a PATH line of 120 bytes
  RunCases({
      {"a long path of an area only Squish has", {{File::kSquish, "", "EchoArea ONLY.SQUISH " + long_path + "\n"}}, {}},
      {"a long path of an area no group takes",
       {{File::kSquish, "", "EchoArea LOST " + long_path + "\n"}, {File::kSqaFix, "", "EchoArea LOST Z \"x\"\n"}},
       {}},
      {"a path of 119 bytes", {{File::kSquish, "/msg/intnews", "/msg/" + std::string(101, 'p')}}, {}},
      {"a long path of a taken area, on its Squish line",
       {{File::kSquish, "/msg/intnews", long_path}},
       {{"@SQUISH@", 2,
         "PATH-Zeile des Bereichs ist 120 Bytes lang: der Bereichscompiler liest nur 119 und nimmt den Rest als neue "
         "Anweisung"}}},
      {"a long path a later line replaces",
       {{File::kSquish, "/msg/intnews", long_path}, {File::kSquish, "", "EchoArea INT.NEWS /msg/short\n"}},
       {{"@SQUISH@", 3, "Bereich INT.NEWS steht schon weiter oben: es gilt der Pfad dieser Zeile, \"/msg/short\""}}},
      {"a semicolon in a taken area's path",
       {{File::kSquish, "/msg/intnews", "/msg/int;news"}},
       {{"@SQUISH@", 2,
         "\";\" im Wert von PATH: der Bereichscompiler nimmt ab dort eine Bemerkung an und liest nur \"/msg/int\""}}},
  });
}

TEST_F(ConfigurationCheckTest, ADescriptionWithoutItsQuotesAsItWillBeWritten) {
  // The finding also says what DESC will hold. Text up to and including a lone quote is kept and
  // the rest dropped, so -p "World news without its closing quote becomes -p ", and a description
  // without any quote becomes empty.
  RunCases({
      {"no quote",
       {{File::kSqaFix, "\"World news\"", "World news"}},
       {{"@SQAFIX@", 2, "Beschreibung von INT.NEWS ohne ihre zwei Anfuehrungszeichen: DESC bleibt leer"}}},
      {"a flag before the quote",
       {{File::kSqaFix, "\"World news\"", "-p \"World news"}},
       {{"@SQAFIX@", 2, "Beschreibung von INT.NEWS ohne ihre zwei Anfuehrungszeichen: geschrieben wird DESC -p \""}}},
      {"an opening quote alone",
       {{File::kSqaFix, "\"World news\"", "\"World news"}},
       {{"@SQAFIX@", 2, "Beschreibung von INT.NEWS ohne ihre zwei Anfuehrungszeichen: geschrieben wird DESC \""}}},
  });
}

// In a run the check sees the run's own pass: a failure to read the SqaFix
// configuration there is the check's finding, raised again as reported (so
// the trap does not repeat it) with its code; any other failure of the pass
// (a group file that cannot be written) passes on unreported.
TEST_F(ConfigurationCheckTest, AFailureOfTheRunsPassIsTheChecksOnlyWhereItReadsTheSqaFixConfiguration) {
  // One mailbox serves both cases, as the pass given to the check throws at once and writes
  // nothing.
  TempDir box;
  box.MakeDir("ctl");
  box.WriteFile("KORVELIN.CFG", kConfig);
  box.WriteFile("squish.cfg", kSquish);
  box.WriteFile("sqafix.cfg", kSqaFix);
  struct Case {
    const char* what;
    // Thrown by the pass in place of a real failure; it carries the code, the file, the keyword
    // that named the file and the line.
    RunError failure;
    // Whether the error comes back marked as reported, which keeps the trap from printing it a
    // second time.
    bool reported;
    std::vector<std::string> findings;
  };
  const Case cases[] = {
      {"reading the SqaFix configuration",
       RunError(kDiskMediaError, FailedFile{box.Sub("sqafix.cfg"), kSqaFixCfgKeywordName, 2}),
       true,
       {testing::FindingLine(ExpectedFinding{FindingKind::kError, box.Sub("sqafix.cfg"), 2,
                                             std::string(ErrorMeaning(kDiskMediaError)) + " (72)"})}},
      {"writing a group file", RunError(kDiskFull, FailedFile{box.Sub("ctl/A.CTL"), nullptr, 0}), false, {}},
  };
  for (const Case& c : cases) {
    Settings settings;
    GroupTable groups;
    AreaPathIndex index;
    // Made anew for each case, since a check keeps its first error. It works on the three objects
    // above, which are declared first and so outlive it.
    ConfigurationCheck check(Text(box.path()), settings, groups, index);
    std::optional<RunError> raised;
    const std::vector<std::string> found = testing::CapturedFindings([&] {
      // Must come before the pass: this step reads the settings and finds out whether the SqaFix
      // configuration is named and readable.
      ASSERT_EQ(check.CheckBeforeAreas(), 0) << c.what;
      try {
        // The observer is left unused, so every finding here comes from the handling of the
        // failure and none from an area line.
        check.CheckAreasInPass([&](SqaFixLineObserver*) -> int { throw c.failure; });
      } catch (const RunError& failure) {
        // Caught inside the captured call, so that the findings are still handed back; the copy is
        // looked at afterwards.
        raised = failure;
      }
    });
    // Also stops the test when the ASSERT inside the captured call has failed, since that one
    // leaves only the lambda. The lines below read the error and need it to be there.
    ASSERT_TRUE(raised.has_value()) << c.what;
    EXPECT_EQ(raised->code(), c.failure.code()) << c.what;
    EXPECT_EQ(raised->reported(), c.reported) << c.what;
    EXPECT_EQ(found, c.findings) << c.what;
  }
}

// The Include path of each group, box/DIR/A.ctl, made 127 and 128 bytes long
// by the length of the output directory's name.
TEST_F(ConfigurationCheckTest, AnIncludePathOver127BytesFailsTheCompilersOptimisedBuild) {
  // The longest path that still passes and the first that does not.
  for (const std::size_t path_bytes : {std::size_t{127}, std::size_t{128}}) {
    TempDir box;
    // Everything but the directory's name: a box path of 30 bytes gives 30 + 1 + 6 = 37, so the
    // name gets 90 letters for 127 bytes and 91 for 128.
    const std::size_t fixed = box.path().size() + std::string("/").size() + std::string("/A.ctl").size();
    // The subtraction below is unsigned and would wrap if the temporary directory's own path were
    // already too long.
    ASSERT_LT(fixed, path_bytes);
    const std::string dir(path_bytes - fixed, 'c');
    // Made before the check, which reports an ECHOCTLPATH that is no directory as an error.
    box.MakeDir(dir);
    int first_error = -1;
    // USEINCLUDE stays "ja" in this mailbox; without include mode the check does not measure the
    // path at all.
    const std::vector<std::string> found =
        Check(box, {{File::kConfig, "ECHOCTLPATH ctl", "ECHOCTLPATH " + dir}}, first_error);
    std::vector<std::string> expected;
    if (path_bytes > 127) {
      // Both groups pass the limit together, as their letters are one byte each. The findings
      // stand on the GROUPLETTER lines, 7 and 13, in the order of the groups.
      for (const auto& [letter, line] : {std::pair{"A", 7}, std::pair{"B", 13}}) {
        expected.push_back(testing::FindingLine(ExpectedFinding{
            FindingKind::kWarning, box.Sub("KORVELIN.CFG"), line,
            std::string("der Pfad der Include-Zeile der Gruppe \"") + letter +
                "\" ist 128 Bytes lang: ab 128 Bytes oeffnet der Bereichscompiler (seine optimierte Fassung) die "
                "Gruppendatei nicht oder uebersetzt keinen Bereich"}));
      }
    }
    EXPECT_EQ(found, expected) << path_bytes;
    // Even a path the compiler cannot open is only a warning, so the run would go on.
    EXPECT_EQ(first_error, 0);
  }
}

}  // namespace
}  // namespace korvelin
