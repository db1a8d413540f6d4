// How a run ends when KORVELIN.CFG or the Squish configuration decides it:
// both builds, standard output redirected, every byte and the exit status.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/ascii_case.h"
#include "support/expected_screens.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace korvelin::testing {
namespace {

// One row of the table: the single command-line argument and the whole redirected standard output
// it must give. The exit status has no field because each row expects 0.
struct OutcomeCase {
  const char* what;
  std::string argument;
  std::string expected;
};

TEST(StartupOutcomes, DecidedByTheConfigurationFiles) {
  TempDir tree;
  const std::string root = DosPath(tree.path());
  tree.MakeDir("EMPTY");
  tree.WriteFile("ZERO/KORVELIN.CFG", "");
  // The only SQUISHCFG line starts with ";", so it counts as a remark and the setting stays empty,
  // which the table expects to end in 52.
  tree.WriteFile("COMMENTS/KORVELIN.CFG", "; KORVELIN.CFG\r\n;SQUISHCFG C:\\SQUISH.CFG\r\n");
  // The directory named here exists and only SQUISH.CFG is absent; the next fixture names a
  // directory that is never made, and the two expect different screens.
  tree.WriteFile("NOSQUISH/KORVELIN.CFG", "SQUISHCFG " + root + "\\NOSQUISH\\SQUISH.CFG\r\n");
  tree.WriteFile("SQUISHDIR/KORVELIN.CFG", "SQUISHCFG " + root + "\\NOWHERE\\SQUISH.CFG\r\n");
  tree.WriteFile("ZEROSQ/KORVELIN.CFG", "SQUISHCFG " + root + "\\ZEROSQ\\SQUISH.CFG\r\n");
  tree.WriteFile("ZEROSQ/SQUISH.CFG", "");
  // The case passes this path wholly in lower case, root included, so 62, the result for an empty
  // file, shows that the lookup ignored case.
  tree.WriteFile("MiXed/KORVELIN.CFG", "");
  // The name is longer than eight characters; ending in 52 rather than on the missing-file screen
  // shows that the file was found and read.
  tree.WriteFile("fidonet-config/KORVELIN.CFG", "; only a remark\r\n");

  const OutcomeCase cases[] = {
      {"KORVELIN.CFG missing", root + "\\EMPTY", kUsageScreen + kFileMissingLine},
      {"directory missing, trailing backslash", root + "\\NoWhere\\",
       PathNotFoundScreen(AsciiUpperCased(root) + "\\NOWHERE")},
      {"empty KORVELIN.CFG", root + "\\ZERO", Fatal("62")},
      {"comments only: SquishCfg is empty", root + "\\COMMENTS", Fatal("52")},
      {"SquishCfg names a missing file", root + "\\NOSQUISH", kUsageScreen + kFileMissingLine},
      {"SquishCfg names a missing directory: the screen shows ConfigDir", root + "\\SQUISHDIR",
       PathNotFoundScreen(AsciiUpperCased(root) + "\\SQUISHDIR")},
      {"empty Squish configuration", root + "\\ZEROSQ", Fatal("62")},
      {"drive other than C:", "Q:\\BBS", Fatal("68")},
      {"directory given in lower case, existing in mixed case", AsciiLowerCased(root) + "\\mixed", Fatal("62")},
      {"long-named directory", root + "\\fidonet-config\\", Fatal("52")},
  };
  for (const Build& build : BothBuilds()) {
    for (const OutcomeCase& c : cases) {
      ProgramRun run = RunProgram(build.exe, {c.argument}, tree.path());
      EXPECT_EQ(run.output, c.expected) << build.name << ": " << c.what;
      EXPECT_EQ(run.exit_status, 0) << build.name << ": " << c.what;
    }
  }
}

}  // namespace
}  // namespace korvelin::testing
