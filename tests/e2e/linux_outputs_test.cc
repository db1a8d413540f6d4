// The Linux build's outputs as a whole, end to end: a run replaces the last
// run's files whole or leaves them byte for byte (a failure, a full disk, a
// signal), one run at a time holds the output directory, and a replaced
// file keeps its permission bits.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/files_test_env.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace korvelin::testing {
namespace {

const char kExe[] = KORVELIN_LINUX_EXE;

using Files = std::map<std::string, std::string>;

void WriteHostFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Every regular file of dir by its name.
Files FilesIn(const std::string& dir) {
  Files files;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    files[entry.path().filename().string()] = ReadFileAt(entry.path().string());
  }
  return files;
}

// The names of dir's files that the run keeps as its temporaries.
std::vector<std::string> Temporaries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& [name, bytes] : FilesIn(dir)) {
    if (name.rfind(".korvelix.", 0) == 0) names.push_back(name);
  }
  return names;
}

// A mailbox in dir with groups A to D and areas areas, the area i in group
// "ABCD"[i % 4]; division names the configuration apart from another one,
// each group's division its own ("newA", "newB" ...), as the area compiler
// wants it for areas named by number.
// Its output directory is dir/CTL.
void WriteMailbox(const std::string& dir, int areas, const std::string& use_include, const std::string& division) {
  std::filesystem::create_directories(dir + "/CTL");
  std::string cfg = "SQUISHCFG " + dir + "/SQUISH.CFG\nSQAFIXCFG " + dir + "/SQAFIX.CFG\nECHOCTLPATH " + dir +
                    "/CTL\nUSEINCLUDE " + use_include + "\n";
  for (char group : std::string("ABCD")) {
    cfg += "GROUPSTART\nGROUPLETTER " + std::string(1, group) + "\nGROUPACS Normal\nGROUPSTYLE Squish Echo\n"
           "GROUPORIGIN 2:2476/100 Die Box\nGROUPMSGDIVISION " + division + group + " " + group + "\n";
  }
  std::string squish;
  std::string sqafix;
  for (int i = 0; i < areas; ++i) {
    const std::string tag = "AREA." + std::to_string(i);
    squish += "EchoArea " + tag + " /msg/area" + std::to_string(i) + "\n";
    sqafix += "EchoArea " + tag + " " + std::string(1, "ABCD"[i % 4]) + " \"Area number " + std::to_string(i) + "\"\n";
  }
  sqafix += "EchoArea LOST.AREA Z \"No group\"\n";
  WriteHostFile(dir + "/KORVELIN.CFG", cfg);
  WriteHostFile(dir + "/SQUISH.CFG", squish);
  WriteHostFile(dir + "/SQAFIX.CFG", sqafix);
}

// A run of the program in the background: its process and its standard
// output; standard error goes to a file.
struct Started {
  pid_t pid;
  int output;
};

// ignore_hangup: SIGHUP ignored as nohup leaves it, across the exec.
Started Start(const std::string& dir, const std::string& error_file, bool ignore_hangup = false) {
  int out[2];
  if (pipe(out) != 0) ADD_FAILURE() << "pipe failed";
  pid_t pid = fork();
  if (pid == 0) {
    RedirectChildStreams(out);
    int error = open(error_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(error, STDERR_FILENO);
    if (chdir(dir.c_str()) != 0) _exit(126);
    if (ignore_hangup) signal(SIGHUP, SIG_IGN);
    signal(SIGINT, SIG_DFL);  // as a terminal's foreground job has it
    execl(kExe, kExe, dir.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  return {pid, out[0]};
}

// Reads the started run's output until it holds marker; false at its end.
bool ReadUntil(const Started& run, std::string& output, const std::string& marker) {
  char buffer[4096];
  while (output.find(marker) == std::string::npos) {
    ssize_t got = read(run.output, buffer, sizeof buffer);
    if (got <= 0) return false;
    output.append(buffer, static_cast<std::size_t>(got));
  }
  return true;
}

// Reads the rest of its output and waits for it; the shell's view of its end
// (128 + the signal for a process a signal ended).
int Finish(const Started& run, std::string& output) {
  output += ReadAll(run.output);
  close(run.output);
  int status = 0;
  while (waitpid(run.pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string ScreenEnd(const std::string& output) { return output.substr(output.size() > 40 ? output.size() - 40 : 0); }

TEST(LinuxOutputs, ARunReplacesTheFilesWholeKeepingTheirModeAndRemovesOnlyItsOwnLeftovers) {
  TempDir box;
  const std::string ctl = box.Sub("CTL");
  const mode_t old_umask = umask(022);
  WriteMailbox(box.path(), 40, "ja", "old");
  ASSERT_EQ(RunProgram(kExe, {box.path()}, box.path()).exit_status, 0);
  const Files earlier = FilesIn(ctl);
  ASSERT_EQ(earlier.count("KORVELIX.LCK"), 1u);
  ASSERT_EQ(earlier.at("KORVELIX.LCK"), "");
  ASSERT_EQ(chmod((ctl + "/ECHOAREA.CTL").c_str(), 0640), 0);
  ASSERT_EQ(chmod((ctl + "/A.CTL").c_str(), 0600), 0);
  std::filesystem::remove(ctl + "/D.CTL");
  // What a killed run left, and files of the sysop's that look alike.
  box.WriteFile("CTL/.korvelix.A.CTL.99999", "cut");
  box.WriteFile("CTL/.korvelix.B.CTL.99999.old", "kept");
  box.WriteFile("CTL/.korvelixrc", "mine");
  box.WriteFile("CTL/korvelix.A.CTL.1", "mine too");

  WriteMailbox(box.path(), 40, "ja", "new");
  ProgramRun run = RunProgram(kExe, {box.path()}, box.path());
  umask(old_umask);
  ASSERT_EQ(run.exit_status, 0) << run.output;
  Files now = FilesIn(ctl);
  EXPECT_TRUE(Temporaries(ctl).empty()) << Temporaries(ctl)[0];
  EXPECT_EQ(now.at(".korvelixrc"), "mine");
  EXPECT_EQ(now.at("korvelix.A.CTL.1"), "mine too");
  EXPECT_NE(now.at("A.CTL"), earlier.at("A.CTL"));
  EXPECT_EQ(now.at("A.CTL").rfind("MsgDivisionBegin newA A\n", 0), 0u);
  struct ModeCase {
    const char* file;
    mode_t mode;
  };
  const ModeCase modes[] = {
      {"ECHOAREA.CTL", 0640},  // as the sysop made it
      {"A.CTL", 0600},
      {"B.CTL", 0644},  // as the earlier run created it
      {"D.CTL", 0644},  // new: 0666 less the umask
  };
  for (const ModeCase& c : modes) {
    struct stat info;
    ASSERT_EQ(stat((ctl + "/" + c.file).c_str(), &info), 0) << c.file;
    EXPECT_EQ(info.st_mode & 07777, c.mode) << c.file;
  }
}

// A run that fails after its first output leaves every file of the run
// before it byte for byte, in both modes, whatever the failure.
TEST(LinuxOutputs, AFailedRunLeavesTheEarlierFilesByteForByte) {
  struct FailureCase {
    const char* what;
    const char* use_include;
    void (*spoil)(const TempDir& box);
    int status;
    bool before_any_area;  // as in the other builds, the run ends before the first area
  };
  const FailureCase cases[] = {
      {"SQAFIXCFG names a missing file", "ja",
       [](const TempDir& box) { std::filesystem::remove(box.Sub("SQAFIX.CFG")); }, 2, true},
      {"SQAFIXCFG names a missing file, merge mode", "nein",
       [](const TempDir& box) { std::filesystem::remove(box.Sub("SQAFIX.CFG")); }, 2, true},
      {"an empty SQAFIX.CFG", "nein", [](const TempDir& box) { box.WriteFile("SQAFIX.CFG", ""); }, 1, true},
      // A directory where an output goes: refused (75) by the check before
      // the run, as the run could not replace it.
      {"a directory where a group file goes", "ja",
       [](const TempDir& box) {
         std::filesystem::remove(box.Sub("CTL/C.CTL"));
         box.MakeDir("CTL/C.CTL");
       },
       1, true},
      {"a directory where ECHOAREA.CTL goes", "nein",
       [](const TempDir& box) {
         std::filesystem::remove(box.Sub("CTL/ECHOAREA.CTL"));
         box.MakeDir("CTL/ECHOAREA.CTL");
       },
       1, true},
  };
  for (const FailureCase& c : cases) {
    TempDir box;
    WriteMailbox(box.path(), 400, "ja", "old");
    ASSERT_EQ(RunProgram(kExe, {box.path()}, box.path()).exit_status, 0) << c.what;
    WriteMailbox(box.path(), 300, c.use_include, "new");
    c.spoil(box);
    const Files earlier = FilesIn(box.Sub("CTL"));
    ProgramRun run = RunProgram(kExe, {box.path()}, box.path());
    EXPECT_EQ(run.exit_status, c.status) << c.what << ": " << ScreenEnd(run.output);
    EXPECT_EQ(run.output.find("TAG    AREA.0\n") == std::string::npos, c.before_any_area) << c.what;
    EXPECT_EQ(FilesIn(box.Sub("CTL")), earlier) << c.what;
  }
}

// The disk fills while the group files are written, or while merge mode
// writes ECHOAREA.CTL after every group file: 61, and the earlier files stay.
TEST(LinuxOutputs, AFullDiskLeavesTheEarlierFiles) {
  struct DiskCase {
    const char* what;
    int free_kib;
    const char* last_area_shown;  // the run got that far before the disk was full
  };
  const DiskCase cases[] = {
      {"in the group files", 16, nullptr},
      {"in ECHOAREA.CTL, every group file written", 160, "AREA.799"},
  };
  for (const DiskCase& c : cases) {
    SmallTmpfs disk("size=2m");
    ASSERT_TRUE(disk.mounted()) << disk.error();
    WriteMailbox(disk.path(), 40, "nein", "old");
    ASSERT_EQ(RunProgram(kExe, {disk.path()}, disk.path()).exit_status, 0) << c.what;
    WriteMailbox(disk.path(), 800, "nein", "new");
    const Files earlier = FilesIn(disk.path() + "/CTL");
    ASSERT_TRUE(disk.Fill("FILLER")) << disk.error();
    const std::string filler = disk.path() + "/FILLER";
    std::filesystem::resize_file(filler, std::filesystem::file_size(filler) - c.free_kib * 1024u);
    ProgramRun run = RunProgram(kExe, {disk.path()}, disk.path());
    EXPECT_EQ(run.exit_status, 1) << c.what;
    EXPECT_EQ(ScreenEnd(run.output).substr(ScreenEnd(run.output).size() - 5), " 61 \n") << c.what;
    if (c.last_area_shown != nullptr) {
      EXPECT_NE(run.output.find(std::string("TAG    ") + c.last_area_shown), std::string::npos) << c.what;
    }
    EXPECT_EQ(FilesIn(disk.path() + "/CTL"), earlier) << c.what;
  }
}

TEST(LinuxOutputs, ASignalToEndTheRunLeavesTheEarlierFiles) {
  for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
    TempDir box;
    WriteMailbox(box.path(), 40, "ja", "old");
    ASSERT_EQ(RunProgram(kExe, {box.path()}, box.path()).exit_status, 0);
    WriteMailbox(box.path(), 40000, "nein", "new");
    const Files earlier = FilesIn(box.Sub("CTL"));
    Started run = Start(box.path(), box.Sub("stderr"));
    std::string output;
    // Well into the area run: the group files are being written.
    ASSERT_TRUE(ReadUntil(run, output, "TAG    AREA.2000\n")) << signal;
    kill(run.pid, signal);
    EXPECT_EQ(Finish(run, output), 128 + signal) << signal;
    EXPECT_EQ(output.find("TAG    AREA.39999\n"), std::string::npos) << "the run ended before the signal";
    EXPECT_EQ(FilesIn(box.Sub("CTL")), earlier) << signal;
  }
}

// Under nohup a hangup is no end: the run goes on and replaces its files.
TEST(LinuxOutputs, AnIgnoredHangupDoesNotEndTheRun) {
  TempDir box;
  WriteMailbox(box.path(), 40000, "ja", "new");
  Started run = Start(box.path(), box.Sub("stderr"), /*ignore_hangup=*/true);
  std::string output;
  ASSERT_TRUE(ReadUntil(run, output, "TAG    AREA.2000\n"));
  kill(run.pid, SIGHUP);
  EXPECT_EQ(Finish(run, output), 0);
  EXPECT_NE(output.find("TAG    AREA.39999\n"), std::string::npos);
  EXPECT_TRUE(box.Exists("CTL/ECHOAREA.CTL"));
}

TEST(LinuxOutputs, OfTwoRunsStartedTogetherOneWritesAndTheOtherEndsAtOnce) {
  TempDir box;
  WriteMailbox(box.path(), 20000, "ja", "new");
  Started first = Start(box.path(), box.Sub("first.err"));
  Started second = Start(box.path(), box.Sub("second.err"));
  std::string first_output;
  std::string second_output;
  const int first_status = Finish(first, first_output);
  const int second_status = Finish(second, second_output);
  // The one held off ends with 75, EX_TEMPFAIL: try again later.
  ASSERT_EQ(first_status + second_status, 75) << "exit statuses " << first_status << " and " << second_status;
  const std::string held = first_status == 75 ? box.ReadFile("first.err") : box.ReadFile("second.err");
  const std::string done = first_status == 75 ? box.ReadFile("second.err") : box.ReadFile("first.err");
  // The run that gave up names the one that holds the lock.
  const pid_t holder = first_status == 75 ? second.pid : first.pid;
  EXPECT_EQ(held, box.Sub("CTL") + ": Fehler: ein anderer Lauf schreibt gerade in dieses Verzeichnis (Prozess " +
                      std::to_string(holder) + " haelt KORVELIX.LCK); nichts geschrieben\n");
  // The completed run says only its summary.
  EXPECT_EQ(done.rfind("korvelix: 20000 Areas in ", 0), 0u) << done;
  EXPECT_EQ(done.find("Fehler"), std::string::npos) << done;
  // The files are the completed run's: those a run alone gives.
  const Files together = FilesIn(box.Sub("CTL"));
  ASSERT_EQ(RunProgram(kExe, {box.path()}, box.path()).exit_status, 0);
  EXPECT_EQ(together, FilesIn(box.Sub("CTL")));
}

// A lock file that is no regular file ends the run before it writes,
// naming it and what it is; the file it may point to is not touched.
TEST(LinuxOutputs, ASymlinkedLockFileIsNamedAndNotFollowed) {
  TempDir box;
  WriteMailbox(box.path(), 40, "ja", "old");
  ASSERT_EQ(RunProgram(kExe, {box.path()}, box.path()).exit_status, 0);
  std::filesystem::remove(box.Sub("CTL/KORVELIX.LCK"));
  box.WriteFile("target", "not a lock\n");
  ASSERT_EQ(symlink(box.Sub("target").c_str(), box.Sub("CTL/KORVELIX.LCK").c_str()), 0);
  const Files earlier = FilesIn(box.Sub("CTL"));
  WriteMailbox(box.path(), 40, "ja", "new");
  Started run = Start(box.path(), box.Sub("stderr"));
  std::string output;
  EXPECT_EQ(Finish(run, output), 1);
  EXPECT_NE(box.ReadFile("stderr").find(box.Sub("CTL/KORVELIX.LCK") +
                                        ": Fehler: die Sperrdatei ist ein symbolischer Verweis: "),
            std::string::npos)
      << box.ReadFile("stderr");
  EXPECT_EQ(FilesIn(box.Sub("CTL")), earlier);
  EXPECT_EQ(box.ReadFile("target"), "not a lock\n");
}

// A group letter as long as a file name may be: the temporary's name does
// not grow with it. And where a stale file differs from the output's name
// only in case, the Include line names the file the run wrote.
TEST(LinuxOutputs, LongGroupNamesAndNamesThatDifferInCaseReachTheFileTheRunWrote) {
  TempDir box;
  const std::string letter(250, 'L');
  WriteMailbox(box.path(), 8, "ja", "new");
  std::string cfg = box.ReadFile("KORVELIN.CFG");
  cfg += "GROUPSTART\nGROUPLETTER " + letter + "\nGROUPACS Normal\nGROUPSTYLE Squish Echo\n"
         "GROUPORIGIN 2:2476/100 Die Box\nGROUPMSGDIVISION lang\n";
  box.WriteFile("KORVELIN.CFG", cfg);
  box.WriteFile("SQAFIX.CFG", box.ReadFile("SQAFIX.CFG") + "EchoArea AREA.1 " + letter + " \"Long\"\n");
  box.WriteFile("CTL/A.CTL", "earlier\n");
  box.WriteFile("CTL/A.ctl", "stale\n");
  ASSERT_EQ(RunProgram(kExe, {box.path()}, box.path()).exit_status, 0);
  ASSERT_TRUE(box.Exists("CTL/" + letter + ".CTL"));
  std::istringstream index(box.ReadFile("CTL/ECHOAREA.CTL"));
  int includes = 0;
  for (std::string line; std::getline(index, line);) {
    if (line.rfind("Include ", 0) != 0) continue;
    ++includes;
    const std::string named = ReadFileAt(line.substr(8));
    EXPECT_NE(named.find("MsgDivisionBegin"), std::string::npos) << line;
  }
  EXPECT_EQ(includes, 5);
  // One of the two got the new text, and it is the one an Include line names.
  const bool upper_written = box.ReadFile("CTL/A.CTL") != "earlier\n";
  EXPECT_NE(upper_written, box.ReadFile("CTL/A.ctl") != "stale\n");
  EXPECT_NE(box.ReadFile("CTL/ECHOAREA.CTL").find(box.Sub(upper_written ? "CTL/A.CTL\n" : "CTL/A.ctl\n")),
            std::string::npos);
}

}  // namespace
}  // namespace korvelin::testing
