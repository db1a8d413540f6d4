// Inputs that once broke the promise that every failure ends through the
// trap: host memory running out, a directory argument as long as a text, a
// configuration that names a device or a FIFO, a terminal of absurd size.
// Each ends with its code or draws its screen, in every build.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/expected_screens.h"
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

// A KORVELIN.CFG naming squish_cfg, a SqaFix configuration and CTL in box.
void WriteMailbox(const TempDir& box, const std::string& squish_cfg) {
  box.WriteFile("KORVELIN.CFG", "SQUISHCFG " + squish_cfg + "\r\nSQAFIXCFG " + DosPath(box.Sub("SQAFIX.CFG")) +
                                    "\r\nECHOCTLPATH " + DosPath(box.Sub("CTL")) + "\r\n" + kWorkedExampleGroups);
  box.WriteFile("SQAFIX.CFG", kWorkedExampleSqaFix);
  box.MakeDir("CTL");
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
    const std::string shown = b.lf ? Slashed(argument) : Upper(argument);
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

}  // namespace
}  // namespace korvelin::testing
