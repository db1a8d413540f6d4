// The Linux build's configuration check end to end: a working mailbox
// changed in one place, each change giving its finding on standard error
// (file and line), the check's exit status, and for an error a run that
// ends before it touches a file: an earlier run's files stay byte for byte
// and no new file appears anywhere in the mailbox.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/files_test_env.h"
#include "support/mailbox_edits.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "support/worked_example.h"

namespace korvelin::testing {
namespace {

// Builds small mailboxes in temporary directories, runs the Linux program on them with and without
// --check, and compares exit status, diagnostics and files with what is expected. Most tests are
// tables of CheckCase handed to RunCase, which does the work in a fixed order: a clean run, the
// edits, the spoiling of permissions, a snapshot, the check, then the real run. WriteMailbox and
// Expand fill the same placeholders, so edits and expected findings can be written before the
// directory's name is known. The line numbers in the findings count lines of the clean texts
// below, so adding or removing a line there shifts the expectations in the tables. The last tests
// stand outside the tables because they compare whole outputs or need other tools.
const char* const kLinuxExe = KORVELIN_LINUX_EXE;

// A working mailbox without a finding; @BOX@ stands for its directory.
const char kCleanConfig[] =
    "; mailbox\n"                                        // 1
    "ECHOCTLPATH @BOX@/ctl/\n"                           // 2
    "SQUISHCFG @BOX@/squish.cfg\n"                       // 3
    "SQAFIXCFG @BOX@/sqafix.cfg\n"                       // 4
    "USEINCLUDE ja\n"                                    // 5
    "USEMSGAREA tag\n"                                   // 6
    "GROUPSTART\n"                                       // 7
    "GROUPLETTER A\n"                                    // 8
    "GROUPACS Normal\n"                                  // 9
    "GROUPSTYLE Squish Echo\n"                           // 10
    "GROUPORIGIN 2:2476/100 Die Box\n"                   // 11
    "GROUPMSGDIVISION german Normal . Deutsche Echos\n"  // 12
    "GROUPSTART\n"                                       // 13
    "GROUPLETTER B\n"                                    // 14
    "GROUPACS Normal\n"                                  // 15
    "GROUPSTYLE Squish Echo\n"                           // 16
    "GROUPORIGIN 2:2476/100 Die Box\n"                   // 17
    "GROUPMSGDIVISION intl Normal . World echos\n";      // 18
const char kCleanSquish[] =
    "; areas\n"
    "EchoArea GER.TALK /msg/gertalk -$\n"
    "EchoArea INT.NEWS /msg/intnews\n";
const char kCleanSqaFix[] =
    "EchoArea GER.TALK A \"Deutsch\"\n"
    "EchoArea INT.NEWS B \"World news\"\n";

using File = testing::MailboxFile;
using Edit = testing::MailboxEdit;

// Replaces every occurrence of from, reading from left to right. from must not be empty, since an
// empty string is found at every position and the loop would not end.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  // The search goes on behind the inserted text, so a replacement that itself contains from is not
  // replaced again.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// The mailbox in box with the edits made, @BOX@ filled in.
void WriteMailbox(const TempDir& box, const std::vector<Edit>& edits) {
  // The edits are applied while @BOX@ is still in the text, so an edit may search for "@BOX@/ctl/"
  // and put "@BOX@/nodir/" in its place. The directory is filled in last, in the clean text and
  // the edited parts alike.
  auto write = [&](const char* name, const char* clean, File file) {
    box.WriteFile(name, Replaced(testing::Edited(clean, edits, file), "@BOX@", box.path()));
  };
  // These three names must agree with the ones Expand puts in for @CFG@, @SQUISH@ and @SQAFIX@,
  // upper and lower case included, or the expected findings would name files that are not there.
  write("KORVELIN.CFG", kCleanConfig, File::kConfig);
  write("squish.cfg", kCleanSquish, File::kSquish);
  write("sqafix.cfg", kCleanSqaFix, File::kSqaFix);
}

// Every file and directory below root, by its path below it, with its bytes.
std::map<std::string, std::string> Tree(const std::string& root) {
  // An ordered map, so two snapshots compare equal whatever order the directory is walked in.
  std::map<std::string, std::string> tree;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    const std::string relative = std::filesystem::relative(entry.path(), root).string();
    if (entry.is_directory()) {
      // The slash keeps an empty directory apart from an empty file of the same name, which would
      // otherwise give the same entry.
      tree[relative + "/"] = "";
      continue;
    }
    tree[relative] = ReadFileAt(entry.path().string());
  }
  return tree;
}

// Splits at line feeds and drops them: "a\nb\n" gives two lines, not three, and an empty text
// gives none. A last line without a line feed still counts.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Whether one line of diagnostics begins with expected.
bool HasLine(const std::string& diagnostics, const std::string& expected) {
  for (const std::string& line : Lines(diagnostics)) {
    // A beginning is enough, so a table may leave out the tail of a long finding or a number that
    // depends on the length of the temporary path. A line shorter than expected does not match.
    if (line.compare(0, expected.size(), expected) == 0) return true;
  }
  return false;
}

// korvelix's statuses as its manual gives them, stated here once for every
// test below. The check: 0 clean, 1 an error, 3 warnings alone. A run: 0
// when it completes (warnings do not stop it); on an error the usage screen
// with 2 where the error is a file or a path not found (53, 76), else the
// fatal message with 1; 1 too where the guard refuses it.
constexpr int kCheckClean = 0;
// The check gives this as soon as there is one error, however many warnings stand beside it.
constexpr int kCheckError = 1;
constexpr int kCheckWarningsOnly = 3;
constexpr int kRunCompleted = 0;
// One status for two endings, so RunCase also looks at the text: the guard's refusal on the
// diagnostics, or the fatal message at the end of the output.
constexpr int kRunFatalOrRefused = 1;
constexpr int kRunUsageScreen = 2;

// Whether a run that ends on the error code shows the usage screen rather
// than the fatal message.
bool EndsOnTheUsageScreen(int code) { return code == 53 || code == 76; }

// One change and what it gives. The finding is the beginning of its line:
// "@CFG@:7: Fehler: ..." with @CFG@, @SQUISH@, @SQAFIX@ and @BOX@ for the
// host paths. code: the first error's, which the run ends with; 0 for
// warnings only.
struct CheckCase {
  // Goes into the message of each expectation in RunCase; with the whole table run in one test, it
  // is what tells which case failed.
  const char* what;
  std::vector<Edit> edits;
  // Must begin a line of the check's diagnostics and one of the run's. It need not be the error
  // that code names: a misspelt keyword may be looked for by its warning while the run ends on the
  // error that follows from it.
  std::string finding;
  // Also decides how RunCase goes on: 0 expects the check's status 3 and a completed run, anything
  // else status 1 and a run that leaves the mailbox as it was.
  int code;
  // Whether the earlier run is left out, so that the error meets an empty
  // output directory.
  bool first_run = false;
  // Directories the changed configuration names, made beside ctl.
  std::vector<std::string> dirs = {};
  // Lines that must begin further lines of the check's diagnostics, and a
  // text that no line may hold.
  std::vector<std::string> also = {};
  // Searched for as it stands, without filling in placeholders, unlike finding and also. Empty
  // means that nothing is looked for.
  std::string absent = {};
  // The check and the run as uid 65534, in a mailbox everyone may read and
  // write, after spoil (when given) has taken away what the case is about.
  bool as_user = false;
  // A plain function pointer, so the lambdas in the tables can capture nothing and get all they
  // need from box. It runs after the edits and after the mailbox has been opened up, just before
  // the snapshot.
  void (*spoil)(const TempDir& box) = nullptr;
  // Whether the run would delete the earlier run's group files (merge mode
  // where include mode was): the guard refuses it, --force lets it go on.
  bool merges_away = false;
};

// Fills in the placeholders of an expected text. The result holds host paths, for example
// "@CFG@:7: Fehler" becomes the full path of KORVELIN.CFG followed by ":7: Fehler", which is how
// the diagnostics name a file.
std::string Expand(const std::string& text, const TempDir& box) {
  return Replaced(
      Replaced(Replaced(Replaced(text, "@CFG@", box.Sub("KORVELIN.CFG")), "@SQUISH@", box.Sub("squish.cfg")),
               "@SQAFIX@", box.Sub("sqafix.cfg")),
      "@BOX@", box.path());
}

// Everyone may read and write the mailbox and its files, so that a run as
// uid 65534 meets only the refusal its case makes.
void OpenUpMailbox(const TempDir& box) {
  // The mailbox directory needs its own call, because the walk below visits what lies under it but
  // not the directory itself.
  OpenUpForEveryone(box.path(), true);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(box.path())) {
    // The mode is replaced, not added to: directories get all bits, since searching them needs the
    // execute bit, and files get read and write for everyone. Any mode set before this call is
    // lost, which is why RunCase spoils permissions only afterwards.
    std::filesystem::permissions(entry.path(),
                                 entry.is_directory() ? std::filesystem::perms::all
                                                      : std::filesystem::perms::owner_read |
                                                            std::filesystem::perms::owner_write |
                                                            std::filesystem::perms::group_read |
                                                            std::filesystem::perms::group_write |
                                                            std::filesystem::perms::others_read |
                                                            std::filesystem::perms::others_write);
  }
}

// Takes one case through the check and the run. An ASSERT that fails in here leaves this function
// only, so the loop in the calling test still goes on to the next case.
void RunCase(const CheckCase& c) {
  TempDir box;
  box.MakeDir("ctl");
  // The directories must exist before the check. A directory that a case names but does not list
  // here would give "Pfad nicht gefunden" (76) instead of the finding the case is about.
  for (const std::string& dir : c.dirs) box.MakeDir(dir);
  // The earlier run fills ctl with output files. They give the later comparison something to lose,
  // and some cases need them, such as a SQAFIXCFG that names the existing A.CTL.
  if (!c.first_run) {
    WriteMailbox(box, {});
    // Quiet: a clean run then says nothing at all.
    ProgramRun earlier = RunProgram(kLinuxExe, {"-q", box.path()}, box.path());
    // Were the clean mailbox itself to fail or to give a finding, nothing after this could be put
    // down to the case's own edits.
    ASSERT_EQ(earlier.exit_status, kRunCompleted) << c.what << ": the earlier run";
    ASSERT_EQ(earlier.diagnostics, "") << c.what << ": the earlier run";
  }
  // Overwrites the three configuration files only; what the earlier run left in ctl stays.
  WriteMailbox(box, c.edits);
  // Comes after the earlier run, which ran without as_user, so that the files it made are opened
  // up too.
  if (c.as_user) OpenUpMailbox(box);
  // Must follow OpenUpMailbox, which would give back the permissions taken away here.
  if (c.spoil != nullptr) c.spoil(box);
  // Taken after all preparation, so any later difference was made by the program. Both the check
  // and a run that fails or is refused are held against this one snapshot.
  const std::map<std::string, std::string> before = Tree(box.path());
  const std::string finding = Expand(c.finding, box);

  // The clean status 0 is no choice here, as each case expects at least one finding.
  const int check_status = c.code != 0 ? kCheckError : kCheckWarningsOnly;
  ProgramRun check = RunProgram(kLinuxExe, {"--check", box.path()}, box.path(), c.as_user);
  EXPECT_EQ(check.exit_status, check_status) << c.what << "\n" << check.diagnostics;
  EXPECT_TRUE(HasLine(check.diagnostics, finding)) << c.what << ": no line\n  " << finding << "\nin\n"
                                                   << check.diagnostics;
  // These lines may stand anywhere in the diagnostics and are looked for in the check alone. The
  // comparison of the findings further down then carries them over to the run.
  for (const std::string& also : c.also) {
    EXPECT_TRUE(HasLine(check.diagnostics, Expand(also, box))) << c.what << ": no line\n  " << Expand(also, box)
                                                               << "\nin\n" << check.diagnostics;
  }
  // An empty text is found at position 0 of any string, so without this test the cases that leave
  // absent out would fail.
  if (!c.absent.empty()) {
    EXPECT_EQ(check.diagnostics.find(c.absent), std::string::npos) << c.what << "\n" << check.diagnostics;
  }
  EXPECT_EQ(check.output, "") << c.what << ": --check shows no screen";
  const std::vector<std::string> lines = Lines(check.diagnostics);
  // Stops the case here when there are no diagnostics at all, since the lines below take the last
  // element and findings.pop_back() needs one to remove.
  ASSERT_FALSE(lines.empty()) << c.what;
  // The last line is the summary. "korvelix: " is 10 characters long, hence the 10 compared.
  EXPECT_EQ(lines.back().compare(0, 10, "korvelix: "), 0) << c.what;
  // The number of errors is left open because one change can give several: a forgotten GROUPSTART
  // gives one for GROUPLETTER and another for GROUPACS. Only a case of warnings alone has a number
  // to expect, 0.
  EXPECT_NE(lines.back().find(c.code != 0 ? " Fehler, " : "0 Fehler, "), std::string::npos)
      << c.what << ": " << lines.back();
  EXPECT_EQ(Tree(box.path()), before) << c.what << ": the check wrote";

  // Without -q, unlike the earlier run, so the findings are printed and a completed run adds its
  // summary, which the comparison below allows for.
  ProgramRun run = RunProgram(kLinuxExe, {box.path()}, box.path(), c.as_user);
  EXPECT_TRUE(HasLine(run.diagnostics, finding)) << c.what << ": the run's own check\n" << run.diagnostics;
  // The run gives the check's findings, in their order, then its summary
  // when it completes: the check reads as the run does, once.
  std::vector<std::string> findings = lines;
  // Removes the check's summary, which is its last line. Notes that also begin with "korvelix: ",
  // such as the one on further warnings not shown, stay in and must appear in the run as well.
  findings.pop_back();
  std::vector<std::string> run_lines = Lines(run.diagnostics);
  // A completed run has one line more than the findings, its summary. Where the guard refuses the
  // run, the line dropped is the refusal instead. A run that ends on an error has neither, so its
  // lines are compared in full.
  if (c.code == 0 && !run_lines.empty()) run_lines.pop_back();
  EXPECT_EQ(run_lines, findings) << c.what << ": the run's findings are not the check's";
  if (c.code == 0) {
    // The check gives warnings only for such a case, yet the plain run must be refused. The
    // refusal has status 1 like a fatal error, so its text is checked too.
    if (c.merges_away) {
      EXPECT_EQ(run.exit_status, kRunFatalOrRefused) << c.what << ": the guard";
      EXPECT_TRUE(HasLine(run.diagnostics, box.Sub("ctl/ECHOAREA.CTL") +
                                               ": Fehler: Lauf abgelehnt: USEINCLUDE waehlt das Zusammenfuehren"))
          << c.what << "\n" << run.diagnostics;
      EXPECT_EQ(Tree(box.path()), before) << c.what << ": the refused run touched a file";
      // Replaces the refused run's result, so the expectation below, that the run completed,
      // applies to the forced one.
      run = RunProgram(kLinuxExe, {"--force", box.path()}, box.path());
    }
    // The files are not compared here, because a completed run is meant to write its output.
    EXPECT_EQ(run.exit_status, kRunCompleted) << c.what << ": warnings and the run goes on";
    return;
  }
  const std::string code = std::to_string(c.code);
  // Codes 53 and 76 are told by the status 2 alone; the text of the usage screen is not compared
  // here. The other codes must show their number in the fatal message.
  if (EndsOnTheUsageScreen(c.code)) {
    EXPECT_EQ(run.exit_status, kRunUsageScreen) << c.what << ": the usage screen";
  } else {
    EXPECT_EQ(run.exit_status, kRunFatalOrRefused) << c.what << ": the fatal message";
    // The number stands on a line of its own with a blank on both sides: code 52 must end the
    // output with "Programmfehler\n 52 \n".
    const std::string fatal = "unerwarteter Programmfehler\n " + code + " \n";
    // Compares the end of the output, since other text may come before the message. Without
    // std::min an output shorter than the message would make the start position wrap round, and
    // substr would throw instead of letting the expectation fail.
    EXPECT_EQ(run.output.substr(run.output.size() - std::min(run.output.size(), fatal.size())), fatal) << c.what;
  }
  EXPECT_EQ(Tree(box.path()), before) << c.what << ": the failed run touched a file";
}

// Runs the unchanged texts that the tables start from. When this test fails, look here first:
// RunCase's earlier run needs the same clean result.
TEST(ConfigurationCheck, ACleanMailboxHasNoFindingAndRunsAsBefore) {
  TempDir box;
  box.MakeDir("ctl");
  WriteMailbox(box, {});
  ProgramRun check = RunProgram(kLinuxExe, {"--check", box.path()}, box.path());
  EXPECT_EQ(check.exit_status, kCheckClean);
  EXPECT_EQ(check.diagnostics, "korvelix: 0 Fehler, 0 Warnungen\n");
  EXPECT_EQ(check.output, "");
  // The clean check must not have created the output file that the run below does create.
  EXPECT_FALSE(box.Exists("ctl/ECHOAREA.CTL"));
  ProgramRun run = RunProgram(kLinuxExe, {"-q", box.path()}, box.path());
  EXPECT_EQ(run.exit_status, kRunCompleted);
  EXPECT_EQ(run.diagnostics, "");
  // With USEINCLUDE ja, ECHOAREA.CTL holds one Include line for each group, in the order of the
  // groups in the configuration. The paths have a single slash although ECHOCTLPATH is given with
  // one at its end.
  EXPECT_EQ(box.ReadFile("ctl/ECHOAREA.CTL"),
            "Include " + box.Sub("ctl/A.CTL") + "\nInclude " + box.Sub("ctl/B.CTL") + "\n");
}

// The third argument of RunProgram is the directory the program runs in, which is all that points
// it to the mailbox here.
TEST(ConfigurationCheck, NoArgumentChecksTheCurrentDirectory) {
  TempDir box;
  box.MakeDir("ctl");
  WriteMailbox(box, {{File::kSqaFix, "INT.NEWS B", "INT.NEWS Q"}});
  ProgramRun check = RunProgram(kLinuxExe, {"--check"}, box.path());
  EXPECT_EQ(check.exit_status, kCheckWarningsOnly);
  EXPECT_EQ(check.diagnostics, box.path() + "/KORVELIN.CFG:14: Warnung: kein Bereich der SqaFix-Konfiguration hat die Gruppe "
                                   "\"B\"\nkorvelix: 0 Fehler, 1 Warnung\n");
}

// The mistakes the Linux build took without a word, measured one at a time
// on a working configuration; each now has its finding.
TEST(ConfigurationCheck, TheMistakesOnceTakenSilentlyEachGiveTheirFinding) {
  const CheckCase cases[] = {
      {"ECHOCTLPATH misspelt",
       {{File::kConfig, "ECHOCTLPATH", "ECHOCTLPAHT"}},
       "@CFG@:2: Warnung: kein Schluesselwort in der Zeile (\"ECHOCTLPAHT\"): sie wird nicht gelesen",
       52},
      {"ECHOCTLPATH misspelt: its error",
       {{File::kConfig, "ECHOCTLPATH", "ECHOCTLPAHT"}},
       "@CFG@: Fehler: ECHOCTLPATH fehlt oder ist leer: die Dateien gingen in das Wurzelverzeichnis (52)",
       52},
      {"GROUPLETTER misspelt",
       {{File::kConfig, "GROUPLETTER A", "GRUOPLETTER A"}},
       "@CFG@:7: Fehler: Gruppe ohne GROUPLETTER: ihre Datei hiesse \".CTL\" (64)",
       64},
      {"GROUPLETTER and a tab",
       {{File::kConfig, "GROUPLETTER A", "GROUPLETTER\tA"}},
       "@CFG@:8: Warnung: Tabulator nach GROUPLETTER: das Schluesselwort gilt nur mit einem Leerzeichen danach",
       64},
      {"GROUPLETTER and a remark",
       {{File::kConfig, "GROUPLETTER A", "GROUPLETTER A  ; deutsch"}},
       "@CFG@:8: Warnung: \";\" im Wert von GROUPLETTER: eine Bemerkung gehoert hier zum Wert, er lautet \"A  ; "
       "deutsch\"",
       0},
      {"a lower-case letter",
       {{File::kConfig, "GROUPLETTER A", "GROUPLETTER a"}},
       "@CFG@:8: Warnung: GROUPLETTER \"a\" mit Kleinbuchstaben: Buchstaben werden genau verglichen",
       0},
      {"USEINCLUDE and a remark",
       {{File::kConfig, "USEINCLUDE ja", "USEINCLUDE ja   ; Include-Zeilen"}},
       "@CFG@:5: Fehler: USEINCLUDE \"JA   ; INCLUDE-ZEILEN\" ist keins der Woerter YES, JA, NO, NEIN: es gaelte der "
       "Mischmodus",
       5},
      {"USEMSGAREA misspelt",
       {{File::kConfig, "USEMSGAREA tag", "USEMSGAERA tag"}},
       "@CFG@:6: Warnung: kein Schluesselwort in der Zeile (\"USEMSGAERA\"): sie wird nicht gelesen",
       0},
      {"one letter in two groups",
       {{File::kConfig, "GROUPLETTER B", "GROUPLETTER A"}},
       "@CFG@:14: Fehler: GROUPLETTER \"A\" steht schon in Zeile 8: zwei Gruppen schrieben eine Datei A.CTL (55)",
       55},
      {"an area Squish lacks",
       {{File::kSquish, "EchoArea INT.NEWS /msg/intnews\n", ""}},
       "@SQAFIX@:2: Warnung: Bereich INT.NEWS fehlt in der Squish-Konfiguration: PATH bleibt leer",
       0},
      {"the SqaFix file missing",
       {{File::kConfig, "sqafix.cfg", "nosuch.cfg"}},
       "@CFG@:4: Fehler: SQAFIXCFG @BOX@/nosuch.cfg: Datei nicht gefunden (53)",
       53},
      {"a tab after SQUISHCFG",
       {{File::kConfig, "SQUISHCFG ", "SQUISHCFG\t"}},
       "@CFG@: Fehler: SQUISHCFG fehlt oder ist leer: keine Datei zu lesen (52)",
       52},
      {"an empty SqaFix file",
       {{File::kSqaFix, "EchoArea GER.TALK A \"Deutsch\"\nEchoArea INT.NEWS B \"World news\"\n", ""}},
       "@SQAFIX@:1: Fehler: Lesen hinter dem Dateiende (leere Datei?) (62)",
       62},
      {"an empty Squish file",
       {{File::kSquish, "; areas\nEchoArea GER.TALK /msg/gertalk -$\nEchoArea INT.NEWS /msg/intnews\n", ""}},
       "@SQUISH@:1: Fehler: Lesen hinter dem Dateiende (leere Datei?) (62)",
       62},
  };
  for (const CheckCase& c : cases) RunCase(c);
}

// Every other error: the run ends on it before any file is touched, with the
// code of its kind.
TEST(ConfigurationCheck, EachErrorEndsTheRunBeforeAnyFileIsTouched) {
  // The codes go by kind: 52 a required value missing or empty, 5 a word the keyword does not
  // take, 64 a group letter that is no plain file name, 55 a file that would be written twice or
  // both read and written, 76 a path not found. NOGROUP.LOG is tried with and without an earlier
  // run, the second time in lower case, so that the finding cannot depend on the file being there
  // already.
  const CheckCase cases[] = {
      {"ECHOCTLPATH empty",
       {{File::kConfig, "ECHOCTLPATH @BOX@/ctl/", "ECHOCTLPATH "}},
       "@CFG@:2: Fehler: ECHOCTLPATH fehlt oder ist leer",
       52},
      {"ECHOCTLPATH a directory there is not",
       {{File::kConfig, "@BOX@/ctl/", "@BOX@/nodir/"}},
       "@CFG@:2: Fehler: ECHOCTLPATH @BOX@/nodir: Pfad nicht gefunden (76)",
       76},
      {"SQAFIXCFG missing",
       {{File::kConfig, "SQAFIXCFG @BOX@/sqafix.cfg\n", ""}},
       "@CFG@: Fehler: SQAFIXCFG fehlt oder ist leer: keine Datei zu lesen (52)",
       52},
      {"SQUISHCFG in a directory there is not",
       {{File::kConfig, "@BOX@/squish.cfg", "@BOX@/nodir/squish.cfg"}},
       "@CFG@:3: Fehler: SQUISHCFG @BOX@/nodir/squish.cfg: Pfad nicht gefunden (76)",
       76},
      {"no group at all",
       {{File::kConfig, "GROUPSTART\n", ""}, {File::kConfig, "GROUPSTART\n", ""}},
       "@CFG@: Fehler: keine Gruppe (GROUPSTART fehlt): die Gruppendatei hiesse \".CTL\" (64)",
       64},
      {"GROUPLETTER empty",
       {{File::kConfig, "GROUPLETTER B", "GROUPLETTER "}},
       "@CFG@:14: Fehler: GROUPLETTER \"\" ist kein einfacher Name in ECHOCTLPATH (64)",
       64},
      {"GROUPLETTER a dot",
       {{File::kConfig, "GROUPLETTER B", "GROUPLETTER ."}},
       "@CFG@:14: Fehler: GROUPLETTER \".\" ist kein einfacher Name in ECHOCTLPATH (64)",
       64},
      {"GROUPLETTER two dots",
       {{File::kConfig, "GROUPLETTER B", "GROUPLETTER .."}},
       "@CFG@:14: Fehler: GROUPLETTER \"..\" ist kein einfacher Name in ECHOCTLPATH (64)",
       64},
      {"GROUPLETTER a path up",
       {{File::kConfig, "GROUPLETTER B", "GROUPLETTER ../B"}},
       "@CFG@:14: Fehler: GROUPLETTER \"../B\" ist kein einfacher Name in ECHOCTLPATH (64)",
       64},
      {"GROUPLETTER a backslash",
       {{File::kConfig, "GROUPLETTER B", "GROUPLETTER x\\B"}},
       "@CFG@:14: Fehler: GROUPLETTER \"x\\B\" ist kein einfacher Name in ECHOCTLPATH (64)",
       64},
      {"two letters that differ in case only",
       {{File::kConfig, "GROUPLETTER B", "GROUPLETTER a"}},
       "@CFG@:14: Fehler: GROUPLETTER \"a\" steht schon in Zeile 8: zwei Gruppen schrieben eine Datei A.CTL (55)",
       55},
      {"GROUPLETTER ECHOAREA",
       {{File::kConfig, "GROUPLETTER B", "GROUPLETTER echoarea"}},
       "@CFG@:14: Fehler: GROUPLETTER \"echoarea\": die Gruppendatei waere ECHOAREA.CTL, die der Lauf selbst "
       "schreibt (55)",
       55},
      {"SQAFIXCFG naming a group file",
       {{File::kConfig, "@BOX@/sqafix.cfg", "@BOX@/ctl/A.CTL"}},
       "@CFG@:4: Fehler: SQAFIXCFG nennt A.CTL, eine Datei, die der Lauf selbst schreibt (55)",
       55},
      {"SQAFIXCFG naming NOGROUP.LOG left from an earlier run",
       {{File::kConfig, "@BOX@/sqafix.cfg", "@BOX@/ctl/NOGROUP.LOG"}},
       "@CFG@:4: Fehler: SQAFIXCFG nennt NoGroup.LOG, eine Datei, die der Lauf selbst schreibt (55)",
       55},
      {"SQAFIXCFG naming NOGROUP.LOG on a first run",
       {{File::kConfig, "@BOX@/sqafix.cfg", "@BOX@/ctl/nogroup.log"}},
       "@CFG@:4: Fehler: SQAFIXCFG nennt NoGroup.LOG, eine Datei, die der Lauf selbst schreibt (55)",
       55,
       true},
      {"USEMSGAREA a word it does not take",
       {{File::kConfig, "USEMSGAREA tag", "USEMSGAREA tags"}},
       "@CFG@:6: Fehler: USEMSGAREA \"TAGS\" ist keins der Woerter TAG, NUMBER: es gaelte die Bereichsnummer als Name "
       "(5)",
       5},
      {"USEINCLUDE a word it does not take",
       {{File::kConfig, "USEINCLUDE ja", "USEINCLUDE oui"}},
       "@CFG@:5: Fehler: USEINCLUDE \"OUI\" ist keins der Woerter YES, JA, NO, NEIN: es gaelte der Mischmodus",
       5},
      {"SQUISHCFG naming ECHOAREA.CTL",
       {{File::kConfig, "@BOX@/squish.cfg", "@BOX@/ctl/ECHOAREA.CTL"}},
       "@CFG@:3: Fehler: SQUISHCFG nennt ECHOAREA.CTL, eine Datei, die der Lauf selbst schreibt (55)",
       55},
  };
  for (const CheckCase& c : cases) RunCase(c);
}

// Every other warning: printed with its file and line, and the run goes on.
TEST(ConfigurationCheck, EachWarningNamesItsFileAndLineAndTheRunGoesOn) {
  // The 110 letters give an ORIGIN line of 123 bytes, so 13 bytes are added around the value. The
  // long path in the table below sits right at the limit: "/msg/" and 102 letters are 107 bytes,
  // with 13 more 120, one beyond the 119 that are read.
  const std::string long_origin = "GROUPORIGIN " + std::string(110, 'O');
  // Long enough to push the Include line over its limit, yet below the 255 bytes that Linux file
  // systems commonly allow for one name. The expected finding stops before the length, which
  // changes with the temporary directory's path.
  const std::string long_dir(230, 'd');
  // Values after code are given by position, so they follow the field order of CheckCase:
  // first_run, dirs, also, absent, as_user, spoil, merges_away. The tab after USEINCLUDE is the
  // one case that sets merges_away, because the unread keyword leaves the run in merge mode.
  // Column 23 in the UTF-8 case counts bytes: the opening quote is the 21st, M the 22nd and the
  // byte FC the 23rd.
  const CheckCase cases[] = {
      {"a keyword and a tab that no error follows",
       {{File::kConfig, "USEINCLUDE ja", "USEINCLUDE\tja"}},
       "@CFG@:5: Warnung: Tabulator nach USEINCLUDE: das Schluesselwort gilt nur mit einem Leerzeichen danach, die "
       "Angabe wird nicht gelesen",
       0, false, {}, {}, {}, false, nullptr, true},
      {"a keyword at the end of its line",
       {{File::kConfig, "USEMSGAREA tag", "USEMSGAREA"}},
       "@CFG@:6: Warnung: USEMSGAREA am Zeilenende: das Schluesselwort gilt nur mit einem Leerzeichen danach",
       0},
      {"a remark behind a path",
       {{File::kConfig, "GROUPSTYLE Squish Echo\n", "GROUPSTYLE Squish Echo ; style\n"}},
       "@CFG@:10: Warnung: \";\" im Wert von GROUPSTYLE: eine Bemerkung gehoert hier zum Wert, er lautet \"Squish "
       "Echo ; style\"",
       0},
      {"a group value before the first GROUPSTART",
       {{File::kConfig, "USEMSGAREA tag\n", "USEMSGAREA tag\nGROUPACS x\n"}},
       "@CFG@:7: Warnung: GROUPACS vor dem ersten GROUPSTART: der Wert gilt fuer keine Gruppe",
       0},
      {"a letter no area uses",
       {{File::kSqaFix, "INT.NEWS B", "INT.NEWS A"}},
       "@CFG@:14: Warnung: kein Bereich der SqaFix-Konfiguration hat die Gruppe \"B\"",
       0},
      {"a tag twice in Squish",
       {{File::kSquish, "", "EchoArea GER.TALK /msg/other\n"}},
       "@SQUISH@:4: Warnung: Bereich GER.TALK steht schon weiter oben: es gilt der Pfad dieser Zeile, \"/msg/other\"",
       0},
      {"a tag twice in SqaFix",
       {{File::kSqaFix, "", "EchoArea GER.TALK B \"Again\"\n"}},
       "@SQAFIX@:3: Warnung: derselbe Bereich steht schon in Zeile 1",
       0},
      {"a description without its quotes",
       {{File::kSqaFix, "\"World news\"", "World news"}},
       "@SQAFIX@:2: Warnung: Beschreibung von INT.NEWS ohne ihre zwei Anfuehrungszeichen: DESC bleibt leer",
       0},
      {"a description quoted on one side",
       {{File::kSqaFix, "\"World news\"", "-p \"World news"}},
       "@SQAFIX@:2: Warnung: Beschreibung von INT.NEWS ohne ihre zwei Anfuehrungszeichen: geschrieben wird DESC -p \"",
       0},
      {"two tags that give one area name",
       {{File::kSquish, "", "EchoArea GER_TALK /msg/g2\n"}, {File::kSqaFix, "", "EchoArea GER_TALK A \"Zwei\"\n"}},
       "@SQAFIX@:3: Warnung: der Tag gibt denselben Bereichsnamen wie der in Zeile 1: der Bereichscompiler macht "
       "einen Bereich daraus",
       0},
      {"a byte-order mark",
       {{File::kConfig, "; mailbox", "\xEF\xBB\xBF; mailbox"}},
       "@CFG@:1: Warnung: Byte-Order-Mark (EF BB BF) am Dateianfang",
       0},
      {"bytes that are no UTF-8",
       {{File::kSqaFix, "\"Deutsch\"", "\"M\xFCnchen\""}},
       "@SQAFIX@:1: Warnung: kein gueltiges UTF-8 ab Spalte 23: die Bytes werden unveraendert uebernommen",
       0},
      {"a block line longer than the compiler reads",
       {{File::kConfig, "GROUPORIGIN 2:2476/100 Die Box", long_origin}},
       "@CFG@:11: Warnung: ORIGIN-Zeile des Bereichs ist 123 Bytes lang: der Bereichscompiler liest nur 119",
       0},
      {"a long path",
       {{File::kSquish, "/msg/intnews", "/msg/" + std::string(102, 'p')}},
       "@SQUISH@:3: Warnung: PATH-Zeile des Bereichs ist 120 Bytes lang",
       0},
      {"a percent sign in a description",
       {{File::kSqaFix, "\"World news\"", "\"100% news\""}},
       "@SQAFIX@:2: Warnung: \"%\" im Wert von DESC: der Bereichscompiler nimmt ab dort eine Bemerkung an",
       0},
      {"a semicolon in a path",
       {{File::kSquish, "/msg/intnews", "/msg/int;news"}},
       "@SQUISH@:3: Warnung: \";\" im Wert von PATH: der Bereichscompiler nimmt ab dort eine Bemerkung an",
       0},
      {"a percent sign in a group's origin",
       {{File::kConfig, "2:2476/100 Die Box\nGROUPMSGDIVISION german", "2:2476/100 100% Box\nGROUPMSGDIVISION german"}},
       "@CFG@:11: Warnung: \"%\" im Wert von ORIGIN",
       0},
      {"a blank in the Include lines' directory",
       {{File::kConfig, "@BOX@/ctl/", "@BOX@/c tl/"}},
       "@CFG@:2: Warnung: Leerzeichen oder Tabulator in ECHOCTLPATH: der Bereichscompiler liest von jeder "
       "Include-Zeile nur das erste Wort",
       0,
       false,
       {"c tl"}},
      {"an Include line longer than the compiler reads",
       {{File::kConfig, "@BOX@/ctl/", "@BOX@/" + long_dir + "/"}},
       "@CFG@:8: Warnung: die Include-Zeile der Gruppe \"A\" ist",
       0,
       false,
       {long_dir}},
      {"an empty division text",
       {{File::kConfig, "GROUPMSGDIVISION intl Normal . World echos", "GROUPMSGDIVISION "}},
       "@CFG@:13: Warnung: Gruppe \"B\" ohne GROUPMSGDIVISION: der Bereichscompiler gibt ihr einen leeren "
       "Divisionsnamen, ihre Bereiche heissen \".NAME\"",
       0},
      {"no ACS",
       {{File::kConfig,
         "GROUPACS Normal\nGROUPSTYLE Squish Echo\nGROUPORIGIN 2:2476/100 Die Box\nGROUPMSGDIVISION intl",
         "GROUPSTYLE Squish Echo\nGROUPORIGIN 2:2476/100 Die Box\nGROUPMSGDIVISION intl"}},
       "@CFG@:13: Warnung: Gruppe \"B\" ohne GROUPACS",
       0},
  };
  for (const CheckCase& c : cases) RunCase(c);
}

// Replaces the whole mode, so a bit that is not listed is taken away.
void SetMode(const std::string& path, std::filesystem::perms mode) { std::filesystem::permissions(path, mode); }

// SqaFix areas of group A that Squish does not know, numbered from first.
std::string AreasSquishLacks(int first, int count) {
  std::string lines;
  for (int number = first; number < first + count; ++number) {
    lines += "EchoArea LACK." + std::to_string(number) + " A \"Fehlt\"\n";
  }
  return lines;
}

// The mistakes a new user made one at a time on a working mailbox, which
// were silent, cut a value without a word, or named the wrong thing: each
// now has its finding (file, line, text) and its status, and an error
// leaves the earlier run's files byte for byte.
TEST(ConfigurationCheck, TheNewUsersMistakesEachGiveTheirFindingAndStatus) {
  using std::filesystem::perms;
  const CheckCase cases[] = {
      {.what = "the second GROUPSTART forgotten",
       .edits = {{File::kConfig, "GROUPSTART\nGROUPLETTER B", "GROUPLETTER B"}},
       .finding = "@CFG@:13: Fehler: GROUPLETTER steht in dieser Gruppe schon in Zeile 8: fehlt ein GROUPSTART? Der "
                  "Wert ersetzte den aus Zeile 8, eine Gruppe ginge verloren (55)",
       .code = 55,
       .also = {"@CFG@:14: Fehler: GROUPACS steht in dieser Gruppe schon in Zeile 9: fehlt ein GROUPSTART?"}},
      {.what = "blanks before SQAFIXCFG",
       .edits = {{File::kConfig, "SQAFIXCFG @BOX@", "  SQAFIXCFG @BOX@"}},
       .finding = "@CFG@:4: Warnung: SQAFIXCFG steht nicht am Zeilenanfang (Spalte 3): der Wert wird ab Spalte 10 der "
                  "Zeile gelesen und lautet \"FG @SQAFIX@\"",
       .code = 76,
       .also = {"@CFG@:4: Fehler: SQAFIXCFG @BOX@/FG @SQAFIX@: Pfad nicht gefunden (76)"}},
      {.what = "a byte-order mark before SQUISHCFG",
       .edits = {{File::kConfig, "; mailbox", "\xEF\xBB\xBFSQUISHCFG @BOX@/squish.cfg"},
                 {File::kConfig, "SQUISHCFG @BOX@/squish.cfg\nSQAFIX", "; moved\nSQAFIX"}},
       .finding = "@CFG@:1: Warnung: SQUISHCFG steht nicht am Zeilenanfang (Spalte 4): der Wert wird ab Spalte 10 der "
                  "Zeile gelesen und lautet \"CFG @SQUISH@\"",
       .code = 76,
       .also = {"@CFG@:1: Fehler: SQUISHCFG @BOX@/CFG @SQUISH@: Pfad nicht gefunden (76)"}},
      {.what = "an indented remark that sets ECHOCTLPATH",
       .edits = {{File::kConfig, "", "  ; ECHOCTLPATH /old\n"}},
       .finding = "@CFG@:19: Warnung: ECHOCTLPATH steht nicht am Zeilenanfang (Spalte 5): der Wert wird ab Spalte 12 "
                  "der Zeile gelesen und lautet \"PATH /old\"; eine Bemerkung gilt nur mit \";\" in Spalte 1",
       .code = 76,
       .also = {"@CFG@:19: Fehler: ECHOCTLPATH @BOX@/PATH /old: Pfad nicht gefunden (76)"}},
      {.what = "an empty Squish configuration",
       .edits = {{File::kSquish, "; areas\nEchoArea GER.TALK /msg/gertalk -$\nEchoArea INT.NEWS /msg/intnews\n", ""}},
       .finding = "@SQUISH@:1: Fehler: Lesen hinter dem Dateiende (leere Datei?) (62)",
       .code = 62,
       .also = {"korvelix: 2 Bereiche nicht gegen die Squish-Konfiguration geprueft: sie ist nicht gelesen"},
       .absent = "fehlt in der Squish-Konfiguration"},
      {.what = "an unreadable Squish configuration",
       .edits = {},
       .finding = "@CFG@:3: Fehler: SQUISHCFG @SQUISH@: keine Leseberechtigung (75)",
       .code = 75,
       .also = {"korvelix: 2 Bereiche nicht gegen die Squish-Konfiguration geprueft: sie ist nicht gelesen"},
       .absent = "fehlt in der Squish-Konfiguration",
       .as_user = true,
       .spoil = [](const TempDir& box) { SetMode(box.Sub("squish.cfg"), perms::none); }},
      {.what = "more than ten areas Squish lacks",
       .edits = {{File::kSqaFix, "", AreasSquishLacks(1, 14)}},
       .finding = "@SQAFIX@:12: Warnung: Bereich LACK.10 fehlt in der Squish-Konfiguration",
       .code = 0,
       .also = {"korvelix: 4 weitere Warnungen dieser Art in @SQAFIX@ nicht einzeln gezeigt: Bereich fehlt in der "
                "Squish-Konfiguration"},
       .absent = "LACK.11 "},
      {.what = "ECHOCTLPATH the run may not write",
       .edits = {},
       .finding = "@CFG@:2: Fehler: ECHOCTLPATH @BOX@/ctl: keine Schreibberechtigung im Verzeichnis (75)",
       .code = 75,
       .as_user = true,
       .spoil = [](const TempDir& box) { SetMode(box.Sub("ctl"), perms::owner_all | perms::group_read |
                                                                     perms::group_exec | perms::others_read |
                                                                     perms::others_exec); }},
      {.what = "ECHOCTLPATH the run may not search",
       .edits = {},
       .finding = "@CFG@:2: Fehler: ECHOCTLPATH @BOX@/ctl: keine Berechtigung zum Durchsuchen des Verzeichnisses (75)",
       .code = 75,
       .as_user = true,
       .spoil = [](const TempDir& box) {
         // Others may list and write but not search the directory, so the finding has to speak of
         // searching and not of writing. The owner keeps all rights, which Tree needs to walk the
         // directory from the test itself.
         SetMode(box.Sub("ctl"), perms::owner_all | perms::others_read | perms::others_write);
       }},
      {.what = "ECHOAREA.CTL read-only",
       .edits = {},
       .finding = "@BOX@/ctl/ECHOAREA.CTL: Fehler: keine Schreibberechtigung: der Lauf kann die Datei nicht ersetzen "
                  "(75)",
       .code = 75,
       .as_user = true,
       .spoil = [](const TempDir& box) { SetMode(box.Sub("ctl/ECHOAREA.CTL"), perms::owner_read | perms::others_read); }},
      {.what = "SQUISHCFG names a directory",
       .edits = {{File::kConfig, "@BOX@/squish.cfg", "@BOX@/sq"}},
       .finding = "@CFG@:3: Fehler: SQUISHCFG @BOX@/sq: ist ein Verzeichnis (75)",
       .code = 75,
       .dirs = {"sq"}},
      {.what = "ECHOCTLPATH names a regular file",
       .edits = {{File::kConfig, "ECHOCTLPATH @BOX@/ctl/", "ECHOCTLPATH @BOX@/squish.cfg"}},
       .finding = "@CFG@:2: Fehler: ECHOCTLPATH @SQUISH@: ist kein Verzeichnis (76)",
       .code = 76},
      {.what = "a missing SQAFIXCFG file",
       .edits = {{File::kConfig, "sqafix.cfg", "nosuch.cfg"}},
       .finding = "@CFG@:4: Fehler: SQAFIXCFG @BOX@/nosuch.cfg: Datei nicht gefunden (53)",
       .code = 53},
      {.what = "a remark behind USEINCLUDE",
       .edits = {{File::kConfig, "USEINCLUDE ja", "USEINCLUDE ja   ; Include-Zeilen"}},
       .finding = "@CFG@:5: Fehler: USEINCLUDE \"JA   ; INCLUDE-ZEILEN\" ist keins der Woerter YES, JA, NO, NEIN: es "
                  "gaelte der Mischmodus (Gruppendateien in ECHOAREA.CTL, dann geloescht) (5)",
       .code = 5},
      {.what = "SQUISHCFG naming ECHOAREA.CTL by another spelling than ECHOCTLPATH's",
       .edits = {{File::kConfig, "ECHOCTLPATH @BOX@/ctl/", "ECHOCTLPATH @BOX@/up/../ctl/"},
                 {File::kConfig, "@BOX@/squish.cfg", "@BOX@/ctl/echoarea.ctl"}},
       .finding = "@CFG@:3: Fehler: SQUISHCFG nennt ECHOAREA.CTL, eine Datei, die der Lauf selbst schreibt (55)",
       .code = 55,
       .dirs = {"up"}},
      {.what = "SQUISHCFG naming ECHOAREA.CTL through a symbolic link",
       .edits = {{File::kConfig, "@BOX@/squish.cfg", "@BOX@/link.cfg"}},
       .finding = "@CFG@:3: Fehler: SQUISHCFG nennt ECHOAREA.CTL, eine Datei, die der Lauf selbst schreibt (55)",
       .code = 55,
       .spoil = [](const TempDir& box) {
         // Made here and not by an edit, because the link needs the box's real path. The name
         // link.cfg tells nothing about the target, so the finding can only come from following
         // the link.
         std::filesystem::create_symlink(box.Sub("ctl/ECHOAREA.CTL"), box.Sub("link.cfg"));
       }},
      {.what = "SQAFIXCFG naming NOGROUP.LOG by another spelling on a first run",
       .edits = {{File::kConfig, "ECHOCTLPATH @BOX@/ctl/", "ECHOCTLPATH ctl"},
                 {File::kConfig, "@BOX@/sqafix.cfg", "@BOX@/up/../ctl/NoGroup.log"}},
       .finding = "@CFG@:4: Fehler: SQAFIXCFG nennt NoGroup.LOG, eine Datei, die der Lauf selbst schreibt (55)",
       .code = 55,
       .first_run = true,
       .dirs = {"up"}},
  };
  for (const CheckCase& c : cases) RunCase(c);
}

// What a finding's line says before its kind: "FILE:LINE: Fehler: TEXT" or
// "FILE: Warnung: TEXT" (line 0). An empty file where the line has neither
// form, no text after the kind, or a file holding a colon.
struct FindingHead {
  // Empty means that the line has no form an editor could jump to; the caller tests this before it
  // looks at line.
  std::string file;
  std::size_t line = 0;
};

// Splits from the right. "/m/KORVELIN.CFG:14: Warnung: x" is cut before ": Warnung: ", and what
// follows the last remaining colon, "14", is the line number.
FindingHead HeadOf(const std::string& line) {
  std::size_t kind = std::string::npos;
  for (const char* word : {": Fehler: ", ": Warnung: "}) {
    const std::size_t at = line.find(word);
    // Takes the earlier of the two words, so a finding whose text quotes the other one is still
    // split at its own kind. A word with nothing behind it does not count.
    if (at != std::string::npos && line.size() > at + std::string(word).size()) kind = std::min(kind, at);
  }
  if (kind == std::string::npos) return {};
  std::string head = line.substr(0, kind);
  FindingHead found;
  const std::size_t colon = head.rfind(':');
  if (colon != std::string::npos) {
    const std::string digits = head.substr(colon + 1);
    // Something behind the last colon that is not a plain number means the line is malformed, not
    // that the file name holds a colon. The test also keeps std::stoul from throwing on text that
    // is no number.
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return {};
    found.line = std::stoul(digits);
    head.resize(colon);
  }
  // Refuses an empty name, a further colon in the name, and a written line number of 0, which
  // would look the same as a finding on the whole file.
  if (head.empty() || head.find(':') != std::string::npos || (found.line == 0 && colon != std::string::npos)) {
    return {};
  }
  found.file = head;
  return found;
}

// Every line of the diagnostics in a form an editor jumps to: "FILE:LINE: "
// a finding on a line (the file there, with that many lines), "FILE: " one
// on a file as a whole, "korvelix: " one on no file and the notes. And,
// where vim is installed, its quickfix list opens the first finding's file
// at its line.
TEST(ConfigurationCheck, EachFindingLineHasTheFormEditorsJumpTo) {
  TempDir box;
  box.MakeDir("ctl");
  WriteMailbox(box, {});
  // Needed for its output files: B.CTL must exist so that it can be replaced by a directory below.
  ASSERT_EQ(RunProgram(kLinuxExe, {"-q", box.path()}, box.path()).exit_status, kRunCompleted);
  WriteMailbox(box, {{File::kConfig, "GROUPLETTER A", "GROUPLETTER\tA"},
                     {File::kSquish, "", "EchoArea GER.TALK /msg/other\n"},
                     {File::kSqaFix, "\"World news\"", "World news"}});
  // A directory takes the place of the group file. The edits above concern lines in the
  // configuration files, whereas this has no line to point to, so it supplies the "FILE: " form.
  std::filesystem::remove(box.Sub("ctl/B.CTL"));
  box.MakeDir("ctl/B.CTL");
  ProgramRun check = RunProgram(kLinuxExe, {"--check", box.path()}, box.path());
  ASSERT_EQ(check.exit_status, kCheckError) << check.diagnostics;

  std::set<std::string> forms;
  std::string first_on_line;
  for (const std::string& line : Lines(check.diagnostics)) {
    // Tested before HeadOf, which would take "korvelix" for a file name if such a line went on
    // with "Fehler: ".
    if (line.rfind("korvelix: ", 0) == 0) {
      forms.insert("program");
      continue;
    }
    const FindingHead head = HeadOf(line);
    if (head.file.empty()) {
      ADD_FAILURE() << "a line of no finding's form: " << line;
    } else if (head.line == 0) {
      forms.insert("file");
      EXPECT_TRUE(std::filesystem::exists(head.file)) << line;
    } else {
      forms.insert("line");
      // ASSERT, because the next line reads the file to count its lines. The path is made relative
      // there since box.ReadFile takes names below the box.
      ASSERT_TRUE(std::filesystem::is_regular_file(head.file)) << line;
      EXPECT_LE(head.line, Lines(box.ReadFile(std::filesystem::relative(head.file, box.path()))).size()) << line;
      // Keeps the first finding that has a line, in the order printed; vim's quickfix list is
      // expected to open the same place.
      if (first_on_line.empty()) first_on_line = head.file + ":" + std::to_string(head.line);
    }
  }
  // All three forms must have occurred. Otherwise the loop could pass without having seen one of
  // them.
  EXPECT_EQ(forms, (std::set<std::string>{"line", "file", "program"})) << check.diagnostics;

  ProgramRun which = RunProgram("/bin/sh", {"-c", "command -v vim"}, box.path());
  // The expectations on the forms have been evaluated by now, so without vim only the rest of the
  // test is skipped.
  if (which.exit_status != 0) GTEST_SKIP() << "no vim to open the findings in";
  box.WriteFile("findings.txt", check.diagnostics);
  // The shell gets vim's path as $0, which avoids quoting it into the script. -u NONE and -i NONE
  // keep the user's settings and history out, -es runs without a screen, and -q reads the findings
  // and jumps to the first. The script then writes the full path and line of the cursor to
  // where.txt. Input comes from /dev/null so that vim cannot wait for a key.
  ProgramRun vim = RunProgram(
      "/bin/sh",
      {"-c", "\"$0\" -u NONE -i NONE -N -es -q findings.txt -c \"call writefile([expand('%:p') . ':' . line('.')], "
             "'where.txt')\" -c 'qa!' </dev/null",
       Lines(which.output).front()},
      box.path());
  ASSERT_EQ(vim.exit_status, 0) << vim.diagnostics;
  EXPECT_EQ(box.ReadFile("where.txt"), first_on_line + "\n");
}

// A configuration the user may not read: the check names it by keyword and
// path with the code its open gives, as uid 65534 (root reads every file).
TEST(ConfigurationCheck, AFileThatMayNotBeReadIsNamedWithItsCode) {
  TempDir box;
  box.MakeDir("ctl");
  WriteMailbox(box, {});
  // The two calls below open up the directories only, so sqafix.cfg stays closed to the other
  // user. OpenUpMailbox would give its permissions back and cannot be used here.
  std::filesystem::permissions(box.Sub("sqafix.cfg"), std::filesystem::perms::none);
  OpenUpForEveryone(box.path(), true);
  OpenUpForEveryone(box.Sub("ctl"), true);
  ProgramRun check = RunProgram(kLinuxExe, {"--check", box.path()}, box.path(), true);
  EXPECT_EQ(check.exit_status, kCheckError);
  // Compared in full: the unreadable file gives this one error, and no warnings come from what
  // could not be read.
  EXPECT_EQ(check.diagnostics, box.Sub("KORVELIN.CFG") + ":4: Fehler: SQAFIXCFG " + box.Sub("sqafix.cfg") +
                                   ": keine Leseberechtigung (75)\nkorvelix: 1 Fehler, 0 Warnungen\n");
  ProgramRun run = RunProgram(kLinuxExe, {box.path()}, box.path(), true);
  EXPECT_EQ(run.exit_status, kRunFatalOrRefused);
  // No earlier run was made in this test, so a group file here could only come from the run that
  // failed.
  EXPECT_FALSE(box.Exists("ctl/A.CTL")) << "the failed run created a group file";
}

// The bundled Linux example as scripts/copy-example-mailbox makes it (its
// placeholder the copy's host path), and the worked example of the tests:
// the warnings each is meant to show, and none else.
TEST(ConfigurationCheck, TheExamplesGiveTheWarningsTheyAreMeantToShow) {
  TempDir bundled;
  ProgramRun copy = RunProgram("/bin/bash",
                               {std::string(KORVELIN_SOURCE_DIR) + "/scripts/copy-example-mailbox",
                                std::string(KORVELIN_SOURCE_DIR) + "/examples/linux-mailbox", bundled.Sub("box")},
                               bundled.path());
  // Without the copy the check below would only report a missing mailbox, so the test stops here
  // and shows the script's own diagnostics.
  ASSERT_EQ(copy.exit_status, 0) << copy.diagnostics;
  ProgramRun run = RunProgram(kLinuxExe, {"--check", bundled.Sub("box")}, bundled.path());
  EXPECT_EQ(run.exit_status, kCheckWarningsOnly);
  EXPECT_EQ(run.diagnostics, bundled.Sub("box/SQAFIX.CFG") +
                                 ":27: Warnung: Bereich GER.LITERATUR fehlt in der Squish-Konfiguration: "
                                 "PATH bleibt leer\n"
                                 "korvelix: 0 Fehler, 1 Warnung\n");

  TempDir worked;
  worked.MakeDir("CTL");
  worked.WriteFile("KORVELIN.CFG",
                   "SQUISHCFG SQUISH.CFG\nSQAFIXCFG SQAFIX.CFG\nECHOCTLPATH CTL\nUSEINCLUDE ja\n"
                   "USEMSGAREA tag\n" +
                       WithLfLineEnds(kWorkedExampleGroups));
  worked.WriteFile("SQUISH.CFG", WithLfLineEnds(kWorkedExampleSquish));
  worked.WriteFile("SQAFIX.CFG", WithLfLineEnds(kWorkedExampleSqaFix));
  run = RunProgram(kLinuxExe, {"--check", worked.path()}, worked.path());
  EXPECT_EQ(run.exit_status, kCheckWarningsOnly);
  const std::string cfg = worked.Sub("KORVELIN.CFG") + ":";
  // The beginning shared by the three findings on group B, which lacks GROUPACS, GROUPSTYLE and
  // GROUPORIGIN.
  const std::string no = cfg + "12: Warnung: Gruppe \"B\" ohne ";
  const std::string area = worked.Sub("SQAFIX.CFG") + ":";
  EXPECT_EQ(run.diagnostics,
            cfg + "10: Warnung: GROUPORIGIN beginnt nicht mit einer Netzadresse (\"A\"): der Bereichscompiler warnt "
                  "und fuellt die Adressfelder falsch\n" +
                no + "GROUPACS: der Bereichscompiler nimmt dafuer seine Vorgabe\n" + no +
                "GROUPSTYLE: der Bereichscompiler nimmt dafuer seine Vorgabe\n" + no +
                "GROUPORIGIN: der Bereichscompiler nimmt die Anweisung halb gefuellt an\n" + area +
                "7: Warnung: Beschreibung von ODD.DESC ohne ihre zwei Anfuehrungszeichen: geschrieben wird DESC -p \"\n" +
                area + "8: Warnung: Beschreibung von NO.DESC ohne ihre zwei Anfuehrungszeichen: DESC bleibt leer\n" +
                area + "8: Warnung: Bereich NO.DESC fehlt in der Squish-Konfiguration: PATH bleibt leer\n" + area +
                "9: Warnung: Beschreibung von HALF.QUOTE ohne ihre zwei Anfuehrungszeichen: geschrieben wird DESC \"\n" +
                "korvelix: 0 Fehler, 8 Warnungen\n");
}

}  // namespace
}  // namespace korvelin::testing
