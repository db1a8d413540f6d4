// Forming the configuration directory and the dispatch test of the trap.
#pragma once

#include <functional>

#include "platform/platform_rules.h"
#include "textrt/text.h"

namespace korvelin {

// ConfigDir from the command tail: the current directory when the tail is
// empty; one trailing backslash (in the Linux build "/" or "\", the root
// excepted) removed when the trimmed text ends with one, otherwise the text
// untrimmed. current_dir is asked only for an empty tail.
Text FormConfigDir(const Text& command_tail, const std::function<Text()>& current_dir);
// What an empty command tail stands for: CurrentDir, or, in the Linux build,
// nothing when an argument was given but was empty (its usage screen follows).
Text DirectoryOfEmptyTail();

// The options of the Linux build (--help, --version, --check [DIR]); every
// other tail, and every tail in the other builds, names a directory.
enum class CommandOption { kNone, kHelp, kVersion, kCheck };
CommandOption ChooseCommandOption(const Text& command_tail);
// The directory a --check tail names: what follows "--check " (empty for the
// current directory).
Text CheckedDirectory(const Text& command_tail);

// What the dispatch test chooses for a ConfigDir and an error code.
enum class Dispatch { kUsageScreen, kFatalMessage, kRun };
Dispatch ChooseDispatch(const Text& config_dir, int code);
// How a usage screen ends: asked for (a "?", code 0) or after a failure (a
// code, or no directory to read).
ProgramEnd UsageScreenEnd(const Text& config_dir, int code);

}  // namespace korvelin
