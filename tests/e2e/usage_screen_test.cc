// The usage screen as both builds print it with standard output redirected.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "host/ascii_case.h"
#include "support/expected_screens.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace korvelin::testing {
namespace {

// The second argument counts as well: the fourth case has an ordinary directory first and its
// question mark in "?X". The last case puts blanks around a lone backslash. Each must print the
// plain screen with no line after it and exit with 0.
TEST(UsageScreen, QuestionMarkOrEmptyDirectoryShowsUsageWithoutCodeLine) {
  TempDir cwd;
  const std::vector<std::vector<std::string>> cases = {{"?"}, {"/?"}, {"\\"}, {"C:\\BBS", "?X"}, {"  \\  "}};
  for (const Build& build : BothBuilds()) {
    for (const auto& args : cases) {
      ProgramRun run = RunProgram(build.exe, args, cwd.path());
      EXPECT_EQ(run.output, kUsageScreen) << build.name << " " << args[0];
      EXPECT_EQ(run.exit_status, 0) << build.name << " " << args[0];
    }
  }
}

TEST(UsageScreen, MissingConfigurationAndMissingDirectoryAddTheirLines) {
  TempDir cwd;
  for (const Build& build : BothBuilds()) {
    // Nothing is put into cwd, so the directory exists but holds no KORVELIN.CFG.
    ProgramRun missing_file = RunProgram(build.exe, {DosPath(cwd.path())}, cwd.path());
    EXPECT_EQ(missing_file.output, kUsageScreen + kFileMissingLine)
        << build.name;
    EXPECT_EQ(missing_file.exit_status, 0);

    // "nowhere" is never created. The argument ends in a backslash, while the expected screen
    // names the directory without it and in upper case: "...\nowhere\" comes back as
    // "...\NOWHERE".
    std::string missing_dir = DosPath(cwd.Sub("nowhere")) + "\\";
    ProgramRun missing_path = RunProgram(build.exe, {missing_dir}, cwd.path());
    EXPECT_EQ(missing_path.output, PathNotFoundScreen(AsciiUpperCased(DosPath(cwd.Sub("nowhere"))))) << build.name;
    EXPECT_EQ(missing_path.exit_status, 0);
  }
}

// With no argument the outcome must match that of naming the working directory outright.
TEST(UsageScreen, NoArgumentReadsTheCurrentDirectory) {
  TempDir cwd;
  for (const Build& build : BothBuilds()) {
    ProgramRun run = RunProgram(build.exe, {}, cwd.path());
    EXPECT_EQ(run.output, kUsageScreen + kFileMissingLine) << build.name;
    EXPECT_EQ(run.exit_status, 0);
  }
}

// The exit status of exe when its standard output is a pipe that nobody reads
// any more, with SIGPIPE at its default as a shell leaves it.
int ExitStatusWritingToAClosedPipe(const std::string& exe, const std::string& arg) {
  int out[2];
  if (pipe(out) != 0) return -1;
  // Closed before the spawn so that the child inherits no read end; with one still open, its
  // writes would succeed into the pipe's buffer.
  close(out[0]);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_adddup2(&files, out[1], STDOUT_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t pipe_signal;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  // An ignored signal stays ignored across exec, so a test runner that ignores SIGPIPE would hide
  // the case. The set takes effect only through the flag on the next line.
  posix_spawnattr_setsigdefault(&attributes, &pipe_signal);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  std::vector<char*> argv = {const_cast<char*>(exe.c_str()), const_cast<char*>(arg.c_str()), nullptr};
  pid_t child = 0;
  int spawned = posix_spawn(&child, exe.c_str(), &files, &attributes, argv.data(), nullptr);
  posix_spawn_file_actions_destroy(&files);
  posix_spawnattr_destroy(&attributes);
  close(out[1]);
  if (spawned != 0) return -1;
  int status = 0;
  waitpid(child, &status, 0);
  // Death by a signal gives 128 plus its number, as in a shell: SIGPIPE, 13 on Linux, gives 141.
  // The -1 of a failed pipe or spawn cannot be mistaken for either result.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(UsageScreen, AReaderThatHasGoneDoesNotChangeTheExitStatus) {
  for (const Build& build : BothBuilds()) {
    EXPECT_EQ(ExitStatusWritingToAClosedPipe(build.exe, "?"), 0) << build.name;
  }
}

}  // namespace
}  // namespace korvelin::testing
