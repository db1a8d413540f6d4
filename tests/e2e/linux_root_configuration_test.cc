// A root run of korvelix and the permissions of KORVELIN.CFG: the file
// decides where root writes, so root refuses one that a user other than
// root and its owner may write, or whose directory such a user may write
// (a sticky directory excepted), before it reads a line or writes a file.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/files_test_env.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace korvelin::testing {
namespace {

const char* const kLinuxExe = KORVELIN_LINUX_EXE;

const char kConfig[] =
    "ECHOCTLPATH ctl\n"
    "SQUISHCFG squish.cfg\n"
    "SQAFIXCFG sqafix.cfg\n"
    "USEINCLUDE ja\n"
    "GROUPSTART\n"
    "GROUPLETTER A\n"
    "GROUPACS Normal\n"
    "GROUPSTYLE Squish Echo\n"
    "GROUPORIGIN 2:2476/100 Box\n"
    "GROUPMSGDIVISION g Normal . G\n";

// Where KORVELIN.CFG lies: in the mailbox itself, or as a symbolic link in
// the mailbox to a file in a directory of its own beside it.
enum class Place { kInMailbox, kLinkToElsewhere };

struct TrustCase {
  const char* what;
  mode_t file_mode;
  uid_t file_owner;
  // The mode of the directory holding the file (the mailbox, or the link's
  // target's directory).
  mode_t directory_mode;
  Place place;
  // The owner of that directory.
  uid_t directory_owner;
  // The finding's text after "Fehler: ", @DIR@ for the directory; empty when
  // the configuration is taken.
  std::string refusal;
};

// The refusals, after "Fehler: ": the file's, by its mode; the directory's
// (@DIR@ for its path, @OWNER@ for the name of uid 65534).
std::string FileRefusal(const char* mode) {
  return std::string("andere als root und der Eigentuemer duerfen die Datei schreiben (Eigentuemer root, Modus ") +
         mode + "): als root wird sie nicht gelesen (75)";
}
const std::string kDirectoryRefusal =
    "andere als root und der Eigentuemer duerfen das Verzeichnis \"@DIR@\" schreiben (Eigentuemer root, Modus "
    "0777), ohne Sticky-Bit: als root wird die Datei nicht gelesen (75)";

const TrustCase kCases[] = {
    {"root's own 0644 file", 0644, 0, 0755, Place::kInMailbox, 0, ""},
    {"a group-writable file", 0664, 0, 0755, Place::kInMailbox, 0, FileRefusal("0664")},
    {"a world-writable file", 0646, 0, 0755, Place::kInMailbox, 0, FileRefusal("0646")},
    {"a directory everyone may write", 0644, 0, 0777, Place::kInMailbox, 0, kDirectoryRefusal},
    {"a sticky directory everyone may write", 0644, 0, 01777, Place::kInMailbox, 0, ""},
    {"a file of another user, who alone may write it", 0644, 65534, 0755, Place::kInMailbox, 0, ""},
    {"a link to a file in a directory everyone may write", 0644, 0, 0777, Place::kLinkToElsewhere, 0, kDirectoryRefusal},
    {"a link to a group-writable file", 0664, 0, 0755, Place::kLinkToElsewhere, 0, FileRefusal("0664")},
    {"a link to a trusted file", 0644, 0, 0755, Place::kLinkToElsewhere, 0, ""},
    {"a directory of another user", 0644, 0, 0755, Place::kInMailbox, 65534,
     "das Verzeichnis \"@DIR@\" gehoert weder root noch dem Eigentuemer der Datei (Eigentuemer @OWNER@, Modus 0755): "
     "als root wird die Datei nicht gelesen (75)"},
    {"a sticky directory of another user", 0644, 0, 01777, Place::kInMailbox, 65534,
     "das Verzeichnis \"@DIR@\" gehoert weder root noch dem Eigentuemer der Datei (Eigentuemer @OWNER@, Modus 1777): "
     "als root wird die Datei nicht gelesen (75)"},
    {"the file's owner's directory", 0644, 65534, 0755, Place::kInMailbox, 65534, ""},
};

// The name a diagnostic gives the owner uid.
std::string OwnerName(uid_t uid) {
  const passwd* entry = getpwuid(uid);
  return entry != nullptr ? entry->pw_name : "uid " + std::to_string(uid);
}

// The mailbox: KORVELIN.CFG (or the link), the two configurations, ctl.
struct Mailbox {
  TempDir box;
  TempDir elsewhere;
  std::string config_dir;  // the directory holding the file itself
};

void Prepare(Mailbox& m, const TrustCase& c) {
  m.box.MakeDir("ctl");
  m.box.WriteFile("squish.cfg", "EchoArea T /msg/t\n");
  m.box.WriteFile("sqafix.cfg", "EchoArea T A \"D\"\n");
  const TempDir& holder = c.place == Place::kInMailbox ? m.box : m.elsewhere;
  const std::string file = holder.Sub(c.place == Place::kInMailbox ? "KORVELIN.CFG" : "real.cfg");
  m.config_dir = holder.path();
  holder.WriteFile(c.place == Place::kInMailbox ? "KORVELIN.CFG" : "real.cfg", kConfig);
  if (c.place == Place::kLinkToElsewhere) {
    ASSERT_EQ(symlink(file.c_str(), m.box.Sub("KORVELIN.CFG").c_str()), 0);
  }
  ASSERT_EQ(chmod(file.c_str(), c.file_mode), 0);
  ASSERT_EQ(chown(file.c_str(), c.file_owner, static_cast<gid_t>(-1)), 0);
  ASSERT_EQ(chmod(m.config_dir.c_str(), c.directory_mode), 0);
  ASSERT_EQ(chown(m.config_dir.c_str(), c.directory_owner, static_cast<gid_t>(-1)), 0);
}

TEST(LinuxRootConfiguration, RootRefusesAConfigurationOthersMayWriteBeforeItWritesAnything) {
  SkipUnlessRoot("judging KORVELIN.CFG as a root run does");
  for (const TrustCase& c : kCases) {
    Mailbox m;
    Prepare(m, c);
    const ProgramRun run = RunProgram(kLinuxExe, {"-q", m.box.path()}, m.box.path());
    if (c.refusal.empty()) {
      EXPECT_EQ(run.exit_status, 0) << c.what << "\n" << run.diagnostics;
      EXPECT_TRUE(m.box.Exists("ctl/A.CTL")) << c.what;
      continue;
    }
    std::string refusal = c.refusal;
    if (const std::size_t at = refusal.find("@DIR@"); at != std::string::npos) refusal.replace(at, 5, m.config_dir);
    if (const std::size_t at = refusal.find("@OWNER@"); at != std::string::npos) refusal.replace(at, 7, OwnerName(65534));
    EXPECT_EQ(run.diagnostics, m.box.Sub("KORVELIN.CFG") + ": Fehler: " + refusal + "\n") << c.what;
    EXPECT_EQ(run.exit_status, 1) << c.what;
    EXPECT_TRUE(std::filesystem::is_empty(m.box.Sub("ctl"))) << c.what << ": the refused run wrote";
    const ProgramRun check = RunProgram(kLinuxExe, {"--check", m.box.path()}, m.box.path());
    EXPECT_EQ(check.exit_status, 1) << c.what;
    EXPECT_NE(check.diagnostics.find(refusal), std::string::npos) << c.what << "\n" << check.diagnostics;
  }
}

// Run by another user, korvelix writes only where that user may: no file is
// refused for what others may write.
TEST(LinuxRootConfiguration, ARunByAnotherUserTakesEveryConfiguration) {
  SkipUnlessRoot(kDroppingPrivileges);
  for (const TrustCase& c : kCases) {
    Mailbox m;
    Prepare(m, c);
    OpenUpForEveryone(m.box.path(), true);
    OpenUpForEveryone(m.box.Sub("ctl"), true);
    ASSERT_EQ(chmod(m.config_dir.c_str(), c.directory_mode | 0555), 0);
    const ProgramRun check = RunProgram(kLinuxExe, {"--check", m.box.path()}, m.box.path(), true);
    EXPECT_EQ(check.exit_status, 0) << c.what << "\n" << check.diagnostics;
  }
}

}  // namespace
}  // namespace korvelin::testing
