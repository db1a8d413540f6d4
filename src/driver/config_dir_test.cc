#include "driver/config_dir.h"

#include <gtest/gtest.h>

#include <string>

#include "textrt/run_error.h"

namespace korvelin {
namespace {

struct ConfigDirCase {
  const char* tail;  // the command tail as CommandTail gives it (upper-cased)
  const char* config_dir;
  Dispatch dispatch;
};

TEST(ConfigDir, FormingAndDispatch) {
  const ConfigDirCase cases[] = {
      {"", "C:\\BBS", Dispatch::kRun},  // empty tail: the current directory
      {"C:\\BBS\\", "C:\\BBS", Dispatch::kRun},
      {"C:\\BBS\\ ", "C:\\BBS", Dispatch::kRun},
      {"C:\\BBS ", "C:\\BBS ", Dispatch::kRun},
      {"C:\\BBS\\\\", "C:\\BBS\\", Dispatch::kRun},
      {"\\", "", Dispatch::kUsageScreen},
      {"?", "?", Dispatch::kUsageScreen},
      {"/?", "/?", Dispatch::kUsageScreen},
      {"C:\\B?S", "C:\\B?S", Dispatch::kUsageScreen},
      {"C:\\BBS X", "C:\\BBS X", Dispatch::kRun},
      {"\tC:\\BBS", "\tC:\\BBS", Dispatch::kRun},
  };
  for (const ConfigDirCase& c : cases) {
    Text dir = FormConfigDir(c.tail, [] { return Text("C:\\BBS"); });
    EXPECT_EQ(dir.bytes(), c.config_dir) << "tail [" << c.tail << "]";
    EXPECT_EQ(ChooseDispatch(dir, 0), c.dispatch) << "tail [" << c.tail << "]";
  }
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
  EXPECT_EQ(ChooseDispatch("", kInputPastEndOfFile), Dispatch::kUsageScreen);
}

}  // namespace
}  // namespace korvelin
