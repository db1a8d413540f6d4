// Runs one command in a working directory with standard output to a file and
// prints "SECONDS KIB": the wall time from the fork to the reaped exit on the
// monotonic clock, and the command's peak resident set.
// Usage: timed_run DIR OUTPUT_FILE PROGRAM [ARGUMENT...]
// Exits 1 with a message when the command cannot run or ends with a status
// other than 0.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

double Seconds(const timespec& from, const timespec& to) {
  return static_cast<double>(to.tv_sec - from.tv_sec) + static_cast<double>(to.tv_nsec - from.tv_nsec) / 1e9;
}

// In the child: the working directory, standard output, then the program.
[[noreturn]] void StartCommand(const char* dir, const char* output_file, char** command) {
  int out = open(output_file, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out < 0 || dup2(out, STDOUT_FILENO) < 0 || chdir(dir) != 0) {
    std::fprintf(stderr, "timed_run: cannot prepare %s: %s\n", command[0], std::strerror(errno));
    _exit(127);
  }
  close(out);
  execv(command[0], command);
  std::fprintf(stderr, "timed_run: cannot run %s: %s\n", command[0], std::strerror(errno));
  _exit(127);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: timed_run DIR OUTPUT_FILE PROGRAM [ARGUMENT...]\n");
    return 2;
  }
  timespec start{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  pid_t child = fork();
  if (child < 0) {
    std::perror("timed_run: fork");
    return 1;
  }
  if (child == 0) StartCommand(argv[1], argv[2], argv + 3);

  int status = 0;
  rusage usage{};
  while (wait4(child, &status, 0, &usage) < 0) {
    if (errno != EINTR) {
      std::perror("timed_run: wait4");
      return 1;
    }
  }
  timespec end{};
  clock_gettime(CLOCK_MONOTONIC, &end);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "timed_run: %s ended with status %d\n", argv[3],
                 WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    return 1;
  }
  // ru_maxrss is in KiB on Linux.
  std::printf("%.3f %ld\n", Seconds(start, end), usage.ru_maxrss);
  return 0;
}
