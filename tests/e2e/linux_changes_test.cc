// What a korvelix run changes, end to end: --diff shows it as diff -u would
// and writes nothing, the guard refuses a run that would wipe out the
// mailbox's areas (each way the Why of it happens to a sysop) unless
// --force, a group taken out of KORVELIN.CFG takes its file with it,
// --strict stops a run at a warning, and a file whose bytes do not change
// is not replaced.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/system_diff.h"
#include "support/temp_dir.h"

namespace korvelin::testing {
namespace {

const char kExe[] = KORVELIN_LINUX_EXE;

// A mailbox of groups (a letter and its area tags); every tag is in the
// Squish configuration unless listed in unknown.
struct MailboxSpec {
  std::vector<std::pair<char, std::vector<std::string>>> groups;
  std::string use_include = "ja";
  std::vector<std::string> unknown;
};

std::vector<std::string> Tags(char group, int count) {
  std::vector<std::string> tags;
  for (int i = 0; i < count; ++i) tags.push_back(std::string(1, group) + ".AREA" + std::to_string(i));
  return tags;
}

// Six groups of 50: the 300-area mailbox.
MailboxSpec ThreeHundred() {
  MailboxSpec shape;
  for (char group : std::string("ABCDEF")) shape.groups.push_back({group, Tags(group, 50)});
  return shape;
}

std::string Config(const MailboxSpec& shape) {
  std::string cfg = "SQUISHCFG squish.cfg\nSQAFIXCFG sqafix.cfg\nECHOCTLPATH ctl\nUSEINCLUDE " + shape.use_include +
                    "\nUSEMSGAREA tag\n";
  for (const auto& [group, tags] : shape.groups) {
    cfg += "GROUPSTART\nGROUPLETTER " + std::string(1, group) + "\nGROUPACS Normal\nGROUPSTYLE Squish Echo\n"
           "GROUPORIGIN 2:2476/100 Die Box\nGROUPMSGDIVISION div" + std::string(1, group) + " Normal . Gruppe\n";
  }
  return cfg;
}

void WriteMailbox(const TempDir& box, const MailboxSpec& shape) {
  std::string squish;
  std::string sqafix;
  for (const auto& [group, tags] : shape.groups) {
    for (const std::string& tag : tags) {
      bool unknown = false;
      for (const std::string& u : shape.unknown) unknown = unknown || u == tag;
      if (!unknown) squish += "EchoArea " + tag + " /msg/" + tag + "\n";
      sqafix += "EchoArea " + tag + " " + std::string(1, group) + " \"Echo " + tag + "\"\n";
    }
  }
  box.WriteFile("KORVELIN.CFG", Config(shape));
  box.WriteFile("squish.cfg", squish);
  box.WriteFile("sqafix.cfg", sqafix);
  std::filesystem::create_directories(box.Sub("ctl"));
}

// Every file of dir by name (the lock file too).
std::map<std::string, std::string> FilesOf(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    files[entry.path().filename().string()] = ReadFileAt(entry.path().string());
  }
  return files;
}

ProgramRun Korvelix(const TempDir& box, std::vector<std::string> options) {
  options.push_back(box.path());
  return RunProgram(kExe, options, box.path());
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) text.replace(at, from.size(), to);
  return text;
}

// The diff split into its files, by the name on its "---" line (the "+++"
// line's for a new file).
std::map<std::string, std::string> DiffsByFile(const std::string& diff) {
  std::map<std::string, std::string> files;
  std::string current;
  std::size_t from = 0;
  while (from < diff.size()) {
    const std::size_t end = diff.find('\n', from);
    const std::string line = diff.substr(from, end - from + 1);
    const std::size_t next = end + 1;
    if (line.rfind("--- ", 0) == 0 && diff.compare(next, 4, "+++ ") == 0) {
      const std::size_t plus_end = diff.find('\n', next);
      std::string name = line.substr(4, line.size() - 5);
      if (name == "/dev/null") name = diff.substr(next + 4, plus_end - next - 4);
      current = name;
    }
    files[current] += line;
    from = next;
  }
  return files;
}

TEST(LinuxChanges, DiffShowsWhatTheRunThenWritesAsDiffUAndWritesNothing) {
  TempDir box;
  MailboxSpec shape;
  shape.groups = {{'A', Tags('A', 20)}, {'B', Tags('B', 20)}, {'C', Tags('C', 2)}};
  WriteMailbox(box, shape);
  ASSERT_EQ(Korvelix(box, {"-q"}).exit_status, 0);
  // A changed, B unchanged, C taken out of KORVELIN.CFG (its areas go to
  // NOGROUP.LOG, its file goes), D new.
  shape.groups[0].second.push_back("A.NEW");
  shape.groups[0].second.erase(shape.groups[0].second.begin() + 3);
  MailboxSpec next = shape;
  next.groups.erase(next.groups.begin() + 2);
  next.groups.push_back({'D', Tags('D', 3)});
  WriteMailbox(box, next);
  // The SqaFix configuration keeps C's areas, which no group takes now.
  std::string sqafix = box.ReadFile("sqafix.cfg");
  for (const std::string& tag : shape.groups[2].second) sqafix += "EchoArea " + tag + " C \"Echo " + tag + "\"\n";
  box.WriteFile("sqafix.cfg", sqafix);

  const std::map<std::string, std::string> before = FilesOf(box.Sub("ctl"));
  TempDir copies;
  for (const auto& [name, bytes] : before) copies.WriteFile("before/" + name, bytes);

  const ProgramRun diff = Korvelix(box, {"--diff", "--color=never"});
  EXPECT_EQ(diff.exit_status, 0) << diff.diagnostics;
  EXPECT_EQ(FilesOf(box.Sub("ctl")), before) << "--diff wrote";
  EXPECT_EQ(diff.diagnostics,
            "korvelix: gegen den letzten Lauf: 4 neu, 3 entfernt, 0 verschoben, 0 geaendert; nichts geschrieben\n");

  const ProgramRun run = Korvelix(box, {});
  ASSERT_EQ(run.exit_status, 0) << run.diagnostics;
  const std::map<std::string, std::string> after = FilesOf(box.Sub("ctl"));
  EXPECT_EQ(after.count("C.CTL"), 0u) << "the group file no group writes stays";
  EXPECT_EQ(after.count("D.CTL"), 1u);
  for (const auto& [name, bytes] : after) copies.WriteFile("after/" + name, bytes);

  const std::map<std::string, std::string> shown = DiffsByFile(diff.output);
  std::map<std::string, bool> names;
  for (const auto& [name, bytes] : before) names[name] = true;
  for (const auto& [name, bytes] : after) names[name] = true;
  int compared = 0;
  for (const auto& [name, unused] : names) {
    const std::string old_path = before.count(name) ? copies.Sub("before/" + name) : "/dev/null";
    const std::string new_path = after.count(name) ? copies.Sub("after/" + name) : "/dev/null";
    const std::string expected = SystemDiff(old_path, new_path, box.Sub("ctl/" + name));
    const auto found = shown.find(box.Sub("ctl/" + name));
    EXPECT_EQ(found == shown.end() ? "" : found->second, expected) << name;
    compared += expected.empty() ? 0 : 1;
  }
  // A.CTL, C.CTL, D.CTL, NOGROUP.LOG and ECHOAREA.CTL differ; B.CTL and the lock do not.
  EXPECT_EQ(compared, 5);
  std::string files_shown;
  for (const auto& [name, text] : shown) files_shown += " " + name;
  EXPECT_EQ(shown.size(), 5u) << files_shown;
}

TEST(LinuxChanges, DiffEndsWithTheChecksStatusAndColoursAsGit) {
  TempDir box;
  MailboxSpec shape = ThreeHundred();
  shape.unknown = {"A.AREA3"};  // a warning: PATH stays empty
  WriteMailbox(box, shape);
  const ProgramRun warned = Korvelix(box, {"--diff", "--color=always"});
  EXPECT_EQ(warned.exit_status, 3);
  EXPECT_EQ(warned.output.rfind("\x1b[1m--- /dev/null\x1b[m\n\x1b[1m+++ " + box.Sub("ctl/"), 0), 0u)
      << warned.output.substr(0, 200);
  const std::map<std::string, std::string> lock_only = {{"KORVELIX.LCK", ""}};
  EXPECT_EQ(FilesOf(box.Sub("ctl")), lock_only) << "--diff wrote";
  box.WriteFile("KORVELIN.CFG", Replaced(Config(shape), "SQUISHCFG squish.cfg", "SQUISHCFG missing.cfg"));
  const ProgramRun failed = Korvelix(box, {"--diff"});
  EXPECT_EQ(failed.exit_status, 1) << failed.diagnostics;
  EXPECT_EQ(failed.output, "");
}

struct GuardCase {
  const char* what;
  void (*edit)(const TempDir& box);
  const char* finding;  // the part of the refusal that names its reason
};

void CommentOutEveryArea(const TempDir& box) {
  box.WriteFile("sqafix.cfg", Replaced(box.ReadFile("sqafix.cfg"), "EchoArea ", ";EchoArea "));
}

void NameTheCompressedBackup(const TempDir& box) {
  ASSERT_EQ(std::system(("gzip -c '" + box.Sub("sqafix.cfg") + "' > '" + box.Sub("sqafix.cfg.gz") + "'").c_str()), 0);
  box.WriteFile("KORVELIN.CFG", Replaced(box.ReadFile("KORVELIN.CFG"), "SQAFIXCFG sqafix.cfg", "SQAFIXCFG sqafix.cfg.gz"));
}

// A switch from include to merge mode, which deletes the group files.
void SwitchToMergeMode(const TempDir& box) {
  box.WriteFile("KORVELIN.CFG", Replaced(box.ReadFile("KORVELIN.CFG"), "USEINCLUDE ja", "USEINCLUDE nein"));
}

// Group B's letter changed to one no area has: its 50 areas go to NOGROUP.LOG.
void RetireAGroupLetter(const TempDir& box) {
  box.WriteFile("KORVELIN.CFG", Replaced(box.ReadFile("KORVELIN.CFG"), "GROUPLETTER B", "GROUPLETTER Z"));
}

TEST(LinuxChanges, TheGuardRefusesEveryWayOfWipingOutTheAreasUnlessForced) {
  const GuardCase cases[] = {
      {"every EchoArea line commented out", CommentOutEveryArea, "ECHOAREA.CTL bliebe ohne Area, 300 Areas fielen weg: A.AREA0 (A.CTL)"},
      {"SQAFIXCFG naming the compressed backup", NameTheCompressedBackup, "ECHOAREA.CTL bliebe ohne Area"},
      {"a switch to merge mode", SwitchToMergeMode, "USEINCLUDE waehlt das Zusammenfuehren: 6 Gruppendateien"},
      {"a group's letter that no area has", RetireAGroupLetter,
       "50 Areas von 300 fielen aus ECHOAREA.CTL, mehr als die Grenze von 15"},
  };
  for (const GuardCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir box;
    WriteMailbox(box, ThreeHundred());
    ASSERT_EQ(Korvelix(box, {"-q"}).exit_status, 0);
    const std::map<std::string, std::string> before = FilesOf(box.Sub("ctl"));
    c.edit(box);
    const ProgramRun refused = Korvelix(box, {"-q"});
    EXPECT_EQ(refused.exit_status, 1);
    const std::string finding = box.Sub("ctl/ECHOAREA.CTL") + ": Fehler: Lauf abgelehnt: ";
    EXPECT_NE(refused.diagnostics.find(finding), std::string::npos) << refused.diagnostics;
    EXPECT_NE(refused.diagnostics.find(c.finding), std::string::npos) << refused.diagnostics;
    EXPECT_EQ(FilesOf(box.Sub("ctl")), before) << "the refused run touched a file";
    const ProgramRun forced = Korvelix(box, {"-q", "--force"});
    EXPECT_EQ(forced.exit_status, 0) << forced.diagnostics;
    EXPECT_NE(FilesOf(box.Sub("ctl")), before) << "--force replaced nothing";
  }
}

TEST(LinuxChanges, TheDailyChangePassesAndTheSummaryCountsIt) {
  TempDir box;
  MailboxSpec shape = ThreeHundred();
  WriteMailbox(box, shape);
  ASSERT_EQ(Korvelix(box, {"-q"}).exit_status, 0);
  shape.groups[0].second.push_back("A.NEW");
  shape.groups[2].second.push_back("C.NEW");
  shape.groups[5].second.push_back("F.NEW");
  shape.groups[4].second.erase(shape.groups[4].second.begin() + 17);
  WriteMailbox(box, shape);
  const ProgramRun run = Korvelix(box, {});
  EXPECT_EQ(run.exit_status, 0) << run.diagnostics;
  EXPECT_NE(run.diagnostics.find("; gegen den letzten Lauf: 3 neu, 1 entfernt, 0 verschoben, 0 geaendert\n"),
            std::string::npos)
      << run.diagnostics;
  // --max-remove at its boundary: the same run again removes nothing; one
  // area more removed than the limit is refused.
  shape.groups[4].second.erase(shape.groups[4].second.begin(), shape.groups[4].second.begin() + 3);
  WriteMailbox(box, shape);
  EXPECT_EQ(Korvelix(box, {"-q", "--max-remove=2"}).exit_status, 1);
  EXPECT_EQ(Korvelix(box, {"-q", "--max-remove=3"}).exit_status, 0);
}

TEST(LinuxChanges, StrictTakesEveryWarningForAnError) {
  TempDir box;
  MailboxSpec shape = ThreeHundred();
  shape.unknown = {"B.AREA7"};
  WriteMailbox(box, shape);
  const ProgramRun strict = Korvelix(box, {"-q", "--strict"});
  EXPECT_EQ(strict.exit_status, 1);
  EXPECT_NE(strict.diagnostics.find("korvelix: Fehler: --strict: jede Warnung zaehlt als Fehler; nichts geschrieben\n"),
            std::string::npos)
      << strict.diagnostics;
  // The warnings of the SqaFix configuration come in the run's own pass,
  // under the lock: the lock file is all the strict run leaves.
  const std::map<std::string, std::string> lock_only = {{"KORVELIX.LCK", ""}};
  EXPECT_EQ(FilesOf(box.Sub("ctl")), lock_only) << "the strict run wrote";
  EXPECT_EQ(Korvelix(box, {"--check", "--strict"}).exit_status, 1);
  EXPECT_EQ(Korvelix(box, {"--check"}).exit_status, 3);
  EXPECT_EQ(Korvelix(box, {"-q"}).exit_status, 0);
}

// What a replacement would change of a file: its inode, modification
// time, mode and owner.
struct Identity {
  ino_t inode = 0;
  std::int64_t mtime_ns = 0;
  mode_t mode = 0;
  uid_t owner = 0;
  gid_t group = 0;
  bool operator==(const Identity&) const = default;
};

Identity IdentityOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
  return {info.st_ino, static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
          info.st_mode, info.st_uid, info.st_gid};
}

// Every output of ctl (the lock file left out), each set back a day, so
// that a replacement within the second still shows.
std::map<std::string, Identity> Outputs(const std::string& ctl) {
  std::map<std::string, Identity> outputs;
  for (const auto& entry : std::filesystem::directory_iterator(ctl)) {
    const std::string name = entry.path().filename().string();
    if (name == "KORVELIX.LCK") continue;
    if (!entry.is_symlink()) {
      std::filesystem::last_write_time(entry.path(), std::filesystem::last_write_time(entry.path()) - std::chrono::hours(24));
    }
    outputs[name] = IdentityOf(entry.path().string());
  }
  return outputs;
}

// The names whose identity differs between before and after (a file
// that appears or goes among them).
std::vector<std::string> ReplacedAmong(const std::map<std::string, Identity>& before, const std::string& ctl) {
  std::vector<std::string> replaced;
  std::map<std::string, bool> names;
  for (const auto& [name, unused] : before) names[name] = true;
  for (const auto& entry : std::filesystem::directory_iterator(ctl)) names[entry.path().filename().string()] = true;
  for (const auto& [name, unused] : names) {
    if (name == "KORVELIX.LCK") continue;
    const auto was = before.find(name);
    const bool there = std::filesystem::exists(std::filesystem::symlink_status(ctl + "/" + name));
    if (was == before.end() || !there || !(IdentityOf(ctl + "/" + name) == was->second)) replaced.push_back(name);
  }
  return replaced;
}

TEST(LinuxChanges, ASecondRunThatChangesNothingReplacesNothing) {
  TempDir box;
  WriteMailbox(box, ThreeHundred());
  ASSERT_EQ(Korvelix(box, {"-q"}).exit_status, 0);
  // A mode and an owner of the sysop's own, which a new file would not get.
  ASSERT_EQ(chmod(box.Sub("ctl/B.CTL").c_str(), 0640), 0);
  ASSERT_EQ(chown(box.Sub("ctl/C.CTL").c_str(), 4321, 4321), 0);
  const std::map<std::string, Identity> before = Outputs(box.Sub("ctl"));
  ASSERT_EQ(before.size(), 8u);  // six group files, NOGROUP.LOG, ECHOAREA.CTL
  const ProgramRun run = Korvelix(box, {});
  EXPECT_EQ(run.exit_status, 0) << run.diagnostics;
  EXPECT_NE(run.diagnostics.find("; gegen den letzten Lauf: unveraendert\n"), std::string::npos) << run.diagnostics;
  EXPECT_EQ(ReplacedAmong(before, box.Sub("ctl")), std::vector<std::string>{});
  for (const auto& entry : std::filesystem::directory_iterator(box.Sub("ctl"))) {
    EXPECT_NE(entry.path().filename().string().rfind(".korvelix.", 0), 0u) << "left behind: " << entry.path();
  }
}

struct ReplaceCase {
  const char* what;
  const char* use_include;
  void (*edit)(const TempDir& box);
  std::vector<std::string> replaced;
};

void AddAnAreaToGroupB(const TempDir& box) {
  box.WriteFile("sqafix.cfg", box.ReadFile("sqafix.cfg") + "EchoArea B.NEW B \"Echo B.NEW\"\n");
  box.WriteFile("squish.cfg", box.ReadFile("squish.cfg") + "EchoArea B.NEW /msg/B.NEW\n");
}

void AddAnAreaOfNoGroup(const TempDir& box) {
  box.WriteFile("sqafix.cfg", box.ReadFile("sqafix.cfg") + "EchoArea Z.LOST Z \"Echo Z.LOST\"\n");
}

TEST(LinuxChanges, AChangeReplacesOnlyTheFilesWhoseBytesChange) {
  const ReplaceCase cases[] = {
      // ECHOAREA.CTL only names B.CTL by its path, which stays.
      {"an area added to group B, include mode", "ja", AddAnAreaToGroupB, {"B.CTL"}},
      // ECHOAREA.CTL holds the areas itself.
      {"an area added to group B, merge mode", "nein", AddAnAreaToGroupB, {"ECHOAREA.CTL"}},
      {"an area of no group", "ja", AddAnAreaOfNoGroup, {"NOGROUP.LOG"}},
  };
  for (const ReplaceCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir box;
    MailboxSpec shape = ThreeHundred();
    shape.use_include = c.use_include;
    WriteMailbox(box, shape);
    ASSERT_EQ(Korvelix(box, {"-q"}).exit_status, 0);
    c.edit(box);
    const std::map<std::string, Identity> before = Outputs(box.Sub("ctl"));
    const std::map<std::string, std::string> bytes_before = FilesOf(box.Sub("ctl"));
    const ProgramRun run = Korvelix(box, {"-q"});
    ASSERT_EQ(run.exit_status, 0) << run.diagnostics;
    EXPECT_EQ(ReplacedAmong(before, box.Sub("ctl")), c.replaced);
    // The replaced file took the mode and owner of the one it replaced.
    const Identity now = IdentityOf(box.Sub("ctl/" + c.replaced[0]));
    EXPECT_EQ(now.mode, before.at(c.replaced[0]).mode);
    EXPECT_EQ(now.owner, before.at(c.replaced[0]).owner);
    EXPECT_NE(FilesOf(box.Sub("ctl")).at(c.replaced[0]), bytes_before.at(c.replaced[0]));
  }
}

// ECHOCTLPATH may be shared: a link put in place of an output that does not
// change is neither followed (its target neither read for the comparison
// nor shown by --diff nor written) nor left: the run puts the file there.
TEST(LinuxChanges, ALinkInPlaceOfAnUnchangedOutputIsReplacedNotFollowed) {
  TempDir box;
  WriteMailbox(box, ThreeHundred());
  ASSERT_EQ(Korvelix(box, {"-q"}).exit_status, 0);
  const std::string b_ctl = box.ReadFile("ctl/B.CTL");
  TempDir elsewhere;
  // Followed, the link would read as B.CTL's bytes with a line more.
  const std::string target_bytes = b_ctl + "GEHEIM\n";
  elsewhere.WriteFile("target", target_bytes);
  ASSERT_EQ(std::remove(box.Sub("ctl/B.CTL").c_str()), 0);
  ASSERT_EQ(symlink(elsewhere.Sub("target").c_str(), box.Sub("ctl/B.CTL").c_str()), 0);
  const Identity target_before = Outputs(elsewhere.path()).at("target");

  const ProgramRun diff = Korvelix(box, {"--diff", "--color=never"});
  EXPECT_EQ(diff.exit_status, 0) << diff.diagnostics;
  EXPECT_EQ(diff.output.find("GEHEIM"), std::string::npos) << diff.output;
  EXPECT_EQ(DiffsByFile(diff.output).count(box.Sub("ctl/B.CTL")), 1u) << diff.output;
  EXPECT_NE(diff.output.find("--- /dev/null\n+++ " + box.Sub("ctl/B.CTL")), std::string::npos) << diff.output;

  const ProgramRun run = Korvelix(box, {"-q"});
  EXPECT_EQ(run.exit_status, 0) << run.diagnostics;
  EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(box.Sub("ctl/B.CTL"))));
  EXPECT_EQ(box.ReadFile("ctl/B.CTL"), b_ctl);
  EXPECT_EQ(elsewhere.ReadFile("target"), target_bytes);
  EXPECT_EQ(IdentityOf(elsewhere.Sub("target")), target_before);
}

}  // namespace
}  // namespace korvelin::testing
