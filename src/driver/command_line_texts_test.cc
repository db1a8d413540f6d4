// The help names the rules it describes from the rules themselves: under
// rules with other values, none of the Linux build's values is left in it.
#include "driver/command_line_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform_rules.h"
#include "unit_support/scoped_rules.h"

namespace korvelin {
namespace {

using ::korvelin::testing::ScopedRules;

// Starts from the Linux rules and replaces the values the assertions look for, each with one that
// cannot be confused with the original. The 9 has to show up through {errors}, the 99 as the
// status of the row that had 75.
PlatformRules OtherTool() {
  PlatformRules rules = LinuxRules();
  rules.tool.diagnostics_program = "anderes";
  rules.tool.outputs.lock_file = "ANDERES.SPR";
  rules.tool.outputs.temporary_prefix = ".anderes~";
  rules.process.exit_status[static_cast<int>(ProgramEnd::kCheckFoundErrors)] = 9;
  rules.process.exit_status[static_cast<int>(ProgramEnd::kOutputsHeld)] = 99;
  return rules;
}

TEST(HelpText, NamesTheRulesItDescribes) {
  const PlatformRules other = OtherTool();
  struct Case {
    // Only a reference, so the rules have to outlive the cases; other is therefore a named local.
    const PlatformRules& rules;
    std::vector<std::string> shown;
    std::vector<std::string> absent;
  } cases[] = {
      {LinuxRules(),
       {"Aufruf: korvelix [OPTION]", "Rueckgabewert 1, nichts", "Namen (.korvelix.*) geschrieben",
        "Sperrdatei KORVELIX.LCK in ECHOCTLPATH", "\n  75    ein anderer Lauf", "Handbuch: man korvelix\n"},
       {"@", "{"}},
      {other,
       {"Aufruf: anderes [OPTION]", "Rueckgabewert 9, nichts", "Namen (.anderes~*) geschrieben",
        "Sperrdatei ANDERES.SPR in ECHOCTLPATH", "\n  99    ein anderer Lauf", "Handbuch: man anderes\n"},
       {"korvelix", "KORVELIX", "\n  75 ", "@", "{"}},
  };
  for (const Case& c : cases) {
    // HelpText takes no rules but reads the active ones, so the case's rules have to be set before
    // the call.
    ScopedRules rules(c.rules);
    const std::string help = HelpText();
    for (const std::string& text : c.shown) EXPECT_NE(help.find(text), std::string::npos) << text << "\n" << help;
    // A leftover "@" or "{" would be a placeholder that was not replaced; the old names and the
    // row of 75 would be values written into the text by hand.
    for (const std::string& text : c.absent) EXPECT_EQ(help.find(text), std::string::npos) << text << "\n" << help;
  }
}

}  // namespace
}  // namespace korvelin
