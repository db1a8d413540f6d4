// Command tail, current directory and the end of the process.
#include "textrt/process/process.h"

#include <string>
#include <vector>

#include "host/host_process.h"
#include "platform/platform_rules.h"
#include "textrt/channels/channels.h"
#include "textrt/names/file_names.h"
#include "textrt/process/untrapped_report.h"
#include "textrt/screen/console_diagnostics.h"
#include "textrt/screen/console_flush.h"
#include "textrt/screen/lost_console_output.h"
#include "textrt/text/run_error.h"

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
const std::vector<std::string>& CommandArguments() { return command_arguments; }

Text CommandTail() { return CommandTailOf(command_arguments); }

Text CommandTailOf(const std::vector<std::string>& words) {
  std::string tail;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) tail += ' ';
    tail += words[i];
  }
  std::size_t start = tail.find_first_not_of(' ');
  tail = start == std::string::npos ? std::string() : tail.substr(start);
  std::size_t cr = tail.find('\r');
  if (cr != std::string::npos) tail.resize(cr);
  Text result(tail);
  return ActiveRules().process.command_tail_upper_case ? UCase(result) : result;
}

// Drive C: is the host's root; the working directory below it is given with
// backslashes, upper-cased where the build's rules say so (DOS), or as the
// host's own path (Linux).
Text CurrentDir() {
  const std::string& cwd = CurrentDirectoryPath();
  const CurrentDirForm form = ActiveRules().process.current_dir_form;
  if (form == CurrentDirForm::kHostPath) return Text(cwd);
  std::string dos = "C:\\";
  for (std::size_t i = 1; i < cwd.size(); ++i) dos += cwd[i] == '/' ? '\\' : cwd[i];
  while (dos.size() > 3 && dos.back() == '\\') dos.pop_back();
  Text result(dos);
  return form == CurrentDirForm::kDosUpperCase ? UCase(result) : result;
}

void EndProgram(ProgramEnd end) {
  try {
    CloseAllChannels();
    // The last screen too may want memory the host no longer has.
    FlushConsole();
  } catch (const RunError& failure) {
    ReportUntrappedFailure(failure);
  }
  WriteHeldDiagnostics();
  // Only a finished run that wrote files has written every file it meant to
  // (--version ends as completed too, without a file).
  if (ConsoleOutputLost()) {
    ReportLostConsoleOutput(end == ProgramEnd::kCompleted && AnyFileOpenedForWriting());
    HostExit(ActiveRules().process.untrapped_exit_status);
  }
  HostExit(ActiveRules().process.exit_status[static_cast<int>(end)]);
}

}  // namespace korvelin
