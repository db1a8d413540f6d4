// The Linux build end to end: the examples with every configuration turned
// into LF give the DOS build's files with LF line ends and Include lines
// naming the group files' host paths; the exit status tells each end apart,
// also when the reader of standard output has gone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/expected_screens.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "support/worked_example.h"

namespace korvelin::testing {
namespace {

const Build kDos{"DOS", KORVELIN_DOS_EXE};
const Build kLinux{"Linux", KORVELIN_LINUX_EXE};

std::string ReadSourceFile(const std::string& relative) {
  std::ifstream in(std::string(KORVELIN_SOURCE_DIR) + "/" + relative, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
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

TEST(LinuxBuild, ExitStatusOfEachEnd) {
  TempDir box;
  box.MakeDir("empty");
  box.MakeDir("broken");
  box.WriteFile("broken/KORVELIN.CFG", "");
  box.MakeDir("good/CTL");
  box.WriteFile("good/KORVELIN.CFG", "SQUISHCFG " + box.Sub("good/squish.cfg") + "\nSQAFIXCFG " +
                                         box.Sub("good/sqafix.cfg") + "\nECHOCTLPATH " + box.Sub("good/ctl/") +
                                         "\nGROUPSTART\nGROUPLETTER A\n");
  box.WriteFile("good/squish.cfg", "EchoArea ONE /msg/one\n");
  box.WriteFile("good/sqafix.cfg", "EchoArea ONE A \"One\"\n");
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
      {"--help", {"--help"}, 0, usage},
      {"--version", {"--version"}, 0, "KORVELIN Version 1 Beta a3 (24.05.98)\n"},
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
  EXPECT_EQ(box.ReadFile("good/CTL/ECHOAREA.CTL"),
            "MsgDivisionBegin \n\nMSGAREA  1\n      ACS    \n      TAG    ONE\n      DESC   \"One\"\n      STYLE  \n"
            "      PATH   /msg/one\n      ORIGIN \n   END MSGAREA\n\nMsgDivisionEnd\n\n\n");
}

TEST(LinuxBuild, TheOtherBuildsTakeTheOptionsAsDirectoryNames) {
  TempDir box;
  for (const Build& build : BothBuilds()) {
    ProgramRun run = RunProgram(build.exe, {"--help"}, box.path());
    EXPECT_EQ(run.exit_status, 0) << build.name;
    EXPECT_EQ(run.output, kUsageScreen + "Die Pfadangabe zu KORVELIN.CFG ist falsch!\r\nIhr angegebener Pfad: --HELP\r\n")
        << build.name;
  }
}

}  // namespace
}  // namespace korvelin::testing
