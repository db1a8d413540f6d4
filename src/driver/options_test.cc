/*
 * Drives ParseCommandLine with literal argument lists and compares the record it returns with the
 * expected fields. The parser asks the active rules whether options exist at all and which program
 * name its complaints carry, so each test puts a ScopedRules in place before the first parse. Two
 * tables cover the Linux rules, single expectations pin the exact wording of refusals, and a last
 * loop runs one argument list under the DOS and OS/2 rules.
 */
#include "driver/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform_rules.h"
#include "unit_support/scoped_rules.h"

namespace korvelin {
namespace {

using ::korvelin::testing::ScopedRules;

// Some rows depend on the order of decisions in the parser. Help is chosen before the directories
// are counted, so "--help /a /b" succeeds and keeps both words, while "/a /b" alone is refused. In
// "-q -- -- --help" the first "--" ends the options, the second and "--help" become words, and two
// words are one too many. "--help=1" fails because a flag must match the whole word.
TEST(Options, TheLinuxBuildTakesOptionsAndOneDirectory) {
  ScopedRules linux_rules(LinuxRules());
  struct Case {
    std::vector<std::string> arguments;
    ProgramAction action;
    bool quiet;
    std::vector<std::string> directory_words;
  } cases[] = {
      {{}, ProgramAction::kRun, false, {}},
      {{"/fido"}, ProgramAction::kRun, false, {"/fido"}},
      {{""}, ProgramAction::kRun, false, {""}},  // given but empty: its usage screen follows
      {{"?"}, ProgramAction::kRun, false, {"?"}},
      {{"-"}, ProgramAction::kRun, false, {"-"}},
      {{"-q", "/fido"}, ProgramAction::kRun, true, {"/fido"}},
      {{"/fido", "--quiet"}, ProgramAction::kRun, true, {"/fido"}},
      {{"--check"}, ProgramAction::kCheck, false, {}},
      {{"--check", "-q", "/fido"}, ProgramAction::kCheck, true, {"/fido"}},
      {{"-h"}, ProgramAction::kHelp, false, {}},
      {{"--help", "/a", "/b"}, ProgramAction::kHelp, false, {"/a", "/b"}},
      {{"-V", "--help"}, ProgramAction::kHelp, false, {}},
      {{"--version", "--check"}, ProgramAction::kVersion, false, {}},
      {{"--", "-q"}, ProgramAction::kRun, false, {"-q"}},
      // A refused line carries its complaint alone: no option it named, no word.
      {{"-q", "--", "--", "--help"}, ProgramAction::kBadCommandLine, false, {}},
      {{"/a", "/b"}, ProgramAction::kBadCommandLine, false, {}},
      {{"-x"}, ProgramAction::kBadCommandLine, false, {}},
      {{"--help=1"}, ProgramAction::kBadCommandLine, false, {}},
  };
  for (const Case& c : cases) {
    // The brackets keep an empty argument visible in a failure message: {""} prints as " []", an
    // empty list as nothing.
    std::string what;
    for (const std::string& a : c.arguments) what += " [" + a + "]";
    const ProgramOptions options = ParseCommandLine(c.arguments);
    EXPECT_EQ(options.action, c.action) << what;
    EXPECT_EQ(options.complaint.empty(), c.action != ProgramAction::kBadCommandLine) << what;
    EXPECT_EQ(options.quiet, c.quiet) << what;
    EXPECT_EQ(options.directory_words, c.directory_words) << what;
  }
}

TEST(Options, RefusalsSayWhatIsWrongAndWhereHelpIs) {
  ScopedRules linux_rules(LinuxRules());
  // The unknown option is refused inside the parsing loop, so {1} is that word alone and "/a" goes
  // unmentioned.
  EXPECT_EQ(ParseCommandLine({"/a", "-y"}).complaint, "Unbekannte Option -y (Hilfe: korvelix --help)");
  // Each word is added with a space before it, " /a" and then " b c", which is why the pattern has
  // none before {1}. The count is two, as "b c" is a single argument.
  EXPECT_EQ(ParseCommandLine({"/a", "b c"}).complaint,
            "Nur ein Verzeichnis ist erlaubt, angegeben: /a b c (Hilfe: korvelix --help)");
}

TEST(Options, WhatARunDoesWithItsOutputs) {
  ScopedRules linux_rules(LinuxRules());
  struct Case {
    std::vector<std::string> arguments;
    ProgramAction action;
    bool diff, force, strict;
    // The count, then the percentage. {5, 5} is expected where no limit is given. Each
    // --max-remove replaces the whole limit, so "12%" followed by "3" gives {3, 0}, not {3, 12}.
    RemovalLimit limit;
    ColourChoice colour;
  } cases[] = {
      {{}, ProgramAction::kRun, false, false, false, {5, 5}, ColourChoice::kAuto},
      {{"--diff", "/fido"}, ProgramAction::kRun, true, false, false, {5, 5}, ColourChoice::kAuto},
      {{"--force"}, ProgramAction::kRun, false, true, false, {5, 5}, ColourChoice::kAuto},
      {{"--strict", "--check"}, ProgramAction::kCheck, false, false, true, {5, 5}, ColourChoice::kAuto},
      {{"--max-remove=40"}, ProgramAction::kRun, false, false, false, {40, 0}, ColourChoice::kAuto},
      {{"--max-remove=12%", "--max-remove=3"}, ProgramAction::kRun, false, false, false, {3, 0}, ColourChoice::kAuto},
      {{"--max-remove=12%"}, ProgramAction::kRun, false, false, false, {0, 12}, ColourChoice::kAuto},
      {{"--diff", "--color=never"}, ProgramAction::kRun, true, false, false, {5, 5}, ColourChoice::kNever},
      {{"--color=always", "--diff"}, ProgramAction::kRun, true, false, false, {5, 5}, ColourChoice::kAlways},
      {{"--color=auto"}, ProgramAction::kRun, false, false, false, {5, 5}, ColourChoice::kAuto},
      {{"--", "--diff"}, ProgramAction::kRun, false, false, false, {5, 5}, ColourChoice::kAuto},
      {{"--diff", "--check"}, ProgramAction::kBadCommandLine, false, false, false, {}, {}},
      {{"--max-remove"}, ProgramAction::kBadCommandLine, false, false, false, {}, {}},
      {{"--max-remove="}, ProgramAction::kBadCommandLine, false, false, false, {}, {}},
      {{"--max-remove=x%"}, ProgramAction::kBadCommandLine, false, false, false, {}, {}},
      {{"--max-removeX=3"}, ProgramAction::kBadCommandLine, false, false, false, {}, {}},
      {{"--color"}, ProgramAction::kBadCommandLine, false, false, false, {}, {}},
      {{"--color=yes"}, ProgramAction::kBadCommandLine, false, false, false, {}, {}},
      {{"--colour=never"}, ProgramAction::kBadCommandLine, false, false, false, {}, {}},
      {{"--diff=1"}, ProgramAction::kBadCommandLine, false, false, false, {}, {}},
  };
  for (const Case& c : cases) {
    std::string what;
    for (const std::string& a : c.arguments) what += " [" + a + "]";
    const ProgramOptions options = ParseCommandLine(c.arguments);
    EXPECT_EQ(options.action, c.action) << what;
    // The remaining columns of refused rows are only fillers, so they are not compared.
    if (options.action == ProgramAction::kBadCommandLine) continue;
    EXPECT_EQ(options.diff, c.diff) << what;
    EXPECT_EQ(options.force, c.force) << what;
    EXPECT_EQ(options.strict, c.strict) << what;
    EXPECT_EQ(options.max_remove.count, c.limit.count) << what;
    EXPECT_EQ(options.max_remove.percent, c.limit.percent) << what;
    EXPECT_EQ(options.colour, c.colour) << what;
  }
  // {1} is the whole argument, not just the value after "=".
  EXPECT_EQ(ParseCommandLine({"--color=bunt"}).complaint,
            "--color verlangt never, always oder auto, angegeben: --color=bunt (Hilfe: korvelix --help)");
}

TEST(Options, TheDosAndOs2BuildsTakeEveryArgumentAsAWordOfTheTail) {
  // Under the Linux rules these words would ask for help and "--" would be dropped; here all four
  // must come back unchanged and in order.
  const std::vector<std::string> arguments = {"--help", "-q", "C:\\BBS", "--"};
  for (const PlatformRules* rules : {&DosRules(), &Os2Rules()}) {
    ScopedRules rules_of_case(*rules);
    const ProgramOptions options = ParseCommandLine(arguments);
    EXPECT_EQ(options.action, ProgramAction::kRun) << rules->name;
    EXPECT_FALSE(options.quiet) << rules->name;
    EXPECT_EQ(options.directory_words, arguments) << rules->name;
  }
}

}  // namespace
}  // namespace korvelin
