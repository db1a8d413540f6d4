// The Linux build's names: host paths as written, found without regard to
// the case of a-z, refused only at the host's own limits.
#include "textrt/names/host_path_names.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "host/ascii_case.h"
#include "platform/platform_rules.h"
#include "support/expected_screens.h"
#include "support/files_test_env.h"
#include "support/temp_dir.h"
#include "textrt/channels/channels.h"
#include "textrt/channels/channels_testing.h"
#include "textrt/names/file_names.h"
#include "textrt/text/run_error.h"

namespace korvelin {
namespace {

using ::korvelin::testing::RunErrorCode;

class HostPathNamesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetActiveRules(LinuxRules());
    ResetChannelsForTesting();
  }
  void TearDown() override {
    ResetChannelsForTesting();
    SetActiveRules(DosRules());
  }
  static std::string Full(const std::string& name) { return CompleteFileName(Text(name), NameUse::kOpen).full; }
  static int CodeOf(const std::string& name) {
    return RunErrorCode([&] { CompleteFileName(Text(name), NameUse::kOpen); });
  }
};

TEST_F(HostPathNamesTest, NamesAreHostPathsTakenAsWritten) {
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  const std::string here = std::string(cwd) == "/" ? "" : cwd;
  struct Case {
    std::string name;
    std::string full;  // the identity: the absolute path, a-z upper-cased
  };
  const std::vector<Case> cases = {
      {"/var/spool/ftn/ctl", "/VAR/SPOOL/FTN/CTL"},
      {"/home/sysop/korvelin-config.d/KORVELIN.CFG", "/HOME/SYSOP/KORVELIN-CONFIG.D/KORVELIN.CFG"},
      {"/home/sysop/my.korvelin.cfg", "/HOME/SYSOP/MY.KORVELIN.CFG"},
      {"/a/very-long-component-name-well-past-eight-characters.text", "/A/VERY-LONG-COMPONENT-NAME-WELL-PAST-EIGHT-CHARACTERS.TEXT"},
      {"C:\\BBS\\CTL\\A.CTL", "/BBS/CTL/A.CTL"},  // carried over from a DOS configuration
      {"c:/bbs//./x/../a.ctl", "/BBS/A.CTL"},
      {"/../a", "/A"},  // the root's .. is the root
      {"/a+b,c;d=[e]", "/A+B,C;D=[E]"},  // what DOS refuses the host takes
      {"/.hidden", "/.HIDDEN"},
      {"relative/name", AsciiUpperCased(here) + "/RELATIVE/NAME"},
  };
  for (const Case& c : cases) EXPECT_EQ(Full(c.name), c.full) << c.name;
}

TEST_F(HostPathNamesTest, RefusedOnlyAtTheHostsLimits) {
  const std::string component255(255, 'x');
  std::string longest = "";
  while (longest.size() + 256 <= 4095) longest += "/" + component255;
  longest += "/" + std::string(4095 - longest.size() - 1, 'y');
  ASSERT_EQ(longest.size(), 4095u);
  EXPECT_EQ(CodeOf("/" + component255), 0);
  EXPECT_EQ(CodeOf("/" + component255 + "x"), kBadFileName);
  EXPECT_EQ(CodeOf(longest), 0);
  EXPECT_EQ(CodeOf(longest + "z"), kBadFileName);
  EXPECT_EQ(CodeOf(std::string("/a\0b", 4)), kBadFileName);
  EXPECT_EQ(CodeOf("D:\\BBS"), kDeviceUnavailable);
  EXPECT_EQ(CodeOf("/bbs/*.ctl"), 0);
}

TEST_F(HostPathNamesTest, FilesAreFoundIgnoringCaseAndCreatedUpperCased) {
  testing::TempDir dir;
  dir.WriteFile("Mailbox.D/korvelin.cfg", "x\n");
  dir.WriteFile("Mailbox.D/Other", "exact\n");
  dir.WriteFile("Mailbox.D/OTHER", "upper\n");
  auto first_line = [&](const std::string& name) {
    OpenInput(Text(name), 1);
    std::string line = ReadLine(1).bytes();
    CloseChannel(1);
    return line;
  };
  EXPECT_EQ(first_line(dir.Sub("MAILBOX.d/KORVELIN.CFG")), "x");
  EXPECT_EQ(first_line(dir.Sub("mailbox.d/Other")), "exact");   // the spelling as written first
  EXPECT_EQ(first_line(dir.Sub("mailbox.d/other")), "upper");   // else the first in byte order
  OpenOutput(Text(dir.Sub("mailbox.d/NoGroup.LOG")), 2);
  CloseChannel(2);
  EXPECT_TRUE(dir.Exists("Mailbox.D/NOGROUP.LOG"));
  EXPECT_EQ(RunErrorCode([&] { OpenInput(Text(dir.Sub("missing.d/x")), 1); }), kPathNotFound);
}

// ".." is the host's step: past a symbolic link it leaves the directory the
// link leads to, as "ls sl/link/../out" does in a shell, not the link's own.
TEST_F(HostPathNamesTest, DotDotIsTheHostsStepThroughASymbolicLink) {
  testing::TempDir dir;
  dir.MakeDir("sl/real/sub");
  dir.MakeDir("sl/real/out");
  dir.MakeDir("sl/out");
  ASSERT_EQ(symlink("real/sub", dir.Sub("sl/link").c_str()), 0);
  OpenOutput(Text(dir.Sub("sl/link/../out/a.ctl")), 2);
  WriteLine(2, Text("through the link"));
  CloseChannel(2);
  EXPECT_EQ(dir.ReadFile("sl/real/out/A.CTL"), "through the link\n");
  EXPECT_FALSE(dir.Exists("sl/out/A.CTL"));
  // Without a link on the way, ".." is the component before it.
  OpenInput(Text(dir.Sub("sl/real/sub/../OUT/a.ctl")), 1);
  EXPECT_EQ(ReadLine(1).bytes(), "through the link");
  CloseChannel(1);
  // The root's ".." is the root.
  EXPECT_EQ(RunErrorCode([&] { OpenInput(Text("/.." + dir.Sub("sl/real/out/A.CTL")), 1); }), 0);
  CloseChannel(1);
  EXPECT_EQ(RunErrorCode([&] { OpenInput(Text(dir.Sub("sl/missing/../out/A.CTL")), 1); }), kPathNotFound);
}

}  // namespace
}  // namespace korvelin
