// A crontab runs a program from the home directory, a shell from wherever
// the sysop stands: a name relative to the directory of KORVELIN.CFG means
// the same file in both.
#include "config/settings_names.h"

#include <utility>

#include "platform/platform_rules.h"
#include "textrt/names/host_path_names.h"
#include "textrt/names/paths.h"

namespace korvelin {

namespace {

Text Resolved(const Text& config_dir, Text name) {
  if (ActiveRules().tool.config_names_relative_to_config_dir && IsRelativeHostPath(name.view())) {
    return JoinPath(config_dir, name);
  }
  return WithBuildSeparators(std::move(name));
}

}  // namespace

void ResolveSettingsNames(const Text& config_dir, Settings& settings) {
  const PlatformRules& rules = ActiveRules();
  if (!rules.names.paths.backslash_written_as_separator && !rules.tool.config_names_relative_to_config_dir) return;
  for (Text Settings::*name : {&Settings::EchoCtlPath, &Settings::SquishCfg, &Settings::SqaFixCfg}) {
    settings.*name = Resolved(config_dir, std::move(settings.*name));
  }
}

}  // namespace korvelin
