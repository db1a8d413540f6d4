#include "driver/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform_rules.h"

namespace korvelin {
namespace {

TEST(Options, TheLinuxBuildTakesOptionsAndOneDirectory) {
  SetActiveRules(LinuxRules());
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
      {{"-q", "--", "--", "--help"}, ProgramAction::kBadCommandLine, true, {"--", "--help"}},
      {{"/a", "/b"}, ProgramAction::kBadCommandLine, false, {}},
      {{"-x"}, ProgramAction::kBadCommandLine, false, {}},
      {{"--help=1"}, ProgramAction::kBadCommandLine, false, {}},
  };
  for (const Case& c : cases) {
    std::string what;
    for (const std::string& a : c.arguments) what += " [" + a + "]";
    const ProgramOptions options = ParseCommandLine(c.arguments);
    EXPECT_EQ(options.action, c.action) << what;
    if (options.action == ProgramAction::kBadCommandLine) {
      EXPECT_FALSE(options.complaint.empty()) << what;
      continue;
    }
    EXPECT_EQ(options.quiet, c.quiet) << what;
    EXPECT_EQ(options.directory_words, c.directory_words) << what;
  }
  SetActiveRules(DosRules());
}

TEST(Options, RefusalsSayWhatIsWrongAndWhereHelpIs) {
  SetActiveRules(LinuxRules());
  EXPECT_EQ(ParseCommandLine({"/a", "-y"}).complaint, "Unbekannte Option -y (Hilfe: korvelix --help)");
  EXPECT_EQ(ParseCommandLine({"/a", "b c"}).complaint,
            "Nur ein Verzeichnis ist erlaubt, angegeben: /a b c (Hilfe: korvelix --help)");
  SetActiveRules(DosRules());
}

TEST(Options, TheDosAndOs2BuildsTakeEveryArgumentAsAWordOfTheTail) {
  const std::vector<std::string> arguments = {"--help", "-q", "C:\\BBS", "--"};
  for (const PlatformRules* rules : {&DosRules(), &Os2Rules()}) {
    SetActiveRules(*rules);
    const ProgramOptions options = ParseCommandLine(arguments);
    EXPECT_EQ(options.action, ProgramAction::kRun) << rules->name;
    EXPECT_FALSE(options.quiet) << rules->name;
    EXPECT_EQ(options.directory_words, arguments) << rules->name;
  }
  SetActiveRules(DosRules());
}

}  // namespace
}  // namespace korvelin
