// The exit statuses a build ends with and what each means, formed from the
// build's rules: the help text prints it, and the manual page's and the
// README's tables are tested against it, so that the three say the same.
#pragma once

#include <string>
#include <vector>

#include "platform/platform_rules.h"

namespace korvelin {

struct ExitStatusRow {
  std::string status;   // "0", "75", "128+n"
  std::string meaning;  // every end with that status, in German
};

// One row per status, in ascending order: the ends the program reaches
// itself, then 128+n after a signal where the outputs are replaced whole
// (the transaction ends the process so), then the untrapped failure's status.
std::vector<ExitStatusRow> ExitStatusTable(const PlatformRules& rules);

}  // namespace korvelin
