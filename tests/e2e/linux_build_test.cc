// The Linux build end to end: the examples with every configuration turned
// into LF give the DOS build's files with LF line ends and Include lines
// naming the group files' host paths; the exit status tells each end apart,
// also when the reader of standard output has gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "support/expected_screens.h"
#include "support/files_test_env.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "support/worked_example.h"

namespace korvelin::testing {
namespace {

const Build kDos{"DOS", KORVELIN_DOS_EXE};
const Build kLinux{"Linux", KORVELIN_LINUX_EXE};

std::string ReadSourceFile(const std::string& relative) {
  return ReadFileAt(std::string(KORVELIN_SOURCE_DIR) + "/" + relative);
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// A mailbox's three configurations, KORVELIN.CFG naming its directory @MAILBOX@.
struct Example {
  const char* name;
  std::string korvelin_cfg;
  std::string squish;
  std::string sqafix;
};

std::vector<Example> Examples() {
  return {
      {"the bundled example", ReadSourceFile("examples/mailbox/KORVELIN.CFG"),
       ReadSourceFile("examples/mailbox/SQUISH.CFG"), ReadSourceFile("examples/mailbox/SQAFIX.CFG")},
      {"the worked example",
       "SQUISHCFG @MAILBOX@\\SQUISH.CFG\r\nSQAFIXCFG @MAILBOX@\\SQAFIX.CFG\r\nECHOCTLPATH @MAILBOX@\\CTL\\\r\n"
       "USEINCLUDE ja\r\nUSEMSGAREA tag\r\n" +
           kWorkedExampleGroups,
       kWorkedExampleSquish, kWorkedExampleSqaFix},
  };
}

std::map<std::string, std::string> FilesOf(const TempDir& box, const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(box.Sub(dir))) {
    files[entry.path().filename().string()] = box.ReadFile(dir + "/" + entry.path().filename().string());
  }
  return files;
}

// Runs build on the example in box, its configurations with the line ends
// given, and gives the files of its output directory.
std::map<std::string, std::string> RunExample(const Build& build, const Example& example, const std::string& mode,
                                              bool lf, const TempDir& box) {
  auto line_ends = [lf](const std::string& bytes) { return lf ? WithLfLineEnds(bytes) : bytes; };
  std::string cfg = Replaced(Replaced(example.korvelin_cfg, "@MAILBOX@", DosPath(box.path())), "USEINCLUDE ja", mode);
  box.WriteFile("KORVELIN.CFG", line_ends(cfg));
  box.WriteFile("SQUISH.CFG", line_ends(example.squish));
  box.WriteFile("SQAFIX.CFG", line_ends(example.sqafix));
  std::filesystem::remove_all(box.Sub("CTL"));
  box.MakeDir("CTL");
  ProgramRun run = RunProgram(build.exe, {lf ? box.path() : DosPath(box.path())}, box.path());
  EXPECT_EQ(run.exit_status, 0) << build.name << ", " << example.name << ", " << mode;
  return FilesOf(box, "CTL");
}

TEST(LinuxBuild, ExamplesGiveTheDosFilesWithLfAndHostPathsInTheIncludeLines) {
  for (const Example& example : Examples()) {
    for (const std::string mode : {"USEINCLUDE ja", "USEINCLUDE nein"}) {
      TempDir box;
      std::map<std::string, std::string> expected = RunExample(kDos, example, mode, false, box);
      ASSERT_TRUE(expected.count("ECHOAREA.CTL")) << example.name;
      for (auto& [name, bytes] : expected) bytes = WithLfLineEnds(bytes);
      if (mode == "USEINCLUDE ja") {
        // "Include C:\...\CTL\A.ctl" names the host file /.../CTL/A.CTL.
        const std::string dos_ctl = "Include " + DosPath(box.Sub("CTL")) + "\\";
        std::string& echo_area = expected["ECHOAREA.CTL"];
        echo_area = Replaced(Replaced(echo_area, dos_ctl, "Include " + box.Sub("CTL") + "/"), ".ctl\n", ".CTL\n");
        ASSERT_NE(echo_area.find("Include /"), std::string::npos) << example.name;
      }
      // The one file the Linux build adds: the output directory's lock, empty.
      expected["KORVELIX.LCK"] = "";
      EXPECT_EQ(RunExample(kLinux, example, mode, true, box), expected) << example.name << ", " << mode;
    }
  }
}

// A mailbox of one group and one area in box/DIR, its output in OUTPUT.
void WriteOneAreaMailbox(const TempDir& box, const std::string& dir, const std::string& output,
                         const std::string& sqafix_tail = "") {
  box.MakeDir(dir);
  box.WriteFile(dir + "/KORVELIN.CFG", "SQUISHCFG " + box.Sub(dir + "/squish.cfg") + "\nSQAFIXCFG " +
                                           box.Sub(dir + "/sqafix.cfg") + "\nECHOCTLPATH " + output +
                                           "\nGROUPSTART\nGROUPLETTER A\n");
  box.WriteFile(dir + "/squish.cfg", "EchoArea ONE /msg/one\n");
  box.WriteFile(dir + "/sqafix.cfg", "EchoArea ONE A \"One\"\n" + sqafix_tail);
}

const char kOneAreaEchoArea[] =
    "MsgDivisionBegin \n\nMSGAREA  1\n      ACS    \n      TAG    ONE\n      DESC   \"One\"\n      STYLE  \n"
    "      PATH   /msg/one\n      ORIGIN \n   END MSGAREA\n\nMsgDivisionEnd\n\n\n";

TEST(LinuxBuild, ExitStatusOfEachEnd) {
  TempDir box;
  box.MakeDir("empty");
  box.MakeDir("broken");
  box.WriteFile("broken/KORVELIN.CFG", "");
  WriteOneAreaMailbox(box, "good", box.Sub("good/ctl/"));
  box.MakeDir("good/CTL");
  const std::string usage = WithLfLineEnds(kUsageScreen);
  struct EndCase {
    const char* what;
    std::vector<std::string> args;
    int status;
    std::string output;  // empty: not compared
  };
  const EndCase cases[] = {
      {"a run", {box.Sub("good")}, 0, ""},
      {"a usage screen asked for with ?", {"?"}, 0, usage},
      {"--help", {"--help"}, 0, ""},
      {"--version", {"--version"}, 0, "korvelix " KORVELIN_PACKAGE_VERSION "\nKORVELIN Version 1 Beta a3 (24.05.98)\n"},
      {"KORVELIN.CFG not found", {box.Sub("empty")}, 2, usage + WithLfLineEnds(kFileMissingLine)},
      {"its directory not found", {box.Sub("missing")}, 2,
       usage + "Die Pfadangabe zu KORVELIN.CFG ist falsch!\nIhr angegebener Pfad: " + box.Sub("missing") + "\n"},
      {"an empty directory argument", {""}, 2, usage},
      {"the fatal message", {box.Sub("broken")}, 1, "unerwarteter Programmfehler\n 62 \n"},
  };
  for (const EndCase& c : cases) {
    ProgramRun run = RunProgram(kLinux.exe, c.args, box.path());
    EXPECT_EQ(run.exit_status, c.status) << c.what;
    if (!c.output.empty()) {
      EXPECT_EQ(run.output, c.output) << c.what;
    }
    RunOptions reader_gone;
    reader_gone.reader_gone = true;
    EXPECT_EQ(RunProgram(kLinux.exe, c.args, box.path(), reader_gone).exit_status, c.status) << c.what << ", reader gone";
  }
  // The run found its files without regard to case: ctl/ is CTL, the
  // configurations are squish.cfg and sqafix.cfg as written.
  EXPECT_EQ(box.ReadFile("good/CTL/ECHOAREA.CTL"), kOneAreaEchoArea);
}

// Standard output on a full device: the Linux build says so on standard
// error and ends with 255, after writing every file; the DOS and OS/2 builds
// never learn of it and end as they would have.
TEST(LinuxBuild, AWriteErrorOnStandardOutputEndsWith255AndSaysSo) {
  TempDir box;
  WriteOneAreaMailbox(box, "good", box.Sub("good/ctl"));
  box.MakeDir("good/CTL");
  RunOptions full;
  full.output_to = "/dev/full";
  full.error_to = box.Sub("stderr");
  EXPECT_EQ(RunProgram(kLinux.exe, {box.Sub("good")}, box.path(), full).exit_status, 255);
  // The run's summary still holds; the lost screen follows it, last.
  const std::string errors = box.ReadFile("stderr");
  EXPECT_NE(errors.find("korvelix: 1 Area in 1 Gruppe, 0 ohne Gruppe (NOGROUP.LOG), "), std::string::npos) << errors;
  const std::string lost =
      "korvelix: Fehler: Standardausgabe: Schreiben fehlgeschlagen (Datentraeger voll); die Dateien des Laufs sind "
      "vollstaendig geschrieben\n";
  ASSERT_GE(errors.size(), lost.size());
  EXPECT_EQ(errors.substr(errors.size() - lost.size()), lost);
  EXPECT_EQ(box.ReadFile("good/CTL/ECHOAREA.CTL"), kOneAreaEchoArea);
  // A usage screen or the version line lost is no run: the finding says
  // nothing of files.
  for (const char* option : {"?", "--version"}) {
    EXPECT_EQ(RunProgram(kLinux.exe, {option}, box.path(), full).exit_status, 255) << option;
    EXPECT_EQ(box.ReadFile("stderr"), "korvelix: Fehler: Standardausgabe: Schreiben fehlgeschlagen (Datentraeger voll)\n")
        << option;
  }
  for (const Build& build : BothBuilds()) {
    EXPECT_EQ(RunProgram(build.exe, {"?"}, box.path(), full).exit_status, 0) << build.name;
    EXPECT_EQ(box.ReadFile("stderr"), "") << build.name;
  }
}

// A disk that is full when EndProgram writes out the buffers after the fatal
// message: the failure no longer reaches the trap, the report follows on
// standard output, and the Linux build ends with 255. The area without a
// group has put its line into NoGroup.LOG's buffer; A.CTL's division line
// has taken the disk's last page, so its first block fails with 61, and the
// buffer finds no page either. Nothing of the run stays on the disk.
TEST(LinuxBuild, AFullDiskAfterTheTrapEndsWith255) {
  SmallTmpfs disk("size=8k");
  ASSERT_TRUE(disk.mounted()) << disk.error();
  TempDir box;
  // One page of the two is taken; A.CTL takes the other.
  std::ofstream(disk.path() + "/filler") << std::string(4096, 'f');
  WriteOneAreaMailbox(box, "full", disk.path());
  box.WriteFile("full/KORVELIN.CFG", box.ReadFile("full/KORVELIN.CFG") + "GROUPMSGDIVISION " +
                                         std::string(4070, 'd') + "\n");
  box.WriteFile("full/sqafix.cfg", "EchoArea NO.GROUP Z \"None\"\nEchoArea ONE A \"One\"\n");
  ProgramRun run = RunProgram(kLinux.exe, {box.Sub("full")}, box.path());
  EXPECT_EQ(run.exit_status, 255);
  const std::string end =
      "unerwarteter Programmfehler\n 61 \n\nDisk full in line No line number in module KORVELIN at address 0000:0000\n";
  ASSERT_GE(run.output.size(), end.size());
  EXPECT_EQ(run.output.substr(run.output.size() - end.size()), end);
  EXPECT_NE(run.diagnostics.find(disk.path() + "/A.CTL: Fehler: Datentraeger voll (61)\n"), std::string::npos)
      << run.diagnostics;
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(disk.path())) {
    left.push_back(entry.path().filename().string());
  }
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"KORVELIX.LCK", "filler"}));
}

// Names in KORVELIN.CFG that are relative lie below its directory: run from
// a crontab's home directory or from a shell anywhere, the run reads and
// writes the same files. The screen shows each name as the run took it,
// with "/" only, also where KORVELIN.CFG wrote "\".
TEST(LinuxBuild, RelativeNamesLieBelowTheConfigurationDirectory) {
  TempDir box;
  box.WriteFile("cfg/KORVELIN.CFG",
                "SQUISHCFG squish.cfg\nSQAFIXCFG sub\\sqafix.cfg\nECHOCTLPATH ctl\\\nUSEINCLUDE ja\nGROUPSTART\n"
                "GROUPLETTER A\n");
  box.WriteFile("cfg/squish.cfg", "EchoArea ONE /msg/one\n");
  box.WriteFile("cfg/sub/sqafix.cfg", "EchoArea ONE A \"One\"\n");
  box.MakeDir("cfg/ctl");
  box.MakeDir("elsewhere/ctl");
  struct From {
    const char* what;
    std::string cwd;
    std::vector<std::string> args;
    std::string shown_dir;  // the directory of KORVELIN.CFG as the screen shows it
  };
  const From runs[] = {
      {"the mailbox's parent", box.path(), {box.Sub("cfg")}, box.Sub("cfg")},
      {"another directory with a ctl of its own", box.Sub("elsewhere"), {box.Sub("cfg")}, box.Sub("cfg")},
      {"the parent, the directory given relative", box.path(), {"cfg"}, "cfg"},
      {"the directory of KORVELIN.CFG, none given", box.Sub("cfg"), {}, box.Sub("cfg")},
  };
  const std::map<std::string, std::string> expected = {
      {"A.CTL", "MsgDivisionBegin \n\nMSGAREA  1\n      ACS    \n      TAG    ONE\n      DESC   \"One\"\n"
                "      STYLE  \n      PATH   /msg/one\n      ORIGIN \n   END MSGAREA\n\nMsgDivisionEnd\n"},
      {"ECHOAREA.CTL", "Include " + box.Sub("cfg/ctl/A.CTL") + "\n"},
      {"NOGROUP.LOG", ""},
      {"KORVELIX.LCK", ""},
  };
  for (const From& run : runs) {
    std::filesystem::remove_all(box.Sub("cfg/ctl"));
    box.MakeDir("cfg/ctl");
    ProgramRun done = RunProgram(kLinux.exe, run.args, run.cwd);
    EXPECT_EQ(done.exit_status, 0) << run.what;
    EXPECT_EQ(FilesOf(box, "cfg/ctl"), expected) << run.what;
    EXPECT_TRUE(std::filesystem::is_empty(box.Sub("elsewhere/ctl"))) << run.what;
    EXPECT_NE(done.output.find("EchoCtlPath+Areagruppe: " + run.shown_dir + "/ctl/A.CTL\n"), std::string::npos)
        << run.what << ":\n" << done.output;
  }
}

// A name written with "\" in KORVELIN.CFG or on the command line shows with
// "/" only, joined or not: no screen mixes the two.
TEST(LinuxBuild, ABackslashInANameShowsAsASlash) {
  TempDir box;
  WriteOneAreaMailbox(box, "mixed", box.Sub("mixed") + "\\CTL\\");
  box.MakeDir("mixed/CTL");
  ProgramRun run = RunProgram(kLinux.exe, {box.Sub("mixed")}, box.path());
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_NE(run.output.find("EchoCtlPath+Areagruppe: " + box.Sub("mixed/CTL/A.CTL") + "\n"), std::string::npos)
      << run.output;
  EXPECT_EQ(box.ReadFile("mixed/CTL/ECHOAREA.CTL"), kOneAreaEchoArea);
  run = RunProgram(kLinux.exe, {box.path() + "\\missing\\dir"}, box.path());
  EXPECT_EQ(run.exit_status, 2);
  EXPECT_NE(run.output.find("Ihr angegebener Pfad: " + box.Sub("missing/dir") + "\n"), std::string::npos) << run.output;
}

TEST(LinuxBuild, TheOtherBuildsTakeTheOptionsAsDirectoryNames) {
  TempDir box;
  for (const Build& build : BothBuilds()) {
    ProgramRun run = RunProgram(build.exe, {"--help"}, box.path());
    EXPECT_EQ(run.exit_status, 0) << build.name;
    EXPECT_EQ(run.output, kUsageScreen + "Die Pfadangabe zu KORVELIN.CFG ist falsch!\r\nIhr angegebener Pfad: --HELP\r\n")
        << build.name;
    EXPECT_EQ(run.diagnostics, "") << build.name;
  }
}

}  // namespace
}  // namespace korvelin::testing
