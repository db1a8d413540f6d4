#include "driver/config_dir.h"

#include "textrt/run_error.h"

namespace korvelin {

Text FormConfigDir(const Text& command_tail, const std::function<Text()>& current_dir) {
  Text dir = Len(command_tail) == 0 ? current_dir() : command_tail;
  Text trimmed = LTrim(RTrim(dir));
  if (Equal(Right(trimmed, 1), "\\")) return Left(trimmed, Len(trimmed) - 1);
  return dir;
}

Dispatch ChooseDispatch(const Text& config_dir, int code) {
  if (Len(config_dir) == 0 || InStr(config_dir, "?") > 0 || code == kPathNotFound || code == kFileNotFound) {
    return Dispatch::kUsageScreen;
  }
  if (code > 0) return Dispatch::kFatalMessage;
  return Dispatch::kRun;
}

}  // namespace korvelin
