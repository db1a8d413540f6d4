// Forming the configuration directory and the dispatch test of the trap.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/platform_rules.h"
#include "textrt/text/text.h"

namespace korvelin {

// ConfigDir from the command tail: the current directory when the tail is
// empty; one trailing backslash (in the Linux build "/" or "\", the root
// excepted) removed when the trimmed text ends with one, otherwise the text
// untrimmed. current_dir is asked only for an empty tail.
Text FormConfigDir(const Text& command_tail, const std::function<Text()>& current_dir);
// ConfigDir from the words the options left for it (ProgramOptions): their
// command tail formed as above; for no words the current directory, and, in
// the Linux build, nothing for an argument given but empty (its usage screen
// follows).
Text ConfigDirOf(const std::vector<std::string>& words);

// What the diagnostic of an empty ConfigDir says, in German; shown as
// Translated(kNoDirectoryText).
extern const char* const kNoDirectoryText;

// What the dispatch test chooses for a ConfigDir and an error code.
enum class Dispatch { kUsageScreen, kFatalMessage, kRun };
Dispatch ChooseDispatch(const Text& config_dir, int code);
// How a usage screen ends: asked for (a "?", code 0) or after a failure (a
// code, or no directory to read).
ProgramEnd UsageScreenEnd(const Text& config_dir, int code);

}  // namespace korvelin
