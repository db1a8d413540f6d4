// POSIX side of the terminal: the window size from the tty driver and the
// encoding from the locale variables, which is how a terminal program learns
// both without any terminal database.
#include "host/host_terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "host/ascii_case.h"

namespace korvelin {

namespace {
constexpr TerminalSize kDefaultSize{80, 25};  // the text mode of a DOS or OS/2 screen
}  // namespace

TerminalSize HostTerminalSize() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
    return kDefaultSize;
  }
  return TerminalSize{size.ws_col, size.ws_row};
}

bool HostLocaleIsUtf8() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') continue;
    const std::string lowered = AsciiLowerCased(value);
    return lowered.find("utf-8") != std::string::npos || lowered.find("utf8") != std::string::npos;
  }
  return false;
}

}  // namespace korvelin
