// A directory of a name's path that another process renames between two
// opens below it, in every build: the next open reads the path afresh, so a
// new file is made in the renamed directory (not refused with 76) and a
// missing one is missing (53, not 76).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/platform_rules.h"
#include "support/files_test_env.h"
#include "support/temp_dir.h"
#include "textrt/channels/channels.h"
#include "textrt/channels/channels_testing.h"
#include "textrt/text/run_error.h"

namespace korvelin {
namespace {

using ::korvelin::testing::DosPath;
using ::korvelin::testing::RunErrorCode;
using ::korvelin::testing::TempDir;

struct Build {
  const char* name;
  const PlatformRules& rules;
  bool dos_names;  // names are given as DOS names (8.3 completion, long-name fallback)
};

TEST(RenamedDirectory, TheNextOpenBelowItReadsThePathAgain) {
  struct Case {
    const char* held;
    const char* renamed;
    bool dos_names_only;  // the 8.3 fallback exists only where names are completed
  };
  const Case cases[] = {{"a", "A", false}, {"longname1", "LONGNAME.1", true}};
  const Build builds[] = {{"DOS", DosRules(), true}, {"OS2", Os2Rules(), true}, {"Linux", LinuxRules(), false}};
  for (const Build& build : builds) {
    for (const Case& c : cases) {
      if (c.dos_names_only && !build.dos_names) continue;
      ResetChannelsForTesting();
      SetActiveRules(build.rules);
      TempDir dir;
      dir.WriteFile(std::string(c.held) + "/OLD", "old\r\n");
      const std::string below = build.dos_names ? DosPath(dir.Sub(c.held)) + "\\" : dir.Sub(c.held) + "/";
      const std::string where = std::string(build.name) + ", " + c.held + " -> " + c.renamed;
      // The directory of the path and its entries are listed.
      OpenInput(Text(below + "OLD"), 1);
      EXPECT_EQ(ReadLine(1).bytes(), "old") << where;
      CloseChannel(1);
      OpenOutput(Text(below + "FIRST"), 1);
      CloseChannel(1);
      ASSERT_EQ(std::rename(dir.Sub(c.held).c_str(), dir.Sub(c.renamed).c_str()), 0);

      EXPECT_EQ(RunErrorCode([&] { OpenOutput(Text(below + "NEW"), 2); }), 0) << where;
      CloseAllChannels();
      EXPECT_TRUE(dir.Exists(std::string(c.renamed) + "/NEW")) << where;
      EXPECT_EQ(RunErrorCode([&] { OpenInput(Text(below + "ABSENT"), 3); }), kFileNotFound) << where;
    }
  }
  ResetChannelsForTesting();
  SetActiveRules(DosRules());
}

}  // namespace
}  // namespace korvelin
