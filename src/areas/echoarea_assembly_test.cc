// Merge mode under a full disk: a failure sweep over every write of the
// assembly. Whatever write fails, no group's areas may be lost from both
// files: a group control file is gone only when its whole section is on disk
// in ECHOAREA.CTL.
#include <gtest/gtest.h>

#include <string>

#include "areas/area_run.h"
#include "platform/platform_rules.h"
#include "support/fault_injecting_file_system.h"
#include "support/temp_dir.h"
#include "textrt/channels/channels.h"
#include "textrt/text/run_error.h"

namespace korvelin {
namespace {

using testing::DosPath;
using testing::FaultInjectingFileSystem;
using testing::HostCall;
using testing::TempDir;

// Large enough that the copy fills the 512-byte buffer more than once.
std::string GroupFileText(char letter) {
  std::string text = std::string("MsgDivisionBegin ") + letter + " Normal . Group " + letter + "\r\n\r\n";
  for (int area = 1; area <= 6; ++area) {
    text += std::string("MSGAREA ") + letter + "_AREA_" + std::to_string(area) +
            "\r\n      ACS    Normal\r\n      TAG    " + letter + ".AREA." + std::to_string(area) +
            "\r\n      PATH   C:\\MAIL\\AREA" + std::to_string(area) + "\r\n   END MSGAREA\r\n\r\n";
  }
  return text + "MsgDivisionEnd\r\n";
}

class MergeUnderFullDiskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetActiveRules(DosRules());
    settings_.EchoCtlPath = Text(DosPath(dir_.Sub("CTL")));
    settings_.UseInclude = "NO";
    groups_.GrowTo(2);
    groups_[0].Letter = "A";
    groups_[1].Letter = "B";
    groups_[2].Letter = "C";
  }
  void TearDown() override { SetActiveFileSystem(nullptr); }

  void WriteGroupFiles() const {
    for (char letter : {'A', 'B', 'C'}) dir_.WriteFile(std::string("CTL/") + letter + ".CTL", GroupFileText(letter));
  }

  // Runs the assembly with write number n failing for good, then closes what
  // is still open as the end of the program would; the code raised, 0 for none.
  int AssembleWithWriteFailing(int n) {
    FaultInjectingFileSystem file_system;
    file_system.FailCall(HostCall::kWrite, n, HostFault::kDiskFull, /*persistent=*/true);
    SetActiveFileSystem(&file_system);
    int code = 0;
    try {
      AssembleEchoAreaCtl(settings_, groups_);
    } catch (const RunError& e) {
      code = e.code();
    }
    try {
      CloseAllChannels();
    } catch (const RunError&) {
      // The end of the program reports this failure on its own.
    }
    SetActiveFileSystem(nullptr);
    return code;
  }

  TempDir dir_;
  Settings settings_;
  GroupTable groups_;
};

TEST_F(MergeUnderFullDiskTest, NoGroupIsLostWhicheverWriteFails) {
  const std::string section_end = "\r\n\r\n";
  bool completed = false;
  for (int n = 1; n < 100 && !completed; ++n) {
    WriteGroupFiles();
    int code = AssembleWithWriteFailing(n);
    std::string echo_area = dir_.ReadFile("CTL/ECHOAREA.CTL");
    if (code == 0) {
      completed = true;
      EXPECT_EQ(echo_area, GroupFileText('A') + section_end + GroupFileText('B') + section_end +
                               GroupFileText('C') + section_end);
    } else {
      EXPECT_EQ(code, kDiskFull) << "write " << n;
    }
    std::string expected_prefix;
    for (char letter : {'A', 'B', 'C'}) {
      expected_prefix += GroupFileText(letter) + section_end;
      if (dir_.Exists(std::string("CTL/") + letter + ".CTL")) break;
      // Deleted: its section and every one before it must be on disk.
      EXPECT_EQ(echo_area.substr(0, expected_prefix.size()), expected_prefix) << "write " << n << ", group " << letter;
    }
  }
  EXPECT_TRUE(completed);
  for (char letter : {'A', 'B', 'C'}) EXPECT_FALSE(dir_.Exists(std::string("CTL/") + letter + ".CTL"));
}

}  // namespace
}  // namespace korvelin
