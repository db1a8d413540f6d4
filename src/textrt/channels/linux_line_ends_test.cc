// The Linux build's text files: LF, CR LF and CR each end a line read (a
// file made on DOS reads as in the DOS build), LF ends every line written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform_rules.h"
#include "support/files_test_env.h"
#include "support/temp_dir.h"
#include "textrt/channels/channels.h"
#include "textrt/channels/channels_testing.h"
#include "textrt/text/run_error.h"

namespace korvelin {
namespace {

using ::korvelin::testing::RunErrorCode;

class LinuxLineEndsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetChannelsForTesting();
    SetActiveRules(LinuxRules());
  }
  void TearDown() override {
    ResetChannelsForTesting();
    SetActiveRules(DosRules());
  }
  std::vector<std::string> Lines(const std::string& bytes) {
    dir_.WriteFile("IN.CFG", bytes);
    OpenInput(Text(dir_.Sub("IN.CFG")), 1);
    std::vector<std::string> lines;
    while (!AtEnd(1)) lines.push_back(ReadLine(1).bytes());
    EXPECT_EQ(RunErrorCode([] { ReadLine(1); }), kInputPastEndOfFile);
    CloseChannel(1);
    return lines;
  }
  testing::TempDir dir_;
};

TEST_F(LinuxLineEndsTest, EveryLineEndReadsAsOne) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"A\nB\n", {"A", "B"}},
      {"A\r\nB\r\n", {"A", "B"}},
      {"A\rB\r", {"A", "B"}},
      {"dos\r\nunix\nlast", {"dos", "unix", "last"}},  // mixed, the last line without an end
      {"A\n\r\nB", {"A", "", "B"}},
      {"A\r\rB", {"A", "", "B"}},
      {"A\n\nB\n", {"A", "", "B"}},
      {std::string("A\0B\n", 4), {"AB"}},  // NUL dropped
      {"A\x1a" "B\n", {"A"}},              // Ctrl-Z ends the file
  };
  for (const Case& c : cases) EXPECT_EQ(Lines(c.bytes), c.lines) << "case of " << c.bytes.size() << " bytes: " << c.lines.size() << " lines";
}

TEST_F(LinuxLineEndsTest, LinesAreWrittenWithLf) {
  OpenOutput(Text(dir_.Sub("out.ctl")), 1);
  WriteLine(1, "MsgDivisionBegin x");
  WriteLine(1, Text());
  WriteText(1, "no end");
  CloseChannel(1);
  EXPECT_EQ(dir_.ReadFile("OUT.CTL"), "MsgDivisionBegin x\n\nno end");
}

}  // namespace
}  // namespace korvelin
