// Command tail, current directory and the end of the process.
#include "textrt/process.h"

#include <string>
#include <vector>

#include "host/host_process.h"
#include "platform/platform_rules.h"
#include "textrt/channels.h"
#include "textrt/console_flush.h"
#include "textrt/run_error.h"
#include "textrt/untrapped_report.h"

namespace korvelin {

namespace {
std::vector<std::string> command_arguments;
}  // namespace

void SetCommandArguments(int argc, const char* const* argv) {
  command_arguments.assign(argv, argv + argc);
}

// DOS hands a program its command tail as typed; POSIX hands over words. The
// words joined with single blanks are that tail for every command a user can
// type. The tail is never shortened: one longer than a text can hold raises 5.
Text CommandTail() {
  std::string tail;
  for (std::size_t i = 0; i < command_arguments.size(); ++i) {
    if (i > 0) tail += ' ';
    tail += command_arguments[i];
  }
  std::size_t start = tail.find_first_not_of(' ');
  tail = start == std::string::npos ? std::string() : tail.substr(start);
  std::size_t cr = tail.find('\r');
  if (cr != std::string::npos) tail.resize(cr);
  return UCase(Text(tail));
}

// Drive C: is the host's root; the working directory below it is given with
// backslashes, upper-cased where the build's rules say so (DOS).
Text CurrentDir() {
  std::string cwd = HostWorkingDirectory();
  if (cwd.empty() || cwd[0] != '/') Raise(kDeviceUnavailable);
  std::string dos = "C:\\";
  for (std::size_t i = 1; i < cwd.size(); ++i) dos += cwd[i] == '/' ? '\\' : cwd[i];
  while (dos.size() > 3 && dos.back() == '\\') dos.pop_back();
  Text result(dos);
  return ActiveRules().current_dir_upper_case ? UCase(result) : result;
}

void EndProgram() {
  try {
    CloseAllChannels();
  } catch (const RunError& failure) {
    ReportUntrappedFailure(failure.code());
  }
  FlushConsole();
  HostExit(0);
}

}  // namespace korvelin
