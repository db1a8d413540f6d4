// Options as Linux programs take them: short and long names, "--" ending
// the options, an unknown one refusing the command line. Help and version
// win over the rest, as in the GNU tools.
#include "driver/options.h"

#include <string_view>
#include <utility>

#include "platform/platform_rules.h"

namespace korvelin {

namespace {

// What the options asked for, before the action is chosen from it.
struct Asked {
  bool help = false;
  bool version = false;
  bool check = false;
  bool quiet = false;
};

struct Option {
  const char* short_name;  // nullptr where there is none
  const char* long_name;
  bool Asked::*flag;
};

constexpr Option kOptions[] = {
    {"-h", "--help", &Asked::help},
    {"-V", "--version", &Asked::version},
    {"-q", "--quiet", &Asked::quiet},
    {nullptr, "--check", &Asked::check},
};

const Option* FindOption(std::string_view word) {
  for (const Option& option : kOptions) {
    if (word == option.long_name || (option.short_name != nullptr && word == option.short_name)) return &option;
  }
  return nullptr;
}

// "-" alone is a name (a directory called "-"), as in most POSIX tools.
bool LooksLikeOption(std::string_view word) { return word.size() > 1 && word[0] == '-'; }

ProgramOptions Refused(std::string complaint) {
  ProgramOptions refused;
  refused.action = ProgramAction::kBadCommandLine;
  refused.complaint = std::move(complaint);
  return refused;
}

std::string HelpHint() { return std::string(" (Hilfe: ") + ActiveRules().diagnostics_program + " --help)"; }

}  // namespace

ProgramOptions ParseCommandLine(const std::vector<std::string>& arguments) {
  ProgramOptions options;
  if (!ActiveRules().command_line_options) {
    options.directory_words = arguments;
    return options;
  }
  Asked asked;
  bool options_ended = false;
  for (const std::string& word : arguments) {
    if (!options_ended && word == "--") {
      options_ended = true;
    } else if (!options_ended && LooksLikeOption(word)) {
      const Option* option = FindOption(word);
      if (option == nullptr) return Refused("Unbekannte Option " + word + HelpHint());
      asked.*option->flag = true;
    } else {
      options.directory_words.push_back(word);
    }
  }
  options.quiet = asked.quiet;
  if (asked.help) {
    options.action = ProgramAction::kHelp;
  } else if (asked.version) {
    options.action = ProgramAction::kVersion;
  } else if (options.directory_words.size() > 1) {
    std::string named;
    for (const std::string& word : options.directory_words) named += " " + word;
    return Refused("Nur ein Verzeichnis ist erlaubt, angegeben:" + named + HelpHint());
  } else if (asked.check) {
    options.action = ProgramAction::kCheck;
  }
  return options;
}

}  // namespace korvelin
