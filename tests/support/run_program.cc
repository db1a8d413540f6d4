#include "support/run_program.h"

#include "support/privileges.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <grp.h>

#include <cerrno>
#include <cstdlib>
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
  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe failed");
  pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    RedirectChildStreams(out);
    if (chdir(cwd.c_str()) != 0) _exit(126);
    if (as_user_nobody && !DropToNobody()) _exit(125);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(exe.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(exe.c_str(), argv.data());
    _exit(127);
  }
  close(out[1]);
  ProgramRun run{ReadAll(out[0]), -1};
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFEXITED(status)) run.exit_status = WEXITSTATUS(status);
  return run;
}

std::vector<Build> BothBuilds() { return {{"DOS", KORVELIN_DOS_EXE}, {"OS2", KORVELIN_OS2_EXE}}; }

}  // namespace korvelin::testing
