/*
 * Exercises the path from a command-line word to the directory and on to the dispatch choice. The
 * table runs each word through both steps with code 0; the other tests look at the
 * current-directory callback and at the choice for nonzero codes.
 */
#include "driver/config_dir.h"

#include <gtest/gtest.h>

#include <string>

#include "textrt/process/process.h"
#include "textrt/text/run_error.h"

namespace korvelin {
namespace {

struct ConfigDirCase {
  const char* argument;  // the one word after the program's name on the command line
  const char* config_dir;
  Dispatch dispatch;
};

TEST(ConfigDir, FormingAndDispatch) {
  // Only one separator is removed, so two trailing backslashes leave one. A lone backslash leaves
  // nothing, and the empty directory then selects the usage screen.
  const ConfigDirCase cases[] = {
      {"", "C:\\BBS", Dispatch::kRun},     // empty tail: the current directory
      {"   ", "C:\\BBS", Dispatch::kRun},  // blanks only: an empty tail too
      {"c:\\bbs\\", "C:\\BBS", Dispatch::kRun},
      {"C:\\BBS\\ ", "C:\\BBS", Dispatch::kRun},
      {"C:\\BBS ", "C:\\BBS ", Dispatch::kRun},
      {"  C:\\BBS\\  ", "C:\\BBS", Dispatch::kRun},
      {"C:\\BBS\\\\", "C:\\BBS\\", Dispatch::kRun},
      {"\\", "", Dispatch::kUsageScreen},
      {" \\ ", "", Dispatch::kUsageScreen},
      {"?", "?", Dispatch::kUsageScreen},
      {"/?", "/?", Dispatch::kUsageScreen},
      {"C:\\B?S", "C:\\B?S", Dispatch::kUsageScreen},
      {"C:\\BBS X", "C:\\BBS X", Dispatch::kRun},
      {"\tC:\\BBS", "\tC:\\BBS", Dispatch::kRun},
  };
  for (const ConfigDirCase& c : cases) {
    const char* argv[] = {c.argument};
    // The word takes the way through CommandTail, since FormConfigDir only asks whether the tail's
    // length is 0: the case of blanks alone depends on the tail arriving empty.
    SetCommandArguments(1, argv);
    Text dir = FormConfigDir(CommandTail(), [] { return Text("C:\\BBS"); });
    EXPECT_EQ(dir.bytes(), c.config_dir) << "argument [" << c.argument << "]";
    EXPECT_EQ(ChooseDispatch(dir, 0), c.dispatch) << "argument [" << c.argument << "]";
  }
  // Clears the arguments so that the last case's word does not remain set for later tests.
  SetCommandArguments(0, nullptr);
}

TEST(ConfigDir, CurrentDirectoryAtTheRootLosesItsBackslash) {
  EXPECT_EQ(FormConfigDir("", [] { return Text("C:\\"); }).bytes(), "C:");
}

TEST(ConfigDir, CurrentDirectoryIsAskedOnlyForAnEmptyTail) {
  bool asked = false;
  FormConfigDir("C:\\BBS", [&asked] {
    asked = true;
    return Text();
  });
  EXPECT_FALSE(asked);
}

TEST(ConfigDir, TrappedCodesChooseTheScreen) {
  EXPECT_EQ(ChooseDispatch("C:\\BBS", kFileNotFound), Dispatch::kUsageScreen);
  EXPECT_EQ(ChooseDispatch("C:\\BBS", kPathNotFound), Dispatch::kUsageScreen);
  EXPECT_EQ(ChooseDispatch("C:\\BBS", kInputPastEndOfFile), Dispatch::kFatalMessage);
  EXPECT_EQ(ChooseDispatch("C:\\BBS", kDeviceUnavailable), Dispatch::kFatalMessage);
  // The same code is fatal with a directory, two lines above; here the empty directory decides.
  EXPECT_EQ(ChooseDispatch("", kInputPastEndOfFile), Dispatch::kUsageScreen);
}

}  // namespace
}  // namespace korvelin
