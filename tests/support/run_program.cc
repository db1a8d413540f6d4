/*
 * Runs a program in a forked child and collects its output through two pipes. The parent prepares
 * the executable and the pipes, forks, closes its write ends, reads both pipes to their ends and
 * only then waits. The child sets up streams, directory, memory limit and environment with the
 * rights it started with, gives up root last, and calls execv. A set-up step found to have failed
 * ends the child with 126, a failed drop with 125 and a failed execv with 127, which the caller
 * sees as exit_status.
 */
#include "support/run_program.h"

#include "support/files_test_env.h"
#include "support/privileges.h"
#include "support/temp_dir.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>

namespace korvelin::testing {

void RedirectChildStreams(const int pipe_fds[2]) {
  int null_in = open("/dev/null", O_RDONLY);
  dup2(null_in, STDIN_FILENO);
  dup2(pipe_fds[1], STDOUT_FILENO);
  close(null_in);
  // Leftover copies would outlive execv; a spare write end would keep the reader from seeing end
  // of file for as long as it stayed open.
  close(pipe_fds[0]);
  close(pipe_fds[1]);
}

std::string ReadAll(int fd) {
  std::string bytes;
  char buffer[4096];
  for (;;) {
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got > 0) {
      bytes.append(buffer, static_cast<std::size_t>(got));
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      return bytes;
    }
  }
}

namespace {

// Reads both pipes to their ends side by side, so that a child filling one
// of them never waits for a reader busy with the other.
void ReadBoth(int out_fd, std::string& out, int err_fd, std::string& err) {
  pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
  std::string* into[2] = {&out, &err};
  int open_fds = 2;
  while (open_fds > 0) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    for (int i = 0; i < 2; ++i) {
      // Any event leads to a read, POLLHUP included, so bytes still buffered after the child
      // closes its end are drained before read gives 0.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        into[i]->append(buffer, static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        // poll passes over negative descriptors, so the finished pipe no longer wakes the loop.
        fds[i].fd = -1;
        --open_fds;
      }
    }
  }
}

// In a forked child: fd opened on path with flags.
bool RedirectStream(int fd, const std::string& path, int flags) {
  int opened = open(path.c_str(), flags, 0644);
  if (opened < 0) return false;
  dup2(opened, fd);
  close(opened);
  return true;
}

}  // namespace

ProgramRun RunProgram(const std::string& exe, const std::vector<std::string>& args, const std::string& cwd,
                      bool as_user_nobody) {
  RunOptions options;
  options.as_user_nobody = as_user_nobody;
  return RunProgram(exe, args, cwd, options);
}

ProgramRun RunProgram(const std::string& exe, const std::vector<std::string>& args, const std::string& cwd,
                      const RunOptions& options) {
  const bool as_user_nobody = options.as_user_nobody;
  // The build tree may lie where nobody cannot enter (a home directory of
  // mode 700): nobody runs a copy from a directory open to everyone.
  std::unique_ptr<TempDir> exe_home;
  std::string start = exe;
  if (as_user_nobody) {
    SkipUnlessRoot(kDroppingPrivileges);
    exe_home = std::make_unique<TempDir>();
    start = exe_home->Sub(std::filesystem::path(exe).filename().string());
    std::filesystem::copy_file(exe, start);
    std::filesystem::permissions(start, std::filesystem::perms(0755));
    OpenUpForEveryone(exe_home->path(), false);
  }
  int out[2];
  int err[2];
  if (pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe failed");
  if (options.reader_gone) {
    // The reader goes before the process starts, so its first write finds
    // none; what is read below is then an empty output.
    close(out[0]);
    out[0] = open("/dev/null", O_RDONLY);
  }
  pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    RedirectChildStreams(out);
    dup2(err[1], STDERR_FILENO);
    close(err[0]);
    close(err[1]);
    // Opened before chdir, so a relative path counts from the tests' own directory; without
    // O_CREAT the output_to file has to exist already.
    if (!options.output_to.empty() && !RedirectStream(STDOUT_FILENO, options.output_to, O_WRONLY)) _exit(126);
    if (!options.error_to.empty() && !RedirectStream(STDERR_FILENO, options.error_to, O_WRONLY | O_CREAT | O_TRUNC)) {
      _exit(126);
    }
    if (chdir(cwd.c_str()) != 0) {
      std::fprintf(stderr, "cannot enter %s: %s\n", cwd.c_str(), std::strerror(errno));
      _exit(126);
    }
    if (options.address_space_kib != 0) {
      const rlim_t bytes = static_cast<rlim_t>(options.address_space_kib) * 1024;
      const rlimit limit{bytes, bytes};
      // The limit is kept across execv and so binds the program itself; 65536 KiB, for example,
      // gives 67108864 bytes.
      if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(126);
    }
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LC_CTYPE", "LANG"}) unsetenv(name);
    for (const std::string& variable : options.environment) {
      // The first "=" splits name from value: in "LANG=en_US.UTF-8" it is at 4, giving LANG and
      // en_US.UTF-8, and a later "=" would stay in the value.
      const std::size_t equals = variable.find('=');
      if (equals == std::string::npos ||
          setenv(variable.substr(0, equals).c_str(), variable.c_str() + equals + 1, 1) != 0) {
        _exit(126);
      }
    }
    // Last before execv, because the steps above may need rights that uid 65534 lacks, such as
    // entering cwd.
    if (as_user_nobody) DropToNobodyOrExit();
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(start.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(start.c_str(), argv.data());
    std::fprintf(stderr, "cannot start %s (uid %d): %s\n", start.c_str(), static_cast<int>(geteuid()),
                 std::strerror(errno));
    _exit(127);
  }
  // While the parent held a write end, ReadBoth would never reach end of file.
  close(out[1]);
  close(err[1]);
  ProgramRun run{"", -1, ""};
  ReadBoth(out[0], run.output, err[0], run.diagnostics);
  close(out[0]);
  close(err[0]);
  int status = 0;
  // Waited for after reading: a child blocked on a full pipe would not exit if the parent waited
  // first.
  waitpid(child, &status, 0);
  if (WIFEXITED(status)) run.exit_status = WEXITSTATUS(status);
  return run;
}

std::vector<Build> BothBuilds() { return {{"DOS", KORVELIN_DOS_EXE}, {"OS2", KORVELIN_OS2_EXE}}; }

}  // namespace korvelin::testing
