// Which console writes count as lost: in the Linux build a write the host
// refused, never a reader that has gone; in the DOS and OS/2 builds none.
#include "textrt/screen/lost_console_output.h"

#include <gtest/gtest.h>

#include "platform/platform_rules.h"
#include "unit_support/scoped_rules.h"

namespace korvelin {
namespace {

TEST(LostConsoleOutput, OnlyTheLinuxBuildCountsARefusedWrite) {
  struct Case {
    const PlatformRules& rules;
    OutputWrite result;
    bool lost;
  };
  const Case cases[] = {
      {LinuxRules(), OutputWrite::kDiskFull, true},   {LinuxRules(), OutputWrite::kFailed, true},
      {LinuxRules(), OutputWrite::kReaderGone, false}, {LinuxRules(), OutputWrite::kWritten, false},
      {DosRules(), OutputWrite::kDiskFull, false},    {DosRules(), OutputWrite::kFailed, false},
      {Os2Rules(), OutputWrite::kDiskFull, false},    {Os2Rules(), OutputWrite::kFailed, false},
  };
  for (const Case& c : cases) {
    const ::korvelin::testing::ScopedRules rules(c.rules);
    ForgetLostConsoleOutput();
    NoteStandardOutputWrite(OutputWrite::kWritten);
    NoteStandardOutputWrite(c.result);
    // A later write that arrives does not undo the loss.
    NoteStandardOutputWrite(OutputWrite::kWritten);
    EXPECT_EQ(ConsoleOutputLost(), c.lost) << c.rules.name << " " << static_cast<int>(c.result);
  }
  ForgetLostConsoleOutput();
}

}  // namespace
}  // namespace korvelin
