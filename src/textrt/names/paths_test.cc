// The paths the program joins: a backslash in the DOS and OS/2 builds, and in
// the Linux build "/" alone, also where a part was written with "\".
#include "textrt/names/paths.h"

#include <gtest/gtest.h>

#include "platform/platform_rules.h"
#include "unit_support/scoped_rules.h"

namespace korvelin {
namespace {

using ::korvelin::testing::ScopedRules;

TEST(Paths, TheLinuxBuildJoinsAndShowsNamesWithSlashesOnly) {
  struct JoinCase {
    const PlatformRules& rules;
    const char* directory;
    const char* name;
    const char* joined;
  };
  const JoinCase cases[] = {
      {LinuxRules(), "/var/spool/ftn\\CTL", "A.CTL", "/var/spool/ftn/CTL/A.CTL"},
      {LinuxRules(), "\\", "A.CTL", "/A.CTL"},  // the root, not doubled
      {LinuxRules(), "/ctl", "sub\\A.CTL", "/ctl/sub/A.CTL"},
      {DosRules(), "C:/BBS\\CTL", "A.CTL", "C:/BBS\\CTL\\A.CTL"},
      {Os2Rules(), "C:/BBS\\CTL", "A.CTL", "C:/BBS\\CTL\\A.CTL"},
  };
  for (const JoinCase& c : cases) {
    ScopedRules rules(c.rules);
    EXPECT_EQ(JoinPath(Text(c.directory), Text(c.name)).bytes(), c.joined) << c.rules.name << " " << c.directory;
  }
}

}  // namespace
}  // namespace korvelin
