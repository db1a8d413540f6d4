#include "textrt/process/untrapped_report.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "host/host_file_system.h"
#include "platform/platform_rules.h"
#include "support/files_test_env.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "support/test_names.h"
#include "textrt/channels/channels.h"
#include "textrt/channels/channels_testing.h"
#include "textrt/process/process.h"
#include "textrt/text/run_error.h"

namespace korvelin {
namespace {

using ::korvelin::testing::DosPath;
using ::korvelin::testing::ReadAll;
using ::korvelin::testing::RedirectChildStreams;
using ::korvelin::testing::SmallTmpfs;
using ::korvelin::testing::TempDir;

constexpr char kDiskFullReport[] =
    "\r\nDisk full in line No line number in module KORVELIN at address 0000:0000\r\n";

TEST(UntrappedFailureReport, TheRunTimesLineForTheCode) {
  EXPECT_EQ(UntrappedFailureReport(kDiskFull), kDiskFullReport);
  EXPECT_EQ(UntrappedFailureReport(kDiskNotReady),
            "\r\nDisk not ready in line No line number in module KORVELIN at address 0000:0000\r\n");
  EXPECT_EQ(UntrappedFailureReport(1),
            "\r\nUnprintable error in line No line number in module KORVELIN at address 0000:0000\r\n");
}

// A run whose buffers meet a full disk at EndProgram: channel 2 writes to a
// small tmpfs that the child fills after its first 4096 bytes reached the
// disk; channels 1 and 3 write to the ordinary disk.
struct FullDiskRun {
  FullDiskRun() : disk("size=64k") {}

  // The child's part: the writes, the full disk, the end of the program.
  [[noreturn]] void Child(const PlatformRules& rules) {
    SetActiveRules(rules);
    ResetChannelsForTesting();
    SetActiveFileSystem(nullptr);
    OpenOutput(Text(DosPath(dir.Sub("before.txt"))), 1);
    OpenOutput(Text(DosPath(disk.path() + "/group.ctl")), 2);
    OpenOutput(Text(DosPath(dir.Sub("after.txt"))), 3);
    WriteLine(1, Text("before"));
    WriteText(2, Text(std::string(4096, 'g')));
    WriteLine(2, Text("lost"));
    WriteLine(3, Text("after"));
    if (!disk.Fill("FILLER")) _exit(120);
    EndProgram();
  }

  void CheckFiles() {
    EXPECT_EQ(dir.ReadFile("BEFORE.TXT"), "before\r\n");
    EXPECT_EQ(dir.ReadFile("AFTER.TXT"), "after\r\n");
    std::FILE* group = std::fopen((disk.path() + "/GROUP.CTL").c_str(), "rb");
    ASSERT_NE(group, nullptr);
    std::string bytes;
    int c;
    while ((c = std::fgetc(group)) != EOF) bytes += static_cast<char>(c);
    std::fclose(group);
    EXPECT_EQ(bytes, std::string(4096, 'g'));  // the text written before the failure stays
  }

  TempDir dir;
  SmallTmpfs disk;
};

int ExitStatusOf(pid_t child) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class UntrappedEndTest : public ::testing::TestWithParam<const PlatformRules*> {};

INSTANTIATE_TEST_SUITE_P(Builds, UntrappedEndTest, ::testing::Values(&DosRules(), &Os2Rules()), testing::NamedCase());

TEST_P(UntrappedEndTest, FullDiskAtEndProgramRedirected) {
  FullDiskRun run;
  ASSERT_TRUE(run.disk.mounted()) << run.disk.error();
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    RedirectChildStreams(out);
    run.Child(*GetParam());
  }
  close(out[1]);
  std::string output = ReadAll(out[0]);
  close(out[0]);
  // 65535 on OS/2: the host keeps its low 8 bits.
  EXPECT_EQ(ExitStatusOf(child), 255);
  EXPECT_EQ(output, kDiskFullReport);  // no key wait when redirected
  run.CheckFiles();
}

TEST_P(UntrappedEndTest, FullDiskAtEndProgramOnATerminalWaitsForOneKey) {
  FullDiskRun run;
  ASSERT_TRUE(run.disk.mounted()) << run.disk.error();
  int master = -1;
  int slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  struct termios mode;
  ASSERT_EQ(tcgetattr(slave, &mode), 0);
  mode.c_oflag &= static_cast<tcflag_t>(~OPOST);  // the bytes as written
  mode.c_lflag |= ICANON | ECHO;
  ASSERT_EQ(tcsetattr(slave, TCSANOW, &mode), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(master);
    setsid();
    dup2(slave, STDIN_FILENO);
    dup2(slave, STDOUT_FILENO);
    close(slave);
    run.Child(*GetParam());
  }

  // Read up to the prompt, wait until the terminal is in raw mode (the keys
  // typed before are discarded then), press one key.
  const std::string prompt = "\r\nHit any key to return to system";
  std::string output;
  char buffer[256];
  while (output.find(prompt) == std::string::npos) {
    struct pollfd ready = {master, POLLIN, 0};
    ASSERT_GT(poll(&ready, 1, 20000), 0) << "no prompt; output so far: " << output;
    ssize_t got = read(master, buffer, sizeof buffer);
    ASSERT_GT(got, 0);
    output.append(buffer, static_cast<std::size_t>(got));
  }
  struct termios during;
  for (;;) {
    ASSERT_EQ(tcgetattr(slave, &during), 0);
    if ((during.c_lflag & ICANON) == 0) break;
    struct pollfd none = {-1, 0, 0};
    poll(&none, 0, 10);
  }
  EXPECT_EQ(during.c_lflag & ECHO, 0u);
  ASSERT_EQ(write(master, "k", 1), 1);
  int status = ExitStatusOf(child);
  struct pollfd ready = {master, POLLIN, 0};
  while (poll(&ready, 1, 0) > 0) {
    ssize_t got = read(master, buffer, sizeof buffer);
    if (got <= 0) break;
    output.append(buffer, static_cast<std::size_t>(got));
  }

  EXPECT_EQ(status, 255);
  EXPECT_EQ(output, std::string(kDiskFullReport) + prompt + "\r\n");
  struct termios after;
  ASSERT_EQ(tcgetattr(slave, &after), 0);
  EXPECT_NE(after.c_lflag & ICANON, 0u);  // the terminal's mode is given back
  EXPECT_NE(after.c_lflag & ECHO, 0u);
  close(master);
  close(slave);
  run.CheckFiles();
}

}  // namespace
}  // namespace korvelin
