// Forming the configuration directory and the dispatch test of the trap.
#pragma once

#include <functional>

#include "textrt/text.h"

namespace korvelin {

// ConfigDir from the command tail: the current directory when the tail is
// empty; one trailing backslash removed when the trimmed text ends with one,
// otherwise the text untrimmed. current_dir is asked only for an empty tail.
Text FormConfigDir(const Text& command_tail, const std::function<Text()>& current_dir);

// What the dispatch test chooses for a ConfigDir and an error code.
enum class Dispatch { kUsageScreen, kFatalMessage, kRun };
Dispatch ChooseDispatch(const Text& config_dir, int code);

}  // namespace korvelin
