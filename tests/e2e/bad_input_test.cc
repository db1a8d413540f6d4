// Inputs that once broke the promise that every failure ends through the
// trap: host memory running out, a directory argument as long as a text, a
// configuration that names a device or a FIFO, a terminal of absurd size.
// Each ends with its code or draws its screen, in every build.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "host/ascii_case.h"
#include "support/expected_screens.h"
#include "support/files_test_env.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "support/worked_example.h"

namespace korvelin::testing {
namespace {

struct BuildEnds {
  Build build;
  bool lf;             // the Linux build: LF line ends
  int fatal_status;    // after the fatal message
  int failure_usage;   // after a usage screen that follows a failure
};

std::vector<BuildEnds> AllBuilds() {
  return {{{"DOS", KORVELIN_DOS_EXE}, false, 0, 0},
          {{"OS2", KORVELIN_OS2_EXE}, false, 0, 0},
          {{"Linux", KORVELIN_LINUX_EXE}, true, 1, 2}};
}

std::string InLineEnds(const BuildEnds& b, const std::string& crlf) { return b.lf ? WithLfLineEnds(crlf) : crlf; }

// A KORVELIN.CFG naming squish_cfg, a SqaFix configuration and CTL in box
// (or the host directory ctl).
void WriteMailbox(const TempDir& box, const std::string& squish_cfg, const std::string& ctl = "") {
  box.WriteFile("KORVELIN.CFG", "SQUISHCFG " + squish_cfg + "\r\nSQAFIXCFG " + DosPath(box.Sub("SQAFIX.CFG")) +
                                    "\r\nECHOCTLPATH " + DosPath(ctl.empty() ? box.Sub("CTL") : ctl) + "\r\n" +
                                    kWorkedExampleGroups);
  box.WriteFile("SQAFIX.CFG", kWorkedExampleSqaFix);
  if (ctl.empty()) box.MakeDir("CTL");
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

TEST(BadInput, HostMemoryRunningOutIsCode14ThroughTheTrap) {
  if (kAddressSanitizer) GTEST_SKIP() << "needs a real address-space limit, which AddressSanitizer's shadow memory rules out";
  TempDir box;
  std::string squish;
  // More tags and paths than the whole address space the run is given: no
  // way of holding the index can fit them.
  for (int i = 0; squish.size() < 48'000'000; ++i) {
    std::string n = std::to_string(i);
    squish += "EchoArea AREA." + n + "." + std::string(90, 'X') + " C:\\MAX\\MSG\\" + std::string(90, 'P') + n + " -$\r\n";
  }
  box.WriteFile("SQUISH.CFG", squish);
  WriteMailbox(box, DosPath(box.Sub("SQUISH.CFG")));
  for (const BuildEnds& b : AllBuilds()) {
    RunOptions limited;
    limited.address_space_kib = 40000;
    ProgramRun run = RunProgram(b.build.exe, {DosPath(box.path())}, box.path(), limited);
    EXPECT_EQ(run.output, InLineEnds(b, Fatal("14"))) << b.build.name;
    EXPECT_EQ(run.exit_status, b.fatal_status) << b.build.name;
  }
}

TEST(BadInput, ADirectoryArgumentAsLongAsATextShowsTheUsageScreen) {
  TempDir box;
  std::string argument = DosPath(box.Sub("missing"));
  while (argument.size() + 2 <= 32751) argument += "\\.";
  for (const BuildEnds& b : AllBuilds()) {
    ProgramRun run = RunProgram(b.build.exe, {argument}, box.path());
    const std::string shown = b.lf ? Slashed(argument) : AsciiUpperCased(argument);
    EXPECT_EQ(run.output, InLineEnds(b, PathNotFoundScreen(shown))) << b.build.name;
    EXPECT_EQ(run.exit_status, b.failure_usage) << b.build.name;
  }
}

// A device or a FIFO is no file to read: the open refuses it (54) rather
// than reading a source that never ends. Run under timeout, so that a
// hang fails the test instead of stopping it.
TEST(BadInput, AConfigurationNamingADeviceOrAFifoIsRefused) {
  TempDir box;
  ASSERT_EQ(mkfifo(box.Sub("FIFO").c_str(), 0600), 0);
  for (const std::string& source : {std::string("C:\\DEV\\ZERO"), DosPath(box.Sub("FIFO"))}) {
    WriteMailbox(box, source);
    for (const BuildEnds& b : AllBuilds()) {
      ProgramRun run = RunProgram("/usr/bin/timeout", {"20", b.build.exe, DosPath(box.path())}, box.path());
      EXPECT_EQ(run.output, InLineEnds(b, Fatal("54"))) << b.build.name << ", " << source;
      EXPECT_EQ(run.exit_status, b.fatal_status) << b.build.name << ", " << source;
    }
  }
}

// A pseudo-terminal of 65535 x 65535: the screen is capped at what a
// terminal can show, so the run draws its screens and ends as usual.
TEST(BadInput, AnAbsurdTerminalSizeIsCapped) {
  TempDir box;
  box.WriteFile("SQUISH.CFG", kWorkedExampleSquish);
  WriteMailbox(box, DosPath(box.Sub("SQUISH.CFG")));
  for (const BuildEnds& b : AllBuilds()) {
    int master = -1;
    winsize size{65535, 65535, 0, 0};
    pid_t child = forkpty(&master, nullptr, nullptr, &size);
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (chdir(box.path().c_str()) != 0) _exit(126);
      execl(b.build.exe, b.build.exe, DosPath(box.path()).c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    std::string screen = ReadAll(master);
    close(master);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << b.build.name;
    EXPECT_EQ(WEXITSTATUS(status), 0) << b.build.name;
    EXPECT_NE(screen.find("HALF.QUOTE"), std::string::npos) << b.build.name << ": the last progress screen";
    EXPECT_EQ(screen.find("\x1b[1001;"), std::string::npos) << b.build.name << ": nothing below row 1000";
  }
}

// A run in a pseudo-terminal of the given size, under an address-space limit
// (KiB, 0 for none). A key is pressed once the untrapped report waits for
// one; a run that has not ended after 30 seconds is killed.
struct TerminalRun {
  std::string screen;   // every byte the program sent to the terminal
  bool exited = false;  // ended by exit, not by a signal
  int exit_status = -1;
};

TerminalRun RunInTerminal(const char* exe, const std::string& dir, unsigned short rows, unsigned short columns,
                          std::size_t address_space_kib = 0) {
  TerminalRun run;
  int master = -1;
  winsize size{rows, columns, 0, 0};
  pid_t child = forkpty(&master, nullptr, nullptr, &size);
  if (child < 0) return run;
  if (child == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    if (address_space_kib != 0) {
      const rlim_t bytes = static_cast<rlim_t>(address_space_kib) * 1024;
      const rlimit limit{bytes, bytes};
      if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(126);
    }
    execl(exe, exe, DosPath(dir).c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (;;) {
    pollfd ready{master, POLLIN, 0};
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      break;
    }
    if (poll(&ready, 1, 200) <= 0) {
      // A key typed before the wait begins is discarded: pressed until the program ends.
      if (run.screen.find("Hit any key") != std::string::npos && write(master, "x", 1) != 1) break;
      continue;
    }
    char buffer[65536];
    const ssize_t got = read(master, buffer, sizeof buffer);
    if (got <= 0) break;  // EIO: the program's side has gone
    run.screen.append(buffer, static_cast<std::size_t>(got));
  }
  close(master);
  int status = 0;
  waitpid(child, &status, 0);
  run.exited = WIFEXITED(status);
  run.exit_status = run.exited ? WEXITSTATUS(status) : -1;
  return run;
}

// A worked-example mailbox whose last progress screen shows HALF.QUOTE's
// path, path_length letters Q (no other path begins with Q).
void WriteMailboxWithLongPath(const TempDir& box, std::size_t path_length) {
  const std::string path(path_length, 'Q');
  box.WriteFile("SQUISH.CFG", kWorkedExampleSquish + "EchoArea HALF.QUOTE " + path + "\r\n");
  WriteMailbox(box, DosPath(box.Sub("SQUISH.CFG")));
}

// The screen is cut to 1000 x 1000 cells, not fewer: a terminal of 999 rows
// and columns keeps them all, one of 1001 loses the last. The rows show in
// the window rows the first screen erases; the columns in whether a path
// still fits beside its 10-column label on the last progress screen.
TEST(BadInput, TheScreenIsCutToAThousandRowsAndColumns) {
  struct Case {
    unsigned short size;           // rows and columns of the terminal
    std::size_t path_length;
    bool path_beside_label;
    int last_window_row;           // the screen's rows less the bottom one
  };
  const Case cases[] = {
      {999, 989, true, 998},    // nothing cut: the 999th column holds the path's last character
      {1001, 990, true, 999},   // cut to 1000: the 1000th column is still there
      {1001, 991, false, 999},  // but not the 1001st: the path goes to the next row
  };
  for (const Case& c : cases) {
    TempDir box;
    WriteMailboxWithLongPath(box, c.path_length);
    for (const BuildEnds& b : AllBuilds()) {
      const std::string where = std::string(b.build.name) + ", " + std::to_string(c.size) + " cells, path of " +
                                std::to_string(c.path_length);
      TerminalRun run = RunInTerminal(b.build.exe, box.path(), c.size, c.size);
      ASSERT_TRUE(run.exited) << where;
      EXPECT_EQ(run.exit_status, 0) << where;
      const std::string last_row = "\x1b[" + std::to_string(c.last_window_row) + ";1H\x1b[2K";
      EXPECT_NE(run.screen.find(last_row), std::string::npos) << where;
      EXPECT_EQ(run.screen.find("\x1b[" + std::to_string(c.last_window_row + 1) + ";"), std::string::npos) << where;
      // The path's row is sent from its first cell that changed: beside the
      // label from column 11, on a row of its own from column 1.
      const std::string path_start = std::string(16, 'Q');
      EXPECT_EQ(run.screen.find(";11H" + path_start) != std::string::npos, c.path_beside_label) << where;
      EXPECT_EQ(run.screen.find(";1H" + path_start) != std::string::npos, !c.path_beside_label) << where;
    }
  }
}

// A terminal of 1000 x 1000 under address-space limits: the screen's model
// and what the terminal shows need some 8 MB. Too little memory for them ends
// with 14 in the untrapped report; enough draws the last progress screen; in
// between, either, or in the Linux build the check's own error 14 where the
// memory runs out while it reports (which pages the locale's data and the
// message catalogue take decides where). The process never aborts.
TEST(BadInput, AThousandByAThousandScreenUnderAnAddressSpaceLimitEndsWith14OrIsDrawn) {
  if (kAddressSanitizer) GTEST_SKIP() << "needs a real address-space limit, which AddressSanitizer's shadow memory rules out";
  TempDir box;
  box.WriteFile("SQUISH.CFG", kWorkedExampleSquish);
  WriteMailbox(box, DosPath(box.Sub("SQUISH.CFG")));
  enum class End { k14, kDrawn, kEither };
  struct Case {
    std::size_t address_space_kib;
    End end;
  };
  const Case cases[] = {{14000, End::k14},    {16000, End::kEither}, {18000, End::kEither},
                        {20000, End::kEither}, {22000, End::kEither}, {40000, End::kDrawn}};
  for (const Case& c : cases) {
    for (const BuildEnds& b : AllBuilds()) {
      const std::string where = std::string(b.build.name) + ", " + std::to_string(c.address_space_kib) + " KiB";
      TerminalRun run = RunInTerminal(b.build.exe, box.path(), 1000, 1000, c.address_space_kib);
      ASSERT_TRUE(run.exited) << where << ": ended by a signal";
      const bool drawn = run.exit_status == 0 && run.screen.find("HALF.QUOTE") != std::string::npos;
      // The untrapped report's status: 65535 reaches the shell as 255.
      const bool out_of_memory = run.exit_status == 255 && run.screen.find("Out of string space") != std::string::npos;
      const bool check_out_of_memory =
          b.lf && run.exit_status == 1 && run.screen.find(" (14)\r\n") != std::string::npos;
      EXPECT_TRUE(drawn || out_of_memory || (c.end == End::kEither && check_out_of_memory))
          << where << ": status " << run.exit_status;
      if (c.end == End::k14) {
        EXPECT_TRUE(out_of_memory) << where;
      } else if (c.end == End::kDrawn) {
        EXPECT_TRUE(drawn) << where;
      }
    }
  }
}

// 400,000 empty files in CTL: the directory is far past what the directory
// cache keeps, so it is looked up on the disk, and the run needs no more
// memory than it did before there was a cache. Under the address space that
// sufficed then, it writes what it writes without the files.
TEST(BadInput, ACtlDirectoryOfFourHundredThousandFilesUnderAnAddressSpaceLimit) {
  // On a tmpfs: a disk file system takes many seconds to make the files.
  SmallTmpfs ctl("size=16m,nr_inodes=420k");
  ASSERT_TRUE(ctl.mounted()) << ctl.error();
  TempDir box;
  box.WriteFile("SQUISH.CFG", kWorkedExampleSquish);
  WriteMailbox(box, DosPath(box.Sub("SQUISH.CFG")), ctl.path());
  // What each build writes without the files, to the screen and into CTL.
  std::vector<std::string> written;  // the host paths of the files the first run made
  auto contents = [&] {
    std::vector<std::string> files;
    for (const std::string& path : written) files.push_back(path + ": " + ReadFileAt(path));
    return files;
  };
  std::vector<ProgramRun> plain;
  std::vector<std::vector<std::string>> plain_ctl;
  for (const BuildEnds& b : AllBuilds()) {
    plain.push_back(RunProgram(b.build.exe, {DosPath(box.path())}, box.path()));
    if (written.empty()) {
      for (const auto& entry : std::filesystem::directory_iterator(ctl.path())) written.push_back(entry.path().string());
      std::sort(written.begin(), written.end());
    }
    plain_ctl.push_back(contents());
  }
  ASSERT_EQ(written.size(), 2u) << "ECHOAREA.CTL and NOGROUP.LOG, once the run is through";
  ASSERT_TRUE(MakeEmptyFiles(ctl.path(), "EMPTY", 400'000));
  std::size_t i = 0;
  for (const BuildEnds& b : AllBuilds()) {
    RunOptions limited;
    // AddressSanitizer's shadow memory rules a real limit out: there the run
    // still shows the lookups on the disk.
    limited.address_space_kib = kAddressSanitizer ? 0 : 20000;
    ProgramRun run = RunProgram(b.build.exe, {DosPath(box.path())}, box.path(), limited);
    EXPECT_EQ(run.exit_status, plain[i].exit_status) << b.build.name;
    EXPECT_EQ(run.output, plain[i].output) << b.build.name;
    EXPECT_EQ(contents(), plain_ctl[i]) << b.build.name;
    ++i;
  }
}

}  // namespace
}  // namespace korvelin::testing
