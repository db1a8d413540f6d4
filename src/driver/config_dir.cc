#include "driver/config_dir.h"

#include "textrt/paths.h"
#include "textrt/process.h"
#include "textrt/run_error.h"

namespace korvelin {

Text FormConfigDir(const Text& command_tail, const std::function<Text()>& current_dir) {
  Text dir = WithBuildSeparators(Len(command_tail) == 0 ? current_dir() : command_tail);
  Text trimmed = LTrim(RTrim(dir));
  if (EndsWithSeparator(trimmed)) return WithoutTrailingSeparator(trimmed);
  return dir;
}

Text ConfigDirOf(const std::vector<std::string>& words) {
  return FormConfigDir(CommandTailOf(words), [&words] {
    if (ActiveRules().empty_argument_names_no_directory && !words.empty()) return Text();
    return CurrentDir();
  });
}

const char kNoDirectoryText[] = "Leere Pfadangabe: kein Verzeichnis fuer KORVELIN.CFG";

Dispatch ChooseDispatch(const Text& config_dir, int code) {
  if (Len(config_dir) == 0 || InStr(config_dir, "?") > 0 || code == kPathNotFound || code == kFileNotFound) {
    return Dispatch::kUsageScreen;
  }
  if (code > 0) return Dispatch::kFatalMessage;
  return Dispatch::kRun;
}

ProgramEnd UsageScreenEnd(const Text& config_dir, int code) {
  return code == 0 && Len(config_dir) > 0 ? ProgramEnd::kUsageAsked : ProgramEnd::kUsageAfterFailure;
}

}  // namespace korvelin
