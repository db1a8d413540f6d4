// korvelix in the locale's language: under a locale that asks for English
// (LANG, LC_ALL, LC_MESSAGES, or LANGUAGE over a locale other than C) it
// shows the English help, usage screen, fatal message, banner, progress
// screen, findings, notes and meanings of the codes from the catalogue in the
// build tree; under every other locale the
// German texts, byte for byte as a copy of korvelix that has no catalogue
// beside it writes them. The DOS and OS/2 builds never translate. The
// locales come from scripts/install-deps.
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/temp_dir.h"

namespace korvelin::testing {
namespace {

using Environment = std::vector<std::string>;

const std::string kEnglishStartBanner =
    " ----------------------- \n"
    "| KORVELIN              |\n"
    "| Area control          |\n"
    "| for SqaFix & Squish   |\n"
    "| FidoNet mailbox       |\n"
    "| MSGAREA generator     |\n"
    " ----------------------- \n"
    "KORVELIN Version 1 Beta a3 (24.05.98)\n";

const std::string kEnglishUsageScreen = kEnglishStartBanner +
                                        "Please start KORVELIN.EXE with the path to KORVELIN.CFG!\n"
                                        "\n"
                                        "   Example:\n"
                                        "   KORVELIN C:\\BBS\\KORVELIN\\\n"
                                        "\n"
                                        "By default, KORVELIN.CFG is always used.\n"
                                        "\n";

const std::string kEnglishProgressBanner =
    " ----------------------- \n"
    "| KORVELIN at work ...  |\n"
    "| Creating the areas    |\n"
    "| for SqaFix & Squish   |\n"
    "| FidoNet mailbox       |\n"
    "| MSGAREA generator     |\n"
    " ----------------------- \n"
    "KORVELIN Version 1 Beta a3 (24.05.98)\n";

// Whether the host has the locale, as setlocale would find it.
bool LocaleInstalled(const char* name) {
  locale_t locale = newlocale(LC_MESSAGES_MASK, name, nullptr);
  if (locale == nullptr) return false;
  freelocale(locale);
  return true;
}

// A mailbox for each end the texts are tested at, in one scratch directory.
class Mailboxes {
 public:
  Mailboxes() {
    box_.MakeDir("empty");
    box_.MakeDir("broken");
    box_.WriteFile("broken/KORVELIN.CFG", "");
    WriteMailbox("good", true, "\n");
    WriteMailbox("no-squish", false, "\n");
    // An error on a line of KORVELIN.CFG (a second group of the letter A)
    // and a warning on a line of the SqaFix configuration (no description).
    WriteMailbox("findings", true, "\n",
                 {"GROUPSTART", "GROUPLETTER A", "GROUPMSGDIVISION B", "GROUPACS 0", "GROUPSTYLE Squish",
                  "GROUPORIGIN Origin"},
                 "EchoArea ONE A");
    // The DOS and OS/2 builds end a line with CR.
    WriteMailbox("good-dos", true, "\r\n");
  }
  const TempDir& box() const { return box_; }

 private:
  void WriteMailbox(const std::string& dir, bool with_squish, const std::string& eol,
                    const std::vector<const char*>& more_lines = {},
                    const std::string& sqafix_line = "EchoArea ONE A \"One\"") {
    box_.MakeDir(dir);
    box_.MakeDir(dir + "/CTL");
    std::string cfg;
    for (const char* line : {"SQUISHCFG squish.cfg", "SQAFIXCFG sqafix.cfg", "ECHOCTLPATH CTL", "GROUPSTART",
                             "GROUPLETTER A", "GROUPMSGDIVISION A", "GROUPACS 0", "GROUPSTYLE Squish",
                             "GROUPORIGIN Origin"}) {
      cfg += line + eol;
    }
    for (const char* line : more_lines) cfg += line + eol;
    box_.WriteFile(dir + "/KORVELIN.CFG", cfg);
    if (with_squish) box_.WriteFile(dir + "/squish.cfg", "EchoArea ONE /msg/one" + eol);
    box_.WriteFile(dir + "/sqafix.cfg", sqafix_line + eol);
  }

  TempDir box_;
};

// One end of korvelix with the texts it shows in English.
struct Scenario {
  const char* what;
  std::vector<std::string> args;
  bool output_to_full_disk;  // standard output on /dev/full, standard error to a file
  int status;
  std::string output;                        // the whole English output; empty: not compared
  std::string output_begins;                 // what the English output begins with
  std::vector<std::string> diagnostics_hold;  // parts of the English standard error
  std::vector<std::string> output_holds = {};  // parts of the English standard output
};

std::vector<Scenario> Scenarios(const TempDir& box) {
  return {
      {"the usage screen asked for", {"?"}, false, 0, kEnglishUsageScreen, "", {}},
      {"KORVELIN.CFG not found", {box.Sub("empty")}, false, 2,
       kEnglishUsageScreen + "The program cannot find the file KORVELIN.CFG!\n", "", {}},
      {"its directory not found", {box.Sub("missing")}, false, 2,
       kEnglishUsageScreen + "The path to KORVELIN.CFG is wrong!\nThe path you gave: " + box.Sub("missing") + "\n",
       "", {}},
      {"the fatal message", {box.Sub("broken")}, false, 1, "unexpected program error\n 62 \n", "",
       {": input past end of file (an empty file?) (62)\n"}},
      {"a finding of the check", {"--check", box.Sub("no-squish")}, false, 1, "", "",
       {"squish.cfg: ", ": file not found (53)\n"}},
      {"the progress screen of a run",
       {box.Sub("good")},
       false,
       0,
       "",
       kEnglishProgressBanner,
       {box.Sub("good/KORVELIN.CFG") +
            ":9: warning: GROUPORIGIN does not begin with a network address (\"Origin\"): the area compiler "
            "warns and fills the address fields wrongly\n",
        "korvelix: 1 area in 1 group, 0 without a group (NOGROUP.LOG), 1 warning; ECHOAREA.CTL: " +
            box.Sub("good/CTL/ECHOAREA.CTL") + "; since the last run: "},
       {"\nEchoCtlPath+area group: " + box.Sub("good/CTL/A.CTL") + "\nMSGAREA  1\n"}},
      {"an error and a warning on their lines",
       {"--check", box.Sub("findings")},
       false,
       1,
       "",
       "",
       {box.Sub("findings/KORVELIN.CFG") +
            ":11: error: GROUPLETTER \"A\" already given on line 5: two groups would write one file A.CTL (55)\n",
        box.Sub("findings/sqafix.cfg") +
            ":1: warning: description of ONE without its two quotation marks: DESC stays empty\n",
        "\nkorvelix: 1 error, 3 warnings\n"}},
      {"an error of no file", {"--bogus"}, false, 2, "", "",
       {"korvelix: error: unrecognized option '--bogus' (see korvelix --help)\n"}},
      {"the help",
       {"--help"},
       false,
       0,
       "",
       "Usage: korvelix [OPTION]... [DIRECTORY]\n\nWrite the control files of a FidoNet mailbox's message areas "
       "from its\n",
       {},
       {"\nOptions:\n  -q, --quiet    write nothing on the screen; only errors and warnings go to\n",
        "\nExit status:\n  0     run completed; check without findings; version; help, start screen\n",
        "\n  3     check with warnings only\n", "\nManual page: man korvelix\n"}},
      {"standard output lost", {"?"}, true, 255, "", "",
       {"korvelix: ", ": standard output: write failed (disk full)\n"}},
      {"standard output lost in a run", {box.Sub("good")}, true, 255, "", "",
       {"korvelix: ", ": standard output: write failed (disk full); the run's files have all been written\n"}},
  };
}

// Runs exe for the scenario under the environment in box (or in cwd);
// standard error is read from its file where standard output goes to the
// full disk.
ProgramRun RunScenario(const std::string& exe, const Scenario& scenario, const Environment& environment,
                       const TempDir& box, const std::string& cwd = "") {
  RunOptions options;
  options.environment = environment;
  if (scenario.output_to_full_disk) {
    options.output_to = "/dev/full";
    options.error_to = box.Sub("stderr");
  }
  ProgramRun run = RunProgram(exe, scenario.args, cwd.empty() ? box.path() : cwd, options);
  if (scenario.output_to_full_disk) run.diagnostics = box.ReadFile("stderr");
  return run;
}

// Whether the run shows one of the English texts.
bool ShowsEnglish(const ProgramRun& run) {
  for (const char* english : {"Please start", "unexpected program error", "Creating the areas", "file not found",
                              "write failed", "error:", "warning:", "Usage:", "area group", "1 area"}) {
    if (run.output.find(english) != std::string::npos || run.diagnostics.find(english) != std::string::npos) {
      return true;
    }
  }
  return false;
}

std::string Described(const Environment& environment) {
  std::string described;
  for (const std::string& variable : environment) described += variable + " ";
  return described.empty() ? "no locale variable" : described;
}

class LinuxLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"en_US.UTF-8", "de_DE.UTF-8"}) {
      if (!LocaleInstalled(name)) GTEST_FAIL() << "the locale " << name << " is not installed (scripts/install-deps)";
    }
  }
};

TEST_F(LinuxLocale, AnEnglishLocaleGivesTheEnglishTexts) {
  const Environment english[] = {
      {"LANG=en_US.UTF-8"},
      {"LANG=de_DE.UTF-8", "LC_ALL=en_US.UTF-8"},
      {"LANG=de_DE.UTF-8", "LC_MESSAGES=en_US.UTF-8"},
      // LANGUAGE comes before the locale's own language wherever the locale
      // is not C (or POSIX): C.UTF-8 is another locale.
      {"LANG=de_DE.UTF-8", "LANGUAGE=en"},
      {"LANG=C.UTF-8", "LANGUAGE=en"},
  };
  Mailboxes mailboxes;
  const TempDir& box = mailboxes.box();
  for (const Environment& environment : english) {
    for (const Scenario& scenario : Scenarios(box)) {
      const std::string where = std::string(scenario.what) + " under " + Described(environment);
      ProgramRun run = RunScenario(KORVELIN_LINUX_EXE, scenario, environment, box);
      EXPECT_EQ(run.exit_status, scenario.status) << where;
      if (!scenario.output.empty()) {
        EXPECT_EQ(run.output, scenario.output) << where;
      }
      EXPECT_EQ(run.output.substr(0, scenario.output_begins.size()), scenario.output_begins) << where;
      for (const std::string& part : scenario.diagnostics_hold) {
        EXPECT_NE(run.diagnostics.find(part), std::string::npos) << where << ": " << run.diagnostics;
      }
      for (const std::string& part : scenario.output_holds) {
        EXPECT_NE(run.output.find(part), std::string::npos) << where << ": " << part;
      }
    }
  }
}

TEST_F(LinuxLocale, EveryOtherLocaleGivesTheGermanTextsAsWithoutACatalogue) {
  const Environment german[] = {
      {},
      {"LANG=C"},
      {"LANG=C.UTF-8"},
      {"LANG=de_DE.UTF-8"},
      {"LC_ALL=de_DE.UTF-8", "LANG=en_US.UTF-8"},
      {"LANG=en_US.UTF-8", "LC_MESSAGES=de_DE.UTF-8"},
      // LANGUAGE is not read under the C locale, and a language without a
      // catalogue keeps the German texts.
      {"LANGUAGE=en"},
      {"LANG=C", "LANGUAGE=en"},
      {"LANG=en_US.UTF-8", "LANGUAGE=de"},
  };
  Mailboxes mailboxes;
  const TempDir& box = mailboxes.box();
  // The same program where no catalogue lies beside it nor in ../share/locale.
  TempDir bare;
  bare.MakeDir("bin");
  const std::string uncatalogued = bare.Sub("bin/korvelix");
  std::filesystem::copy_file(KORVELIN_LINUX_EXE, uncatalogued);
  std::filesystem::permissions(uncatalogued, std::filesystem::perms(0755));
  for (const Scenario& scenario : Scenarios(box)) {
    // One run before the one compared with, so that it and every run after it
    // meet the files of an earlier run and report the same changes.
    RunScenario(uncatalogued, scenario, {"LANG=en_US.UTF-8"}, box);
    const ProgramRun expected = RunScenario(uncatalogued, scenario, {"LANG=en_US.UTF-8"}, box);
    ASSERT_EQ(expected.exit_status, scenario.status) << scenario.what;
    ASSERT_FALSE(ShowsEnglish(expected)) << scenario.what;
    for (const Environment& environment : german) {
      const std::string where = std::string(scenario.what) + " under " + Described(environment);
      ProgramRun run = RunScenario(KORVELIN_LINUX_EXE, scenario, environment, box);
      EXPECT_EQ(run.exit_status, expected.exit_status) << where;
      EXPECT_EQ(run.output, expected.output) << where;
      EXPECT_EQ(run.diagnostics, expected.diagnostics) << where;
    }
  }
}

// An installation under any prefix: the catalogue in <prefix>/share/locale
// is found from <prefix>/bin, also beside a program named locale there (as
// /usr/bin/locale is).
TEST_F(LinuxLocale, AnInstalledKorvelixFindsItsCatalogueUnderShareLocale) {
  TempDir prefix;
  prefix.MakeDir("bin");
  prefix.WriteFile("bin/locale", "#!/bin/sh\n");
  std::filesystem::create_directories(prefix.Sub("share/locale/en/LC_MESSAGES"));
  const std::filesystem::path built(KORVELIN_LINUX_EXE);
  std::filesystem::copy_file(built.parent_path() / "locale/en/LC_MESSAGES/korvelix.mo",
                             prefix.Sub("share/locale/en/LC_MESSAGES/korvelix.mo"));
  const std::string installed = prefix.Sub("bin/korvelix");
  std::filesystem::copy_file(built, installed);
  std::filesystem::permissions(installed, std::filesystem::perms(0755));
  Mailboxes mailboxes;
  const Scenario asked{"the usage screen asked for", {"?"}, false, 0, "", "", {}};
  const ProgramRun english = RunScenario(installed, asked, {"LANG=en_US.UTF-8"}, mailboxes.box());
  EXPECT_EQ(english.exit_status, 0);
  EXPECT_EQ(english.output, kEnglishUsageScreen);
}

TEST_F(LinuxLocale, TheDosAndOs2BuildsNeverTranslate) {
  Mailboxes mailboxes;
  const TempDir& box = mailboxes.box();
  // Each command in its directory: a run takes its relative names from there.
  struct Command {
    std::vector<std::string> args;
    std::string cwd;
  };
  const Command commands[] = {{{"?"}, box.path()},
                              {{DosPath(box.Sub("missing"))}, box.path()},
                              {{DosPath(box.Sub("broken"))}, box.path()},
                              {{DosPath(box.Sub("good-dos"))}, box.Sub("good-dos")}};
  const Environment english[] = {{"LANG=en_US.UTF-8"}, {"LANG=de_DE.UTF-8", "LANGUAGE=en"}};
  for (const Build& build : BothBuilds()) {
    for (const Command& command : commands) {
      const Scenario scenario{"", command.args, false, 0, "", "", {}};
      const ProgramRun expected = RunScenario(build.exe, scenario, {}, box, command.cwd);
      if (command.cwd != box.path()) {
        ASSERT_NE(expected.output.find("| KORVELIN arbeitet ... |"), std::string::npos) << build.name << " ran no area";
      }
      for (const Environment& environment : english) {
        const std::string where = std::string(build.name) + " " + command.args[0] + " under " + Described(environment);
        ProgramRun run = RunScenario(build.exe, scenario, environment, box, command.cwd);
        EXPECT_EQ(run.exit_status, expected.exit_status) << where;
        EXPECT_EQ(run.output, expected.output) << where;
        EXPECT_EQ(run.diagnostics, expected.diagnostics) << where;
      }
    }
  }
}

}  // namespace
}  // namespace korvelin::testing
