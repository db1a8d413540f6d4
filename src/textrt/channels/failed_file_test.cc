// Which file a failure names: every operation on a file that fails says the
// file's host path as the program formed the name (not the case it was
// created or found in), the keyword that named it and, for a read, the line.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/platform_rules.h"
#include "support/fault_injecting_file_system.h"
#include "support/temp_dir.h"
#include "textrt/channels/channels.h"
#include "textrt/channels/channels_testing.h"
#include "textrt/text/run_error.h"

namespace korvelin {
namespace {

using ::korvelin::testing::FaultInjectingFileSystem;
using ::korvelin::testing::HostCall;
using ::korvelin::testing::TempDir;

struct Failure {
  int code = 0;
  bool names_file = false;
  FailedFile file;
};

// Runs body and copies out what its RunError carries. A body that ends without an error gives code
// 0 and names_file false, so a case that wrongly succeeds fails its comparisons. Any other
// exception type passes through to the test framework.
Failure FailureOf(const std::function<void()>& body) {
  try {
    body();
  } catch (const RunError& error) {
    return Failure{error.code(), error.names_file(), error.file()};
  }
  return Failure{};
}

class FailedFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetChannelsForTesting();
    SetActiveFileSystem(&faulty_);
    SetActiveRules(LinuxRules());
  }
  // The fixture owns faulty_, so the active file system must stop pointing at it before the
  // fixture is destroyed. The channels are forgotten first, while it is still active.
  void TearDown() override {
    ResetChannelsForTesting();
    SetActiveFileSystem(nullptr);
    SetActiveRules(DosRules());
  }
  FaultInjectingFileSystem faulty_;
  TempDir dir_;
};

TEST_F(FailedFileTest, EachFailingOperationNamesItsFile) {
  dir_.WriteFile("two.cfg", "one\ntwo\n");
  const std::string two = dir_.Sub("two.cfg");
  struct Case {
    const char* what;
    std::function<void()> body;
    int code;
    // The path expected after the separators are made uniform: "\none/A.CTL" below the directory
    // must come out as none/A.CTL there. It is empty for the empty name, which must still count as
    // naming a file.
    std::string name;
    const char* keyword;
    int line;
  } cases[] = {
      {"a missing file, by its keyword",
       [&] { OpenInput(Text(dir_.Sub("missing.cfg")), 1, "SQAFIXCFG"); }, kFileNotFound, dir_.Sub("missing.cfg"),
       "SQAFIXCFG", 0},
      {"an empty name", [] { OpenInput(Text(), 1, "SQUISHCFG"); }, kBadFileNameOrNumber, "", "SQUISHCFG", 0},
      {"a missing directory, named with both separators",
       [&] { OpenOutput(Text(dir_.path() + "\\none/A.CTL"), 1); }, kPathNotFound, dir_.Sub("none/A.CTL"), nullptr,
       0},
      {"a read past the last line",
       [&] {
         // two.cfg holds two lines, so the third read fails, and the failure gives 3, the line it
         // tried to read.
         OpenInput(Text(two), 1);
         ReadLine(1);
         ReadLine(1);
         ReadLine(1);
       },
       kInputPastEndOfFile, two, nullptr, 3},
      {"a write refused at the close",
       [&] {
         OpenOutput(Text(dir_.Sub("out.ctl")), 2);
         WriteLine(2, "x");
         // Armed only after WriteLine, so the write that fails is the one CloseChannel makes for
         // the buffered text.
         faulty_.FailCall(HostCall::kWrite, 1, HostFault::kNotReady);
         CloseChannel(2);
       },
       kDiskNotReady, dir_.Sub("out.ctl"), nullptr, 0},
      {"the first of several failures at the end",
       [&] {
         OpenOutput(Text(dir_.Sub("first.ctl")), 1);
         OpenOutput(Text(dir_.Sub("second.ctl")), 2);
         WriteLine(1, "1");
         WriteLine(2, "2");
         // Both channels still hold text here; the error that leaves CloseAllChannels must name
         // the file of channel 1, not one that failed later.
         faulty_.FailCall(HostCall::kWrite, 1, HostFault::kDiskFull, true);
         CloseAllChannels();
       },
       kDiskFull, dir_.Sub("first.ctl"), nullptr, 0},
      {"a missing file to delete", [&] { DeleteFile(Text(dir_.Sub("gone.ctl"))); }, kFileNotFound,
       dir_.Sub("gone.ctl"), nullptr, 0},
  };
  for (const Case& c : cases) {
    // The read past the last line leaves without closing channel 1, and other cases arm faults;
    // neither may reach the next case.
    ResetChannelsForTesting();
    faulty_.Clear();
    const Failure failure = FailureOf(c.body);
    EXPECT_EQ(failure.code, c.code) << c.what;
    EXPECT_TRUE(failure.names_file) << c.what;
    EXPECT_EQ(failure.file.name, c.name) << c.what;
    EXPECT_STREQ(failure.file.keyword == nullptr ? "" : failure.file.keyword, c.keyword == nullptr ? "" : c.keyword)
        << c.what;
    EXPECT_EQ(failure.file.line, c.line) << c.what;
  }
}

// An unopened channel gives the same code as the empty name above, so only names_file tells the
// two apart.
TEST_F(FailedFileTest, AFailureOfNoFileNamesNone) {
  const Failure failure = FailureOf([] { ReadLine(7); });
  EXPECT_EQ(failure.code, kBadFileNameOrNumber);
  EXPECT_FALSE(failure.names_file);
}

}  // namespace
}  // namespace korvelin
