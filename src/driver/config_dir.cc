/*
 * Forms the configuration directory from the command words and decides what follows from it.
 * ConfigDirOf hands FormConfigDir the callback for an empty tail, while ChooseDispatch and
 * UsageScreenEnd each judge a directory together with an error code. What differs between builds
 * is read from ActiveRules at the time of the call.
 */
#include "driver/config_dir.h"

#include "textrt/names/paths.h"
#include "textrt/process/process.h"
#include "textrt/text/run_error.h"
#include "textrt/text/translation.h"

namespace korvelin {

Text FormConfigDir(const Text& command_tail, const std::function<Text()>& current_dir) {
  Text dir = WithBuildSeparators(Len(command_tail) == 0 ? current_dir() : command_tail);
  Text trimmed = LTrim(RTrim(dir));
  if (EndsWithSeparator(trimmed)) return WithoutTrailingSeparator(trimmed);
  return dir;
}

Text ConfigDirOf(const std::vector<std::string>& words) {
  return FormConfigDir(CommandTailOf(words), [&words] {
    if (ActiveRules().process.empty_argument_names_no_directory && !words.empty()) return Text();
    return CurrentDir();
  });
}

const char* const kNoDirectoryText = Translatable("Leere Pfadangabe: kein Verzeichnis fuer KORVELIN.CFG");

namespace {

bool AsksForUsage(const Text& config_dir) {
  if (ActiveRules().process.usage_asked_only_by_lone_question_mark) return Equal(config_dir, "?");
  return InStr(config_dir, "?") > 0;
}

}  // namespace

Dispatch ChooseDispatch(const Text& config_dir, int code) {
  // Tested before the general check for a positive code: an empty directory leads to the usage
  // screen even with a code that would otherwise be fatal.
  if (Len(config_dir) == 0 || AsksForUsage(config_dir) || code == kPathNotFound || code == kFileNotFound) {
    return Dispatch::kUsageScreen;
  }
  if (code > 0) return Dispatch::kFatalMessage;
  return Dispatch::kRun;
}

ProgramEnd UsageScreenEnd(const Text& config_dir, int code) {
  return code == 0 && Len(config_dir) > 0 ? ProgramEnd::kUsageAsked : ProgramEnd::kUsageAfterFailure;
}

}  // namespace korvelin
