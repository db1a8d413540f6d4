// The area run end to end: both builds on small mailboxes of real files, with
// standard output redirected. Every byte of the group control files,
// NOGROUP.LOG, ECHOAREA.CTL and the screen is compared, and after a failure
// what stays on disk.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/ascii_case.h"
#include "support/expected_screens.h"
#include "support/files_test_env.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "support/worked_example.h"

namespace korvelin::testing {
namespace {

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The worked example's inputs.
const std::string& kGroupsAB = kWorkedExampleGroups;
const std::string& kExampleSquish = kWorkedExampleSquish;
const std::string& kExampleSqaFix = kWorkedExampleSqaFix;

const std::string kExampleA =
    "MsgDivisionBegin local Normal Local areas\r\n"
    "\r\n"
    "MSGAREA GER_TALK\r\n"
    "      ACS    Normal\r\n"
    "      TAG    GER.TALK\r\n"
    "      DESC   \"German talk\"\r\n"
    "      STYLE  Squish Echo\r\n"
    "      PATH   C:\\MAIL\\GERTALK\r\n"
    "      ORIGIN A sample origin line\r\n"
    "   END MSGAREA\r\n"
    "\r\n"
    "MSGAREA ANTIQUES\r\n"
    "      ACS    Normal\r\n"
    "      TAG    ANTIQUES\r\n"
    "      DESC   \"Old things\"\r\n"
    "      STYLE  Squish Echo\r\n"
    "      PATH   C:\\MAIL\\ANTIQ\r\n"
    "      ORIGIN A sample origin line\r\n"
    "   END MSGAREA\r\n"
    "\r\n"
    "MSGAREA ODD_DESC\r\n"
    "      ACS    Normal\r\n"
    "      TAG    ODD.DESC\r\n"
    "      DESC   -p \"\r\n"
    "      STYLE  Squish Echo\r\n"
    "      PATH   C:\\MAIL\\ODD\r\n"
    "      ORIGIN A sample origin line\r\n"
    "   END MSGAREA\r\n"
    "\r\n"
    "MsgDivisionEnd\r\n";

const std::string kExampleB =
    "MsgDivisionBegin intl Normal World areas\r\n"
    "\r\n"
    "MSGAREA INT_NEWS\r\n"
    "      ACS    \r\n"
    "      TAG    INT.NEWS\r\n"
    "      DESC   \"World news\"\r\n"
    "      STYLE  \r\n"
    "      PATH   C:\\MAIL\\INTNEWS\r\n"
    "      ORIGIN \r\n"
    "   END MSGAREA\r\n"
    "\r\n"
    "MSGAREA NO_DESC\r\n"
    "      ACS    \r\n"
    "      TAG    NO.DESC\r\n"
    "      DESC   \r\n"
    "      STYLE  \r\n"
    "      PATH   \r\n"
    "      ORIGIN \r\n"
    "   END MSGAREA\r\n"
    "\r\n"
    "MSGAREA HALF_QUOTE\r\n"
    "      ACS    \r\n"
    "      TAG    HALF.QUOTE\r\n"
    "      DESC   \"\r\n"
    "      STYLE  \r\n"
    "      PATH   C:\\MAIL\\HALF\r\n"
    "      ORIGIN \r\n"
    "   END MSGAREA\r\n"
    "\r\n"
    "MsgDivisionEnd\r\n";

const std::string kExampleNoGroup = "Z   OTHER.AREA   \"Elsewhere\"\r\n";

// The opening lines phase 1 gives the two example groups.
const std::string kOpeningA = "MsgDivisionBegin local Normal Local areas\r\n\r\n";
const std::string kOpeningB = "MsgDivisionBegin intl Normal World areas\r\n\r\n";

// One block as the group control file holds it, for the generated mailboxes.
std::string FileBlock(const std::string& name, const std::string& acs, const std::string& tag,
                      const std::string& description, const std::string& style, const std::string& path,
                      const std::string& origin) {
  return "MSGAREA " + name + "\r\n      ACS    " + acs + "\r\n      TAG    " + tag + "\r\n      DESC   " + description +
         "\r\n      STYLE  " + style + "\r\n      PATH   " + path + "\r\n      ORIGIN " + origin +
         "\r\n   END MSGAREA\r\n\r\n";
}

// The same block as the progress screen shows it, below its path line.
std::string ScreenBlock(const std::string& name, const std::string& acs, const std::string& tag,
                        const std::string& description, const std::string& style, const std::string& path,
                        const std::string& origin) {
  return "MSGAREA " + name + "\r\n   ACS    " + acs + "\r\n   TAG    " + tag + "\r\n   DESC   " + description +
         "\r\n   STYLE  " + style + "\r\n   PATH   " + path + "\r\n   ORIGIN " + origin + "\r\nEND MSGAREA\r\n";
}

// A mailbox in a temporary directory: KORVELIN.CFG, SQUISH.CFG and SQAFIX.CFG
// at its top, the output directory CTL below it.
class Mailbox {
 public:
  // settings: the lines after the three path lines, such as "USEINCLUDE ja".
  void Write(const std::string& settings, const std::string& groups, const std::string& squish,
             const std::optional<std::string>& sqafix, bool make_ctl = true) const {
    WriteWithCtl(Root() + "\\CTL", settings, groups, squish, sqafix);
    if (make_ctl) tree_.MakeDir("CTL");
  }
  // As Write, with the output directory given in DOS form.
  void WriteWithCtl(const std::string& dos_ctl, const std::string& settings, const std::string& groups,
                    const std::string& squish, const std::optional<std::string>& sqafix) const {
    tree_.WriteFile("KORVELIN.CFG", "; test mailbox\r\nECHOCTLPATH " + dos_ctl + "\\\r\nSQUISHCFG " + Root() +
                                        "\\SQUISH.CFG\r\nSQAFIXCFG " + Root() + "\\SQAFIX.CFG\r\n" + settings +
                                        groups);
    tree_.WriteFile("SQUISH.CFG", squish);
    if (sqafix) tree_.WriteFile("SQAFIX.CFG", *sqafix);
  }

  ProgramRun Run(const Build& build, bool as_nobody = false) const {
    return RunProgram(build.exe, {Root()}, tree_.path(), as_nobody);
  }

  std::string Root() const { return DosPath(tree_.path()); }
  std::string Ctl(const std::string& name) const { return tree_.ReadFile("CTL/" + name); }
  // Every file of CTL with its bytes.
  std::map<std::string, std::string> CtlFiles() const {
    std::map<std::string, std::string> files;
    if (!tree_.Exists("CTL")) return files;
    for (const auto& entry : std::filesystem::directory_iterator(tree_.Sub("CTL"))) {
      std::string name = entry.path().filename().string();
      files[name] = Ctl(name);
    }
    return files;
  }
  const TempDir& tree() const { return tree_; }

 private:
  TempDir tree_;
};

TEST(AreaRun, WorkedExampleInIncludeMode) {
  for (const Build& build : BothBuilds()) {
    Mailbox mailbox;
    mailbox.Write("USEINCLUDE ja\r\nUSEMSGAREA tag\r\n", kGroupsAB, kExampleSquish, kExampleSqaFix);
    ProgramRun run = mailbox.Run(build);
    EXPECT_EQ(run.exit_status, 0) << build.name;
    std::string ctl = mailbox.Root() + "\\CTL";
    EXPECT_EQ(mailbox.CtlFiles(), (std::map<std::string, std::string>{
                                      {"A.CTL", kExampleA},
                                      {"B.CTL", kExampleB},
                                      {"NOGROUP.LOG", kExampleNoGroup},
                                      {"ECHOAREA.CTL", "Include " + ctl + "\\A.ctl\r\nInclude " + ctl + "\\B.ctl\r\n"},
                                  }))
        << build.name;
    // The last progress screen is HALF.QUOTE's, taken by B from the group text B.
    EXPECT_TRUE(EndsWith(run.output, kProgressBanner + "\r\nEchoCtlPath+Areagruppe: " + ctl + "\\B.CTL\r\n" +
                                         ScreenBlock("HALF_QUOTE", "", "HALF.QUOTE", "\"", "", "C:\\MAIL\\HALF", "")))
        << build.name;
  }
}

// The DOS and OS/2 consoles write a configuration's control bytes as they
// stand: a redirected screen is the bytes the program printed.
TEST(AreaRun, ControlBytesReachTheRedirectedScreenAsTheyStand) {
  for (const Build& build : BothBuilds()) {
    Mailbox mailbox;
    mailbox.Write("USEINCLUDE ja\r\nUSEMSGAREA tag\r\n", kGroupsAB, "EchoArea T\x1b[2J\x9b C:\\MAIL\\X\r\n",
                  std::string("EchoArea T\x1b[2J\x9b A \"D\x1b]0;t\x07\x7f\"\r\n"));
    ProgramRun run = mailbox.Run(build);
    EXPECT_EQ(run.exit_status, 0) << build.name;
    EXPECT_NE(run.output.find("\r\n   TAG    T\x1b[2J\x9b\r\n   DESC   \"D\x1b]0;t\x07\x7f\"\r\n"), std::string::npos)
        << build.name;
  }
}

TEST(AreaRun, MergeModeCopiesAndDeletesTheGroupFilesTheSameInEveryRun) {
  const std::string merged = kExampleA + "\r\n\r\n" + kExampleB + "\r\n\r\n";
  for (const Build& build : BothBuilds()) {
    Mailbox mailbox;
    mailbox.Write("USEINCLUDE no\r\nUSEMSGAREA tag\r\n", kGroupsAB, kExampleSquish, kExampleSqaFix);
    for (int run_number = 1; run_number <= 2; ++run_number) {
      ProgramRun run = mailbox.Run(build);
      EXPECT_EQ(run.exit_status, 0) << build.name;
      EXPECT_EQ(mailbox.CtlFiles(), (std::map<std::string, std::string>{
                                        {"NOGROUP.LOG", kExampleNoGroup},
                                        {"ECHOAREA.CTL", merged},
                                    }))
          << build.name << " run " << run_number;
    }
  }
}

TEST(AreaRun, IncludeModeOnlyForYesOrJa) {
  const std::string groups = "GROUPSTART\r\nGROUPLETTER A\r\nGROUPMSGDIVISION d\r\n";
  const std::string squish = "EchoArea ONE C:\\MAIL\\ONE\r\n";
  const std::string sqafix = "EchoArea ONE A \"One\"\r\n";
  const std::string group_file = "MsgDivisionBegin d\r\n\r\n" + FileBlock(" 1", "", "ONE", "\"One\"", "", "C:\\MAIL\\ONE", "") +
                                 "MsgDivisionEnd\r\n";
  struct ModeCase {
    const char* setting;
    bool include;
  };
  const ModeCase cases[] = {
      {"USEINCLUDE YES\r\n", true}, {"USEINCLUDE yes\r\n", true}, {"useinclude Ja  \r\n", true},
      {"USEINCLUDE NO\r\n", false}, {"USEINCLUDE nein\r\n", false}, {"USEINCLUDE \r\n", false},
      {"", false},                  {"USEINCLUDE ja!\r\n", false}, {"USEINCLUDE\tja\r\n", false},
  };
  for (const Build& build : BothBuilds()) {
    for (const ModeCase& c : cases) {
      Mailbox mailbox;
      mailbox.Write(c.setting, groups, squish, sqafix);
      ProgramRun run = mailbox.Run(build);
      EXPECT_EQ(run.exit_status, 0);
      std::map<std::string, std::string> expected = {{"NOGROUP.LOG", ""}};
      if (c.include) {
        expected["A.CTL"] = group_file;
        expected["ECHOAREA.CTL"] = "Include " + mailbox.Root() + "\\CTL\\A.ctl\r\n";
      } else {
        expected["ECHOAREA.CTL"] = group_file + "\r\n\r\n";
      }
      EXPECT_EQ(mailbox.CtlFiles(), expected) << build.name << " " << c.setting;
    }
  }
}

TEST(AreaRun, ProgressScreenOfOneArea) {
  for (const Build& build : BothBuilds()) {
    Mailbox mailbox;
    mailbox.Write("USEMSGAREA TAG\r\nUSEINCLUDE JA\r\n", kGroupsAB, "ECHOAREA GER.TALK C:\\MAIL\\GERTALK\r\n",
                  "EchoArea GER.TALK A \"German talk\"\r\n");
    std::string shown_path = mailbox.Root() + "\\CTL\\A.CTL";
    ASSERT_LE(shown_path.size(), 56u) << "the temporary directory is too deep for this screen";
    ProgramRun run = mailbox.Run(build);
    EXPECT_EQ(run.output, kProgressBanner + "\r\n" + "EchoCtlPath+Areagruppe: " + shown_path +
                              "\r\n"
                              "MSGAREA GER_TALK\r\n"
                              "   ACS    Normal\r\n"
                              "   TAG    GER.TALK\r\n"
                              "   DESC   \"German talk\"\r\n"
                              "   STYLE  Squish Echo\r\n"
                              "   PATH   C:\\MAIL\\GERTALK\r\n"
                              "   ORIGIN A sample origin line\r\n"
                              "END MSGAREA\r\n")
        << build.name;
    EXPECT_EQ(run.exit_status, 0);
  }
}

// The label leaves 56 columns of 80 for the path, the ORIGIN label 70 for its
// value: a value that does not fit behind its label starts on the next line.
// The screen shows the group text as written (b), the block goes into B.CTL.
TEST(AreaRun, ProgressScreenValuesWrapAsItemsOfTheirOwn) {
  struct WrapCase {
    std::size_t path_length;
    std::size_t origin_length;
    const char* break_before_path;
    const char* break_before_origin;
  };
  const WrapCase cases[] = {{56, 70, "", ""}, {57, 71, "\r\n", "\r\n"}};
  for (const Build& build : BothBuilds()) {
    for (const WrapCase& c : cases) {
      Mailbox mailbox;
      // EchoCtlPath + "\b.CTL" is root, "\", the directory and 6 characters.
      std::size_t fixed = mailbox.Root().size() + 1 + 6;
      ASSERT_LT(fixed + 1, c.path_length) << "the temporary directory is too deep for this screen";
      std::string dir_name = "OUTPUT" + std::string(c.path_length - fixed - 6, 'X');
      std::string origin = "2:2476/100 . A long origin line";
      origin += std::string(c.origin_length - origin.size(), '.');
      mailbox.tree().MakeDir(dir_name);
      mailbox.WriteWithCtl(mailbox.Root() + "\\" + dir_name, "USEMSGAREA number\r\nUSEINCLUDE yes\r\n",
                           "GROUPSTART\r\nGROUPLETTER B\r\nGROUPORIGIN " + origin + "\r\n", "; none\r\n",
                           "ECHOAREA LONG b\r\n");
      std::string shown_path = mailbox.Root() + "\\" + dir_name + "\\b.CTL";
      ASSERT_EQ(shown_path.size(), c.path_length);
      ProgramRun run = mailbox.Run(build);
      EXPECT_EQ(run.output, kProgressBanner + "\r\n" + "EchoCtlPath+Areagruppe: " + c.break_before_path + shown_path +
                                "\r\n" + ScreenBlock(" 1", "", "LONG", "", "", "", c.break_before_origin + origin))
          << build.name << " path of " << c.path_length;
      EXPECT_EQ(mailbox.tree().ReadFile(dir_name + "/B.CTL"),
                "MsgDivisionBegin \r\n\r\n" + FileBlock(" 1", "", "LONG", "", "", "", origin) + "MsgDivisionEnd\r\n");
    }
  }
}

// The MSGAREA line is one item: a long name runs over the last column by
// itself without a line end first, while the TAG line's value, an item of
// its own behind its label, starts on the next line. The file never wraps.
TEST(AreaRun, ProgressScreenAreaLineIsOneItem) {
  const std::string tag = "LONG." + std::string(70, 'T');
  const std::string name = "LONG_" + std::string(70, 'T');
  for (const Build& build : BothBuilds()) {
    Mailbox mailbox;
    mailbox.Write("USEMSGAREA tag\r\nUSEINCLUDE ja\r\n", "GROUPSTART\r\nGROUPLETTER A\r\n", "; none\r\n",
                  "ECHOAREA " + tag + " A\r\n");
    std::string shown_path = mailbox.Root() + "\\CTL\\A.CTL";
    ASSERT_LE(shown_path.size(), 56u) << "the temporary directory is too deep for this screen";
    ProgramRun run = mailbox.Run(build);
    EXPECT_EQ(run.output, kProgressBanner + "\r\nEchoCtlPath+Areagruppe: " + shown_path + "\r\n" +
                              ScreenBlock(name, "", "\r\n" + tag, "", "", "", ""))
        << build.name;
    EXPECT_EQ(mailbox.Ctl("A.CTL"), "MsgDivisionBegin \r\n\r\n" + FileBlock(name, "", tag, "", "", "", "") +
                                        "MsgDivisionEnd\r\n")
        << build.name;
  }
}

// Every failure ends the run where it happens; the files written so far stay
// as they were, without MsgDivisionEnd, and ECHOAREA.CTL is not written.
TEST(AreaRun, FailureOutcomesAndWhatStaysOnDisk) {
  struct FailureCase {
    const char* what;
    std::string groups;
    std::optional<std::string> sqafix;
    bool make_ctl;
    std::string read_only_b;  // when not empty: B.CTL exists with these bytes, read-only, and nobody runs
    std::string expected_output;
    std::map<std::string, std::string> expected_ctl;
  };
  const std::string one_area = "EchoArea GER.TALK A \"German talk\"\r\n";
  const std::string groups_a_empty_c =
      "GROUPSTART\r\nGROUPLETTER A\r\nGROUPMSGDIVISION local Normal Local areas\r\n"
      "GROUPSTART\r\nGROUPACS Normal\r\n"
      "GROUPSTART\r\nGROUPLETTER C\r\n";
  for (const Build& build : BothBuilds()) {
    Mailbox mailbox;
    const std::string path_not_found = kUsageScreen + "Die Pfadangabe zu KORVELIN.CFG ist falsch!\r\n" +
                                       "Ihr angegebener Pfad: " + AsciiUpperCased(mailbox.Root()) + "\r\n";
    const FailureCase cases[] = {
        {"EchoCtlPath names no directory", kGroupsAB, one_area, false, "", path_not_found, {}},
        {"a row without Letter", groups_a_empty_c, one_area, true, "", Fatal("64"), {{"A.CTL", kOpeningA}}},
        {"SqaFix configuration missing",
         kGroupsAB,
         std::nullopt,
         true,
         "",
         kUsageScreen + kFileMissingLine,
         {{"A.CTL", kOpeningA}, {"B.CTL", kOpeningB}}},
        {"SqaFix configuration of zero bytes",
         kGroupsAB,
         "",
         true,
         "",
         Fatal("62"),
         {{"A.CTL", kOpeningA}, {"B.CTL", kOpeningB}, {"NOGROUP.LOG", ""}}},
        {"SqaFix configuration beginning with Ctrl-Z",
         kGroupsAB,
         "\x1a" + one_area,
         true,
         "",
         Fatal("62"),
         {{"A.CTL", kOpeningA}, {"B.CTL", kOpeningB}, {"NOGROUP.LOG", ""}}},
        {"read-only group control file",
         kGroupsAB,
         one_area,
         true,
         "old text\r\n",
         Fatal("75"),
         {{"A.CTL", kOpeningA}, {"B.CTL", "old text\r\n"}}},
    };
    for (const FailureCase& c : cases) {
      std::filesystem::remove_all(mailbox.tree().Sub("CTL"));
      std::filesystem::remove(mailbox.tree().Sub("SQAFIX.CFG"));
      mailbox.Write("USEINCLUDE no\r\nUSEMSGAREA tag\r\n", c.groups, kExampleSquish, c.sqafix, c.make_ctl);
      bool as_nobody = !c.read_only_b.empty();
      if (as_nobody) {
        // Root is never refused by permission bits: the run drops to nobody.
        mailbox.tree().WriteFile("CTL/B.CTL", c.read_only_b);
        ASSERT_EQ(chmod(mailbox.tree().Sub("CTL/B.CTL").c_str(), 0444), 0);
        OpenUpForEveryone(mailbox.tree().path(), false);
        OpenUpForEveryone(mailbox.tree().Sub("CTL"), true);
      }
      ProgramRun run = mailbox.Run(build, as_nobody);
      EXPECT_EQ(run.output, c.expected_output) << build.name << ": " << c.what;
      EXPECT_EQ(run.exit_status, 0) << build.name << ": " << c.what;
      EXPECT_EQ(mailbox.CtlFiles(), c.expected_ctl) << build.name << ": " << c.what;
      // Nothing is written beside the output directory either.
      std::set<std::string> top;
      for (const auto& entry : std::filesystem::directory_iterator(mailbox.tree().path())) {
        top.insert(entry.path().filename().string());
      }
      std::set<std::string> expected_top = {"KORVELIN.CFG", "SQUISH.CFG"};
      if (c.sqafix) expected_top.insert("SQAFIX.CFG");
      if (c.make_ctl) expected_top.insert("CTL");
      EXPECT_EQ(top, expected_top) << build.name << ": " << c.what;
    }
  }
}

// Two rows with one Letter share the file: the later row's opening lines,
// every area twice with each row's own fields and count, MsgDivisionEnd
// twice. Merge mode copies and deletes it for the first row; the second row
// finds no file (53, the usage screen), and ECHOAREA.CTL keeps the first copy.
TEST(AreaRun, TwoRowsOfOneLetterInMergeMode) {
  const std::string groups =
      "GROUPSTART\r\nGROUPLETTER A\r\nGROUPACS First\r\nGROUPMSGDIVISION first\r\n"
      "GROUPSTART\r\nGROUPLETTER A\r\nGROUPACS Second\r\nGROUPMSGDIVISION second\r\n";
  const std::string shared = "MsgDivisionBegin second\r\n\r\n" +
                             FileBlock(" 1", "First", "ONE", "\"One\"", "", "C:\\MAIL\\ONE", "") +
                             FileBlock(" 1", "Second", "ONE", "\"One\"", "", "C:\\MAIL\\ONE", "") +
                             FileBlock(" 2", "First", "TWO", "\"Two\"", "", "", "") +
                             FileBlock(" 2", "Second", "TWO", "\"Two\"", "", "", "") +
                             "MsgDivisionEnd\r\nMsgDivisionEnd\r\n";
  for (const Build& build : BothBuilds()) {
    Mailbox mailbox;
    mailbox.Write("USEINCLUDE NEIN\r\n", groups, "ECHOAREA ONE C:\\MAIL\\ONE\r\n",
                  "ECHOAREA ONE a \"One\"\r\nECHOAREA TWO A \"Two\"\r\n");
    ProgramRun run = mailbox.Run(build);
    EXPECT_TRUE(EndsWith(run.output, "END MSGAREA\r\n" + kUsageScreen + kFileMissingLine)) << build.name;
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(mailbox.CtlFiles(), (std::map<std::string, std::string>{
                                      {"NOGROUP.LOG", ""},
                                      {"ECHOAREA.CTL", shared + "\r\n\r\n"},
                                  }))
        << build.name;
  }
}

// Letters are compared as configured with the group text upper-cased: the
// row a takes nothing but shares A.CTL with the row A (opened twice, the
// later opening lines kept, closed twice), a group text of two letters goes
// to its row, and what no row takes keeps every blank of its NoGroup.LOG line.
TEST(AreaRun, LettersAgainstGroupTexts) {
  const std::string groups =
      "GROUPSTART\r\nGROUPLETTER a\r\nGROUPMSGDIVISION lower\r\n"
      "GROUPSTART\r\nGROUPLETTER A\r\nGROUPACS Upper\r\nGROUPMSGDIVISION upper\r\n"
      "GROUPSTART\r\nGROUPLETTER AB\r\nGROUPMSGDIVISION two\r\n";
  const std::string sqafix =
      "EchoArea ONE a \"One\"\r\n"
      "EchoArea TWO ab\r\n"
      "ECHOAREA FOO\r\n"
      "ECHOAREA\r\n"
      "EchoArea THREE Z \"Three\" 2:2476/1\r\n"
      "EchoArea FOUR Z -0 2:2476/1\r\n";
  for (const Build& build : BothBuilds()) {
    Mailbox mailbox;
    mailbox.Write("USEINCLUDE yes\r\n", groups, "ECHOAREA ONE C:\\MAIL\\ONE\r\n", sqafix);
    ProgramRun run = mailbox.Run(build);
    EXPECT_EQ(run.exit_status, 0);
    const std::string ctl = mailbox.Root() + "\\CTL";
    EXPECT_EQ(mailbox.CtlFiles(),
              (std::map<std::string, std::string>{
                  {"A.CTL", "MsgDivisionBegin upper\r\n\r\n" +
                                FileBlock(" 1", "Upper", "ONE", "\"One\"", "", "C:\\MAIL\\ONE", "") +
                                "MsgDivisionEnd\r\nMsgDivisionEnd\r\n"},
                  {"AB.CTL", "MsgDivisionBegin two\r\n\r\n" + FileBlock(" 1", "", "TWO", "", "", "", "") +
                                 "MsgDivisionEnd\r\n"},
                  {"NOGROUP.LOG", "   FOO   \r\n      \r\nZ   THREE   \"Three\"\r\nZ   FOUR   \r\n"},
                  {"ECHOAREA.CTL",
                   "Include " + ctl + "\\a.ctl\r\nInclude " + ctl + "\\A.ctl\r\nInclude " + ctl + "\\AB.ctl\r\n"},
              }))
        << build.name;
    // The screen names the file by the group text as written.
    EXPECT_NE(run.output.find("EchoCtlPath+Areagruppe: " + ctl + "\\a.CTL\r\nMSGAREA  1\r\n   ACS    Upper\r\n"),
              std::string::npos)
        << build.name;
  }
}

// A disk that fills up while the blocks are appended: 61 on the fatal
// message, and the group control file holds every block before the failing
// one whole, then what reached the disk of that one.
TEST(AreaRun, FullDiskInTheMiddleOfTheRun) {
  std::string sqafix;
  std::string full_text = kOpeningA;
  for (int area = 1; area <= 400; ++area) {
    std::string n = std::to_string(area);
    sqafix += "EchoArea FULL.AREA." + n + " A \"Area number " + n + "\"\r\n";
    full_text += FileBlock("FULL_AREA_" + n, "Normal", "FULL.AREA." + n, "\"Area number " + n + "\"", "Squish Echo",
                           "", "A sample origin line");
  }
  for (const Build& build : BothBuilds()) {
    SmallTmpfs disk("size=16k");
    ASSERT_TRUE(disk.mounted()) << disk.error();
    Mailbox mailbox;
    mailbox.WriteWithCtl(DosPath(disk.path()), "USEMSGAREA TAG\r\n", kGroupsAB, "; no areas\r\n", sqafix);
    ProgramRun run = mailbox.Run(build);
    EXPECT_TRUE(EndsWith(run.output, "END MSGAREA\r\n" + Fatal("61"))) << build.name;
    EXPECT_EQ(run.exit_status, 0);
    std::string a_ctl = ReadFileAt(disk.path() + "/A.CTL");
    EXPECT_GT(a_ctl.size(), kOpeningA.size() + 10 * 180) << build.name;
    EXPECT_LT(a_ctl.size(), full_text.size()) << build.name;
    EXPECT_EQ(a_ctl, full_text.substr(0, a_ctl.size())) << build.name;
    EXPECT_EQ(ReadFileAt(disk.path() + "/B.CTL"), kOpeningB) << build.name;
    EXPECT_FALSE(std::filesystem::exists(disk.path() + "/ECHOAREA.CTL")) << build.name;
  }
}

// Numbers count per row, from 1, and go on past 32767 with their true value.
TEST(AreaRun, AreasNumberedPerRow) {
  std::string sqafix;
  std::string expected_a = kOpeningA;
  std::string expected_b = kOpeningB;
  int a_count = 0;
  int b_count = 0;
  for (int area = 1; area <= 15; ++area) {
    std::string tag = "AREA." + std::to_string(area);
    bool in_b = area == 4 || area == 15;
    sqafix += "EchoArea " + tag + (in_b ? " B" : " A") + "\r\n";
    if (in_b) {
      expected_b += FileBlock(" " + std::to_string(++b_count), "", tag, "", "", "", "");
    } else {
      expected_a += FileBlock(" " + std::to_string(++a_count), "Normal", tag, "", "Squish Echo", "",
                              "A sample origin line");
    }
  }
  expected_a += "MsgDivisionEnd\r\n";
  expected_b += "MsgDivisionEnd\r\n";
  for (const Build& build : BothBuilds()) {
    Mailbox mailbox;
    mailbox.Write("USEINCLUDE YES\r\nUSEMSGAREA NUMBER\r\n", kGroupsAB, "; none\r\n", sqafix);
    ProgramRun run = mailbox.Run(build);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(mailbox.Ctl("A.CTL"), expected_a) << build.name;
    EXPECT_EQ(mailbox.Ctl("B.CTL"), expected_b) << build.name;
    // The twelfth area of A is AREA.13: AREA.4 went to B.
    EXPECT_NE(mailbox.Ctl("A.CTL").find("MSGAREA  12\r\n      ACS    Normal\r\n      TAG    AREA.13\r\n"),
              std::string::npos)
        << build.name;
  }
}

TEST(AreaRun, CountGoesOnPast32767) {
  const int kAreas = 32770;
  std::string sqafix;
  for (int area = 1; area <= kAreas; ++area) sqafix += "ECHOAREA X" + std::to_string(area) + " A\r\n";
  std::string tail;
  for (int area = 32766; area <= kAreas; ++area) {
    tail += FileBlock(" " + std::to_string(area), "Normal", "X" + std::to_string(area), "", "Squish Echo", "",
                      "A sample origin line");
  }
  tail += "MsgDivisionEnd\r\n";
  for (const Build& build : BothBuilds()) {
    Mailbox mailbox;
    mailbox.Write("USEINCLUDE YES\r\n", kGroupsAB, "; none\r\n", sqafix);
    ProgramRun run = mailbox.Run(build);
    EXPECT_EQ(run.exit_status, 0);
    std::string a_ctl = mailbox.Ctl("A.CTL");
    EXPECT_TRUE(EndsWith(a_ctl, tail)) << build.name;
    EXPECT_EQ(a_ctl.find("MSGAREA -"), std::string::npos) << build.name;
    EXPECT_TRUE(EndsWith(run.output, ScreenBlock(" 32770", "Normal", "X32770", "", "Squish Echo", "",
                                                 "A sample origin line")))
        << build.name;
  }
}

// The bundled example mailbox, run in a copy as the run script does it: the
// placeholder @MAILBOX@ becomes the copy's DOS path.
TEST(AreaRun, ExampleMailbox) {
  const std::string example = std::string(KORVELIN_SOURCE_DIR) + "/examples/mailbox";
  for (const Build& build : BothBuilds()) {
    TempDir copy;
    std::filesystem::copy(example, copy.path(), std::filesystem::copy_options::recursive);
    std::string cfg = copy.ReadFile("KORVELIN.CFG");
    ASSERT_NE(cfg.find("@MAILBOX@"), std::string::npos);
    for (std::size_t at; (at = cfg.find("@MAILBOX@")) != std::string::npos;) cfg.replace(at, 9, DosPath(copy.path()));
    copy.WriteFile("KORVELIN.CFG", cfg);
    ProgramRun run = RunProgram(build.exe, {DosPath(copy.path())}, copy.path());
    EXPECT_EQ(run.exit_status, 0);
    std::string ctl = DosPath(copy.path()) + "\\CTL\\";
    EXPECT_EQ(copy.ReadFile("CTL/ECHOAREA.CTL"), "Include " + ctl + "A.ctl\r\nInclude " + ctl + "B.ctl\r\nInclude " +
                                                     ctl + "R.ctl\r\nInclude " + ctl + "S.ctl\r\n")
        << build.name;
    EXPECT_EQ(copy.ReadFile("CTL/NOGROUP.LOG"), "T   TEST.AREA   \"Testnachrichten\"\r\n") << build.name;
    // A tag the Squish configuration does not know keeps its block, without a path.
    EXPECT_NE(copy.ReadFile("CTL/A.CTL").find("      TAG    GER.LITERATUR\r\n"
                                              "      DESC   \"Buecher und Literatur\"\r\n"
                                              "      STYLE  Squish Echo\r\n"
                                              "      PATH   \r\n"),
              std::string::npos)
        << build.name;
    // The lower-case group text a is taken by A.
    EXPECT_NE(copy.ReadFile("CTL/A.CTL").find("MSGAREA GER_MODEM\r\n"), std::string::npos) << build.name;
    for (const char* group : {"B.CTL", "R.CTL", "S.CTL"}) {
      EXPECT_TRUE(EndsWith(copy.ReadFile(std::string("CTL/") + group), "   END MSGAREA\r\n\r\nMsgDivisionEnd\r\n"))
          << build.name << " " << group;
    }
  }
}

}  // namespace
}  // namespace korvelin::testing
