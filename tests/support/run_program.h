// Runs a built executable as a process with standard output and standard
// error redirected to pipes and standard input from /dev/null, and gives
// back what it wrote to each.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace korvelin::testing {

// In a forked child: standard input from /dev/null, standard output to the
// write end of pipe_fds (both ends are closed afterwards).
void RedirectChildStreams(const int pipe_fds[2]);

// Every byte readable from fd up to its end (or EIO, once a pty's other side is gone).
std::string ReadAll(int fd);

struct ProgramRun {
  std::string output;       // every byte the process wrote to standard output
  int exit_status;          // the status it exited with, or -1 if it did not exit normally
  std::string diagnostics;  // every byte it wrote to standard error
};

// Starts exe with args in working directory cwd, with the locale variables
// (LANGUAGE, LC_ALL, LC_MESSAGES, LC_CTYPE, LANG) unset unless the run's
// environment sets them, so that no run takes its language or encoding from
// the environment the tests run in: korvelix speaks German unless a test asks
// for another language. With as_user_nobody the process runs as uid/gid
// 65534, so that permission refusals are real under root, from a copy of exe
// in a scratch directory of its own that this user can reach wherever exe
// lies (no message catalogue lies beside that copy); a process that is not
// root skips the running test instead. A start that fails says why in its
// diagnostics.
ProgramRun RunProgram(const std::string& exe, const std::vector<std::string>& args, const std::string& cwd,
                      bool as_user_nobody = false);

// How a process starts beyond its arguments.
struct RunOptions {
  bool as_user_nobody = false;
  // The address space it may take, in KiB; 0 for no limit of the test's own.
  std::size_t address_space_kib = 0;
  // Standard output to a pipe whose reader has already gone: output is empty.
  bool reader_gone = false;
  // Standard output to this file (a device such as /dev/full) rather than
  // the pipe: output is empty.
  std::string output_to;
  // Standard error to this file, created or truncated; empty: inherited.
  std::string error_to;
  // Variables set for the process, each "NAME=value", after the locale
  // variables are unset ("LANG=en_US.UTF-8").
  std::vector<std::string> environment;
};
ProgramRun RunProgram(const std::string& exe, const std::vector<std::string>& args, const std::string& cwd,
                      const RunOptions& options);

// Both builds, for tests that run each: {"DOS", KORVELIN_DOS_EXE}, {"OS2", KORVELIN_OS2_EXE}.
struct Build {
  const char* name;
  const char* exe;
};
std::vector<Build> BothBuilds();

}  // namespace korvelin::testing
