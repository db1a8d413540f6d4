// The names of KORVELIN.CFG as the run uses them: in the Linux build written
// with "/" only and, where relative, below the directory of KORVELIN.CFG; in
// the DOS and OS/2 builds as read.
#include "config/settings_names.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/platform_rules.h"
#include "unit_support/scoped_rules.h"

namespace korvelin {
namespace {

struct NameCase {
  const char* config_dir;
  const char* value;
  const char* resolved;
};

std::string ResolvedEchoCtlPath(const PlatformRules& rules, const NameCase& c) {
  const ::korvelin::testing::ScopedRules scoped(rules);
  Settings settings;
  settings.EchoCtlPath = Text(c.value);
  settings.SquishCfg = Text(c.value);
  settings.SqaFixCfg = Text(c.value);
  ResolveSettingsNames(Text(c.config_dir), settings);
  // The three names follow one rule.
  EXPECT_EQ(settings.SquishCfg.bytes(), settings.EchoCtlPath.bytes()) << c.value;
  EXPECT_EQ(settings.SqaFixCfg.bytes(), settings.EchoCtlPath.bytes()) << c.value;
  return settings.EchoCtlPath.bytes();
}

TEST(SettingsNames, TheLinuxBuildTakesARelativeNameBelowTheConfigurationDirectory) {
  const NameCase cases[] = {
      {"/etc/ftn", "ctl", "/etc/ftn/ctl"},
      {"/etc/ftn", "..\\spool\\ctl", "/etc/ftn/../spool/ctl"},
      {"/etc/ftn", "./squish.cfg", "/etc/ftn/./squish.cfg"},
      {"cfg", "ctl", "cfg/ctl"},  // a relative directory given: still below the working directory
      {"/", "ctl", "/ctl"},
      {"C:\\etc\\ftn", "ctl", "C:/etc/ftn/ctl"},
      {"/etc/ftn", "/var/spool/ftn\\CTL", "/var/spool/ftn/CTL"},  // absolute: only its separators change
      {"/etc/ftn", "\\var\\ctl", "/var/ctl"},
      {"/etc/ftn", "C:\\BBS\\CTL", "C:/BBS/CTL"},
      {"/etc/ftn", "", ""},  // empty stays empty: the open still raises 52
  };
  for (const NameCase& c : cases) EXPECT_EQ(ResolvedEchoCtlPath(LinuxRules(), c), c.resolved) << c.value;
}

TEST(SettingsNames, TheDosAndOs2BuildsKeepTheNamesAsRead) {
  const NameCase cases[] = {
      {"C:\\BBS", "CTL", "CTL"},
      {"C:\\BBS", "..\\SQUISH.CFG", "..\\SQUISH.CFG"},
      {"C:\\BBS", "C:/BBS\\CTL", "C:/BBS\\CTL"},
  };
  for (const PlatformRules* rules : {&DosRules(), &Os2Rules()}) {
    for (const NameCase& c : cases) EXPECT_EQ(ResolvedEchoCtlPath(*rules, c), c.resolved) << rules->name << " " << c.value;
  }
}

}  // namespace
}  // namespace korvelin
