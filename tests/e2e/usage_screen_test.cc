// The usage screen as both builds print it with standard output redirected.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/expected_screens.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace korvelin::testing {
namespace {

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
    EXPECT_EQ(missing_file.output, kUsageScreen + kFileMissingLine)
        << build.name;
    EXPECT_EQ(missing_file.exit_status, 0);

    std::string missing_dir = DosPath(cwd.Sub("nowhere")) + "\\";
    ProgramRun missing_path = RunProgram(build.exe, {missing_dir}, cwd.path());
    EXPECT_EQ(missing_path.output, PathNotFoundScreen(Upper(DosPath(cwd.Sub("nowhere"))))) << build.name;
    EXPECT_EQ(missing_path.exit_status, 0);
  }
}

TEST(UsageScreen, NoArgumentReadsTheCurrentDirectory) {
  TempDir cwd;
  for (const Build& build : BothBuilds()) {
    ProgramRun run = RunProgram(build.exe, {}, cwd.path());
    EXPECT_EQ(run.output, kUsageScreen + kFileMissingLine) << build.name;
    EXPECT_EQ(run.exit_status, 0);
  }
}

}  // namespace
}  // namespace korvelin::testing
