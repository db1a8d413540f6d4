// The texts the options -h/--help and -V/--version print, in the program's
// German, for the builds whose command line takes options.
#pragma once

#include <string>

namespace korvelin {

// The help text: the usage line, what the program does, every option, the
// exit statuses and the manual page; each line with the build's line end.
std::string HelpText();
// "korvelix 1.0.0" (the package's version) and the program's version line.
std::string VersionText();

}  // namespace korvelin
