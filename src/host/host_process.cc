// POSIX side of the process: working directory, signals, standard streams.
#include "host/host_process.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <vector>

#include "host/host_errno.h"
#include "host/output_transaction.h"

namespace korvelin {

namespace {

std::string ReadWorkingDirectory() {
  std::vector<char> buffer(4096);
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return std::string();
    buffer.resize(buffer.size() * 2);
  }
  return std::string(buffer.data());
}

// The program never changes its directory, so the host is asked once.
std::optional<std::string> working_directory;

}  // namespace

const std::string& HostWorkingDirectory() {
  if (!working_directory) working_directory = ReadWorkingDirectory();
  return *working_directory;
}

bool HostChangeDirectory(const std::string& path) {
  if (chdir(path.c_str()) != 0) return false;
  working_directory = ReadWorkingDirectory();
  return true;
}

void IgnoreInterrupts(bool interrupt_ends_run) {
  if (!interrupt_ends_run) std::signal(SIGINT, SIG_IGN);
  std::signal(SIGQUIT, SIG_IGN);
}

const char* HostSignalName(int signal) {
  switch (signal) {
    case SIGTERM:
      return "SIGTERM";
    case SIGHUP:
      return "SIGHUP";
    case SIGINT:
      return "SIGINT";
    default:
      return "?";
  }
}

void IgnoreBrokenPipes() { std::signal(SIGPIPE, SIG_IGN); }

bool StandardInputIsTerminal() { return isatty(STDIN_FILENO) == 1; }

bool StandardOutputIsTerminal() { return isatty(STDOUT_FILENO) == 1; }

namespace {

// The errno of the write that failed; 0 when every byte was written.
int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

}  // namespace

// A failed write means what it means to the file system (ClassifyErrno), but
// for a pipe whose reader is gone, which is no fault of a file.
OutputWrite WriteStandardOutput(std::string_view bytes) {
  const int error = WriteAll(STDOUT_FILENO, bytes);
  if (error == 0) return OutputWrite::kWritten;
  if (error == EPIPE) return OutputWrite::kReaderGone;
  return ClassifyErrno(error, false) == HostFault::kDiskFull ? OutputWrite::kDiskFull : OutputWrite::kFailed;
}

bool WriteStandardError(std::string_view bytes) { return WriteAll(STDERR_FILENO, bytes) == 0; }

// A run that ends without its commit leaves the files of the last run.
void HostExit(int status) {
  AbandonOutputTransaction();
  std::_Exit(status & 0xFF);
}

}  // namespace korvelin
