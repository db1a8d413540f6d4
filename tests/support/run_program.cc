#include "support/run_program.h"

#include "support/files_test_env.h"
#include "support/privileges.h"
#include "support/temp_dir.h"

#include <fcntl.h>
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
  if (pipe(out) != 0) throw std::runtime_error("pipe failed");
  // A file rather than a second pipe: a process that writes much to both
  // streams never waits for a reader of the other.
  std::FILE* errors = std::tmpfile();
  if (errors == nullptr) throw std::runtime_error("tmpfile failed");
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
    dup2(fileno(errors), STDERR_FILENO);
    if (chdir(cwd.c_str()) != 0) {
      std::fprintf(stderr, "cannot enter %s: %s\n", cwd.c_str(), std::strerror(errno));
      _exit(126);
    }
    if (options.address_space_kib != 0) {
      const rlim_t bytes = static_cast<rlim_t>(options.address_space_kib) * 1024;
      const rlimit limit{bytes, bytes};
      if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(126);
    }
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
  close(out[1]);
  ProgramRun run{ReadAll(out[0]), -1, ""};
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFEXITED(status)) run.exit_status = WEXITSTATUS(status);
  lseek(fileno(errors), 0, SEEK_SET);
  run.diagnostics = ReadAll(fileno(errors));
  std::fclose(errors);
  return run;
}

std::vector<Build> BothBuilds() { return {{"DOS", KORVELIN_DOS_EXE}, {"OS2", KORVELIN_OS2_EXE}}; }

}  // namespace korvelin::testing
