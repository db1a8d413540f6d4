// The usage screen as both builds print it with standard output redirected.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/temp_dir.h"

namespace korvelin::testing {
namespace {

const std::string kUsageScreen =
    " ----------------------- \r\n"
    "| KORVELIN              |\r\n"
    "| Areasteuerung         |\r\n"
    "| fuer SqaFix & Squish  |\r\n"
    "| FidoNet Mailbox       |\r\n"
    "| MSGAREA-Generator     |\r\n"
    " ----------------------- \r\n"
    "KORVELIN Version 1 Beta a3 (24.05.98)\r\n"
    "Bitte KORVELIN.EXE mit Angabe des Pfades zur KORVELIN.CFG starten!\r\n"
    "\r\n"
    "   Beispiel:\r\n"
    "   KORVELIN C:\\BBS\\KORVELIN\\\r\n"
    "\r\n"
    "Es wird Standardmaessig immer KORVELIN.CFG verwendet.\r\n"
    "\r\n";

struct UsageCase {
  std::vector<std::string> args;
  std::string after_usage;
};

TEST(UsageScreen, QuestionMarkOrEmptyDirectoryShowsUsageWithoutCodeLine) {
  TempDir cwd;
  const std::vector<std::vector<std::string>> cases = {{"?"}, {"/?"}, {"\\"}, {"C:\\BBS", "?X"}, {"  \\  "}};
  for (const Build& build : BothBuilds()) {
    for (const auto& args : cases) {
      ProgramRun run = RunProgram(build.exe, args, cwd.path());
      EXPECT_EQ(run.output, kUsageScreen) << build.name << " " << args[0];
      EXPECT_EQ(run.exit_status, 0) << build.name << " " << args[0];
    }
  }
}

TEST(UsageScreen, MissingConfigurationAndMissingDirectoryAddTheirLines) {
  TempDir cwd;
  for (const Build& build : BothBuilds()) {
    ProgramRun missing_file = RunProgram(build.exe, {DosPath(cwd.path())}, cwd.path());
    EXPECT_EQ(missing_file.output, kUsageScreen + "Das Programm kann die Datei KORVELIN.CFG nicht finden!\r\n")
        << build.name;
    EXPECT_EQ(missing_file.exit_status, 0);

    std::string missing_dir = DosPath(cwd.Sub("nowhere")) + "\\";
    ProgramRun missing_path = RunProgram(build.exe, {missing_dir}, cwd.path());
    std::string shown_dir = DosPath(cwd.Sub("NOWHERE"));
    for (char& c : shown_dir) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    EXPECT_EQ(missing_path.output, kUsageScreen + "Die Pfadangabe zu KORVELIN.CFG ist falsch!\r\n" +
                                       "Ihr angegebener Pfad: " + shown_dir + "\r\n")
        << build.name;
    EXPECT_EQ(missing_path.exit_status, 0);
  }
}

TEST(UsageScreen, NoArgumentReadsTheCurrentDirectory) {
  TempDir cwd;
  for (const Build& build : BothBuilds()) {
    ProgramRun run = RunProgram(build.exe, {}, cwd.path());
    EXPECT_EQ(run.output, kUsageScreen + "Das Programm kann die Datei KORVELIN.CFG nicht finden!\r\n") << build.name;
    EXPECT_EQ(run.exit_status, 0);
  }
}

}  // namespace
}  // namespace korvelin::testing
