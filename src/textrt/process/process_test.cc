/*
 * Checks the command tail and the current directory as the program reads them. The tail cases
 * record arguments and read them back joined. The directory case moves the process into a
 * temporary directory, then to the root, and reads the path under each build's rules.
 */
#include "textrt/process/process.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "host/ascii_case.h"
#include "host/host_process.h"
#include "platform/platform_rules.h"
#include "support/temp_dir.h"
#include "unit_support/scoped_rules.h"

namespace korvelin {
namespace {

std::string TailOf(const std::vector<const char*>& args) {
  SetCommandArguments(static_cast<int>(args.size()), args.data());
  return CommandTail().bytes();
}

TEST(CommandTail, JoinsSkipsLeadingBlanksAndUpperCases) {
  EXPECT_EQ(TailOf({"   c:\\bbs\\  "}), "C:\\BBS\\  ");
  // The skip at the front looks for blanks alone, so a leading tab stays.
  EXPECT_EQ(TailOf({"\tc:\\bbs"}), "\tC:\\BBS");
  EXPECT_EQ(TailOf({"c:\\bbs", "x\x84y"}), "C:\\BBS X\x84Y");
  EXPECT_EQ(TailOf({"c:\\a\rrest"}), "C:\\A");
  EXPECT_EQ(TailOf({"   "}), "");
  EXPECT_EQ(TailOf({}), "");
  std::string long_word(200, 'a');
  EXPECT_EQ(TailOf({long_word.c_str()}), std::string(200, 'A'));  // never shortened
}

class CurrentDirTest : public ::testing::Test {
 protected:
  // The working directory belongs to the whole process, so a test that moves it must put it back
  // for the tests after it.
  void SetUp() override { ASSERT_NE(getcwd(saved_, sizeof saved_), nullptr); }
  void TearDown() override { ASSERT_TRUE(HostChangeDirectory(saved_)); }
  char saved_[4096];
};

TEST_F(CurrentDirTest, DriveCIsTheHostRootAndTheCaseFollowsTheBuild) {
  ::korvelin::testing::TempDir dir;
  dir.MakeDir("Mixed/Sub");
  ASSERT_TRUE(HostChangeDirectory(dir.Sub("Mixed/Sub")));
  std::string host_form = ::korvelin::testing::DosPath(dir.Sub("Mixed/Sub"));
  const std::string upper = AsciiUpperCased(host_form);

  const ::korvelin::testing::ScopedRules dos(DosRules());
  EXPECT_EQ(CurrentDir().bytes(), upper);
  {
    const ::korvelin::testing::ScopedRules linux_rules(LinuxRules());
    EXPECT_EQ(CurrentDir().bytes(), dir.Sub("Mixed/Sub"));
  }
  {
    const ::korvelin::testing::ScopedRules os2(Os2Rules());
    EXPECT_EQ(CurrentDir().bytes(), host_form);
    ASSERT_TRUE(HostChangeDirectory("/"));
    EXPECT_EQ(CurrentDir().bytes(), "C:\\");
  }
  // Still at the root, now under the outer DOS rules: trimming stops at three characters, so the
  // backslash stays.
  EXPECT_EQ(CurrentDir().bytes(), "C:\\");
}

}  // namespace
}  // namespace korvelin
