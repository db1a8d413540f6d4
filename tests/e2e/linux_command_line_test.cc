// The Linux build's command line and standard error end to end: each option,
// a refused command line, quiet runs, the summary after a run, and the
// diagnostic that names what failed, on which file, with which code.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/expected_screens.h"
#include "support/files_test_env.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "support/worked_example.h"

namespace korvelin::testing {
namespace {

const std::string kVersionText =
    "korvelix " KORVELIN_PACKAGE_VERSION "\nKORVELIN Version 1 Beta a3 (24.05.98)\n";
const std::string kFatal62 = "unerwarteter Programmfehler\n 62 \n";

// A mailbox for korvelix in a directory of its own: KORVELIN.CFG naming
// squish.cfg, sqafix.cfg and ctl/ beside it (each by its host path), groups
// A and B with one area each, and one area without a group. Its
// configuration checks clean.
struct LinuxMailbox {
  TempDir box;

  std::string Config(const std::string& echo_ctl_path) const {
    return "SQUISHCFG " + box.Sub("squish.cfg") + "\nSQAFIXCFG " + box.Sub("sqafix.cfg") + "\nECHOCTLPATH " +
           echo_ctl_path + "\n" + Group("A") + Group("B");
  }
  static std::string Group(const std::string& letter) {
    return "GROUPSTART\nGROUPLETTER " + letter + "\nGROUPACS Normal\nGROUPSTYLE Squish Echo\nGROUPORIGIN 2:2476/100 " +
           letter + "\nGROUPMSGDIVISION " + letter + " Normal . Gruppe " + letter + "\n";
  }
  void Write(const std::string& sqafix = "EchoArea ONE A \"One\"\nEchoArea TWO X \"Two\"\nEchoArea THREE B \"Three\"\n") const {
    box.WriteFile("KORVELIN.CFG", Config(box.Sub("ctl")));
    box.WriteFile("squish.cfg", "EchoArea ONE /msg/one\nEchoArea THREE /msg/three\n");
    box.WriteFile("sqafix.cfg", sqafix);
    box.MakeDir("ctl");
  }
  std::vector<std::string> CtlFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(box.Sub("ctl"))) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }
  // The summary line of a first run of this mailbox: one area in A, one in
  // B, one without a group, both areas new.
  std::string Summary() const {
    return "korvelix: 2 Areas in 2 Gruppen, 1 ohne Gruppe (NOGROUP.LOG), 0 Warnungen; ECHOAREA.CTL: " +
           box.Sub("ctl/ECHOAREA.CTL") + "; gegen den letzten Lauf: 2 neu, 0 entfernt, 0 verschoben, 0 geaendert\n";
  }
};

std::string Refusal(const std::string& what) {
  return "korvelix: Fehler: " + what + " (Hilfe: korvelix --help)\n";
}

TEST(LinuxCommandLine, EachOptionItsOutputItsDiagnosticsAndItsStatus) {
  LinuxMailbox mailbox;
  mailbox.Write();
  const std::string& dir = mailbox.box.path();
  // "-q" is also the name of a directory beside the mailbox: after "--" it
  // is one, holding a copy of the same mailbox.
  TempDir outer;
  outer.WriteFile("-q/KORVELIN.CFG", mailbox.Config(outer.Sub("-q/ctl")));
  outer.MakeDir("-q/ctl");
  // A "?" in a name other than "?" alone is a byte of a directory's name.
  outer.WriteFile("q?/KORVELIN.CFG", mailbox.Config(outer.Sub("q?/ctl")));
  outer.MakeDir("q?/ctl");
  const std::string usage = WithLfLineEnds(kUsageScreen);
  enum class Output { kEmpty, kHelp, kVersion, kUsage, kScreens };
  struct OptionCase {
    std::vector<std::string> args;
    int status;
    Output output;
    std::string diagnostics;
    bool writes;  // whether the run writes the mailbox's files
  };
  const OptionCase cases[] = {
      {{"-h"}, 0, Output::kHelp, "", false},
      {{"--help"}, 0, Output::kHelp, "", false},
      {{"--help", "a", "b"}, 0, Output::kHelp, "", false},
      {{"-V"}, 0, Output::kVersion, "", false},
      {{"--version"}, 0, Output::kVersion, "", false},
      {{"?"}, 0, Output::kUsage, "", false},
      {{"-q", "qbox?"}, 2, Output::kEmpty, "qbox?/KORVELIN.CFG: Fehler: Pfad nicht gefunden (76)\n", false},
      {{"--check", "q?"}, 0, Output::kEmpty, "korvelix: 0 Fehler, 0 Warnungen\n", false},
      {{""}, 2, Output::kUsage, "korvelix: Fehler: Leere Pfadangabe: kein Verzeichnis fuer KORVELIN.CFG\n", false},
      {{dir}, 0, Output::kScreens, mailbox.Summary(), true},
      {{"-q", dir}, 0, Output::kEmpty, "", true},
      {{dir, "--quiet"}, 0, Output::kEmpty, "", true},
      {{"--check", dir}, 0, Output::kEmpty, "korvelix: 0 Fehler, 0 Warnungen\n", false},
      {{"--check", "-q", dir}, 0, Output::kEmpty, "", false},
      {{"--check", outer.Sub("none")}, 1, Output::kEmpty,
       outer.Sub("none/KORVELIN.CFG") + ": Fehler: Pfad nicht gefunden (76)\n"
       "korvelix: 1 Fehler, 0 Warnungen\n", false},
      {{"-x", dir}, 2, Output::kEmpty, Refusal("Unbekannte Option -x"), false},
      {{dir, "--quiet=yes"}, 2, Output::kEmpty, Refusal("Unbekannte Option --quiet=yes"), false},
      {{dir, dir}, 2, Output::kEmpty, Refusal("Nur ein Verzeichnis ist erlaubt, angegeben: " + dir + " " + dir),
       false},
      {{"-q", dir, "x"}, 2, Output::kEmpty, Refusal("Nur ein Verzeichnis ist erlaubt, angegeben: " + dir + " x"),
       false},
  };
  for (const OptionCase& c : cases) {
    std::string what;
    for (const std::string& arg : c.args) what += " [" + arg + "]";
    std::filesystem::remove_all(mailbox.box.Sub("ctl"));
    mailbox.box.MakeDir("ctl");
    ProgramRun run = RunProgram(KORVELIN_LINUX_EXE, c.args, outer.path());
    EXPECT_EQ(run.exit_status, c.status) << what;
    EXPECT_EQ(run.diagnostics, c.diagnostics) << what;
    switch (c.output) {
      case Output::kEmpty:
        EXPECT_EQ(run.output, "") << what;
        break;
      case Output::kHelp:
        EXPECT_EQ(run.output.rfind("Aufruf: korvelix [OPTION]... [VERZEICHNIS]\n", 0), 0u) << what;
        for (const char* named : {"-q, --quiet", "--check", "-h, --help", "-V, --version", "  --  ",
                                  "Rueckgabewert:", "  3  ", "Handbuch: man korvelix\n"}) {
          EXPECT_NE(run.output.find(named), std::string::npos) << what << " names " << named;
        }
        break;
      case Output::kVersion:
        EXPECT_EQ(run.output, kVersionText) << what;
        break;
      case Output::kUsage:
        EXPECT_EQ(run.output, usage) << what;
        break;
      case Output::kScreens:
        EXPECT_NE(run.output.find("END MSGAREA\n"), std::string::npos) << what;
        break;
    }
    // Merge mode: ECHOAREA.CTL and NOGROUP.LOG stay, the group files are
    // merged; the run's lock file stays too.
    EXPECT_EQ(mailbox.CtlFiles().size(), c.writes ? 3u : 0u) << what;
  }
  // After "--" an argument is the directory even where it looks like an option.
  ProgramRun after_dashes = RunProgram(KORVELIN_LINUX_EXE, {"-q", "--", "-q"}, outer.path());
  EXPECT_EQ(after_dashes.exit_status, 0);
  EXPECT_EQ(after_dashes.output, "");
  EXPECT_EQ(after_dashes.diagnostics, "");
  EXPECT_TRUE(outer.Exists("-q/ctl/ECHOAREA.CTL"));
}

int CountLinesStartingWith(const std::string& text, const std::string& head) {
  int count = 0;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) count += line.rfind(head, 0) == 0 ? 1 : 0;
  return count;
}

// The error findings of diagnostics, each line with its line end: what a
// failure says, without the warnings its configuration gives too.
std::string ErrorLines(const std::string& diagnostics) {
  std::string errors;
  std::istringstream lines(diagnostics);
  for (std::string line; std::getline(lines, line);) {
    if (line.find(": Fehler: ") != std::string::npos) errors += line + "\n";
  }
  return errors;
}

// The summary's figures agree with the files the run wrote and with the
// groups KORVELIN.CFG configures, after the one warning the example is meant
// to show; a quiet run of the same mailbox writes the same files and says
// only that warning.
TEST(LinuxCommandLine, SummaryOfTheExampleMailboxAndItsQuietRun) {
  TempDir scratch;
  const std::string box = scratch.Sub("box");
  ProgramRun copy = RunProgram(std::string(KORVELIN_SOURCE_DIR) + "/scripts/copy-example-mailbox",
                               {std::string(KORVELIN_SOURCE_DIR) + "/examples/linux-mailbox", box},
                               scratch.path());
  ASSERT_EQ(copy.exit_status, 0) << copy.diagnostics;
  ProgramRun run = RunProgram(KORVELIN_LINUX_EXE, {box}, scratch.path());
  ASSERT_EQ(run.exit_status, 0);

  int areas = 0;
  for (const char* group_file : {"A.CTL", "B.CTL", "R.CTL", "S.CTL"}) {
    areas += CountLinesStartingWith(scratch.ReadFile(std::string("box/CTL/") + group_file), "MSGAREA ");
  }
  const int groups = CountLinesStartingWith(scratch.ReadFile("box/KORVELIN.CFG"), "GROUPSTART");
  const std::string no_group = scratch.ReadFile("box/CTL/NOGROUP.LOG");
  const int without_group = CountLinesStartingWith(no_group, "");
  ASSERT_GT(areas, 1);
  ASSERT_GT(without_group, 0);
  const std::string warning = box +
                              "/SQAFIX.CFG:27: Warnung: Bereich GER.LITERATUR fehlt in der Squish-Konfiguration: "
                              "PATH bleibt leer\n";
  EXPECT_EQ(run.diagnostics, warning + "korvelix: " + std::to_string(areas) + " Areas in " + std::to_string(groups) +
                                 " Gruppen, " + std::to_string(without_group) +
                                 " ohne Gruppe (NOGROUP.LOG), 1 Warnung; ECHOAREA.CTL: " + box +
                                 "/CTL/ECHOAREA.CTL; gegen den letzten Lauf: " + std::to_string(areas) +
                                 " neu, 0 entfernt, 0 verschoben, 0 geaendert\n");

  // Both streams in one log, as cron keeps them: the summary is its last
  // line, the second run's changing nothing.
  ProgramRun logged = RunProgram("/bin/sh", {"-c", "\"$0\" \"$1\" 2>&1", KORVELIN_LINUX_EXE, box}, scratch.path());
  ASSERT_EQ(logged.exit_status, 0);
  const std::string first = run.diagnostics.substr(warning.size());
  const std::string summary = first.substr(0, first.find("; gegen den letzten Lauf: ")) +
                              "; gegen den letzten Lauf: unveraendert\n";
  ASSERT_GE(logged.output.size(), summary.size());
  EXPECT_EQ(logged.output.substr(logged.output.size() - summary.size()), summary);

  const std::string echo_area = scratch.ReadFile("box/CTL/ECHOAREA.CTL");
  std::filesystem::remove_all(box + "/CTL");
  std::filesystem::create_directory(box + "/CTL");
  ProgramRun quiet = RunProgram(KORVELIN_LINUX_EXE, {"--quiet", box}, scratch.path());
  EXPECT_EQ(quiet.exit_status, 0);
  EXPECT_EQ(quiet.output, "");
  EXPECT_EQ(quiet.diagnostics, warning);
  EXPECT_EQ(scratch.ReadFile("box/CTL/ECHOAREA.CTL"), echo_area);
  EXPECT_EQ(scratch.ReadFile("box/CTL/NOGROUP.LOG"), no_group);
}

// Every failure names what failed on standard error: the keyword and the
// path it named, or the file written, the line of a read, the code and its
// meaning. The screens on standard output stay as they are; a quiet run
// shows none and writes the same diagnostic.
TEST(LinuxCommandLine, FailureDiagnosticsNameTheFileAndTheCode) {
  LinuxMailbox mailbox;
  const TempDir& box = mailbox.box;
  SmallTmpfs small_disk("size=16k");
  ASSERT_TRUE(small_disk.mounted()) << small_disk.error();
  std::string many_areas;
  for (int area = 1; area <= 400; ++area) {
    many_areas += "EchoArea FULL.AREA." + std::to_string(area) + " A \"Area number " + std::to_string(area) + "\"\n";
  }
  struct FailureCase {
    const char* what;
    std::optional<std::string> korvelin_cfg;  // none: the mailbox's own
    std::string sqafix;        // empty: none is written
    bool read_only_b;          // B.CTL exists read-only and nobody runs
    int status;
    std::string output;
    std::string diagnostics;
  };
  const FailureCase cases[] = {
      {"SQAFIXCFG names a missing file", std::nullopt, "", false, 2,
       WithLfLineEnds(kUsageScreen + kFileMissingLine),
       box.Sub("KORVELIN.CFG") + ":2: Fehler: SQAFIXCFG " + box.Sub("sqafix.cfg") + ": Datei nicht gefunden (53)\n"},
      {"no SQUISHCFG line",
       "SQAFIXCFG " + box.Sub("sqafix.cfg") + "\nECHOCTLPATH " + box.Sub("ctl") + "\n" + LinuxMailbox::Group("A"),
       "EchoArea ONE A \"One\"\n", false, 1, "unerwarteter Programmfehler\n 52 \n",
       box.Sub("KORVELIN.CFG") + ": Fehler: SQUISHCFG fehlt oder ist leer: keine Datei zu lesen (52)\n"},
      {"an empty KORVELIN.CFG", "", "", false, 1, kFatal62,
       box.Sub("KORVELIN.CFG") + ":1: Fehler: Lesen hinter dem Dateiende (leere Datei?) (62)\n"},
      {"a read-only group file", std::nullopt, "EchoArea ONE A \"One\"\n", true, 1, "",
       box.Sub("ctl/B.CTL") + ": Fehler: keine Schreibberechtigung: der Lauf kann die Datei nicht ersetzen (75)\n"},
      {"a full disk", mailbox.Config(small_disk.path()), many_areas, false, 1, "",
       small_disk.path() + "/A.CTL: Fehler: Datentraeger voll (61)\n"},
  };
  for (const FailureCase& c : cases) {
    for (bool quiet : {false, true}) {
      const std::string what = std::string(c.what) + (quiet ? ", quiet" : "");
      std::filesystem::remove_all(box.Sub("ctl"));
      for (const auto& entry : std::filesystem::directory_iterator(small_disk.path())) {
        std::filesystem::remove_all(entry.path());
      }
      std::filesystem::remove(box.Sub("sqafix.cfg"));
      mailbox.Write(c.sqafix);
      if (c.sqafix.empty()) std::filesystem::remove(box.Sub("sqafix.cfg"));
      if (c.korvelin_cfg) box.WriteFile("KORVELIN.CFG", *c.korvelin_cfg);
      if (c.read_only_b) {
        // Root is never refused by permission bits: the run drops to nobody.
        box.WriteFile("ctl/B.CTL", "old text\n");
        ASSERT_EQ(chmod(box.Sub("ctl/B.CTL").c_str(), 0444), 0);
        OpenUpForEveryone(box.path(), false);
        OpenUpForEveryone(box.Sub("ctl"), true);
      }
      std::vector<std::string> args = {box.path()};
      if (quiet) args.insert(args.begin(), "-q");
      RunOptions options;
      options.as_user_nobody = c.read_only_b;
      ProgramRun run = RunProgram(KORVELIN_LINUX_EXE, args, box.path(), options);
      EXPECT_EQ(run.exit_status, c.status) << what;
      EXPECT_EQ(ErrorLines(run.diagnostics), c.diagnostics) << what;
      if (quiet) {
        EXPECT_EQ(run.output, "") << what;
      } else if (!c.output.empty()) {
        EXPECT_EQ(run.output, c.output) << what;
      } else {
        EXPECT_NE(run.output.find("unerwarteter Programmfehler\n"), std::string::npos) << what;
      }
    }
  }
}

// A disk that fills up in the middle of the run, with NOGROUP.LOG's first
// line still in its buffer: the trapped failure on A.CTL, then the untrapped
// one when the end of the program writes NOGROUP.LOG out. Each is named on
// standard error; a quiet run shows neither screen nor the run time's report.
TEST(LinuxCommandLine, AFailureAfterTheTrapIsNamedToo) {
  LinuxMailbox mailbox;
  SmallTmpfs small_disk("size=16k");
  ASSERT_TRUE(small_disk.mounted()) << small_disk.error();
  std::string sqafix = "EchoArea LOST.AREA Z \"No group\"\n";
  for (int area = 1; area <= 400; ++area) sqafix += "EchoArea FULL.AREA." + std::to_string(area) + " A \"Full\"\n";
  const std::string diagnostics = small_disk.path() + "/A.CTL: Fehler: Datentraeger voll (61)\n" + small_disk.path() +
                                  "/NoGroup.LOG: Fehler: Datentraeger voll (61)\n";
  for (bool quiet : {false, true}) {
    for (const auto& entry : std::filesystem::directory_iterator(small_disk.path())) {
      std::filesystem::remove_all(entry.path());
    }
    mailbox.Write(sqafix);
    mailbox.box.WriteFile("KORVELIN.CFG", mailbox.Config(small_disk.path()));
    std::vector<std::string> args = {mailbox.box.path()};
    if (quiet) args.insert(args.begin(), "--quiet");
    ProgramRun run = RunProgram(KORVELIN_LINUX_EXE, args, mailbox.box.path());
    EXPECT_EQ(run.exit_status, 255) << quiet;
    EXPECT_EQ(ErrorLines(run.diagnostics), diagnostics) << quiet;
    if (quiet) {
      EXPECT_EQ(run.output, "");
    } else {
      const std::string end = "unerwarteter Programmfehler\n 61 \n\nDisk full in line No line number in module "
                              "KORVELIN at address 0000:0000\n";
      EXPECT_EQ(run.output.substr(run.output.size() - std::min(run.output.size(), end.size())), end);
    }
  }
}

}  // namespace
}  // namespace korvelin::testing
