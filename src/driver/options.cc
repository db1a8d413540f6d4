// Options as Linux programs take them: short and long names, "--" ending
// the options, an unknown one refusing the command line. Help and version
// win over the rest, as in the GNU tools.
#include "driver/options.h"

#include <optional>
#include <string_view>
#include <utility>

#include "platform/platform_rules.h"
#include "textrt/text/translation.h"

namespace korvelin {

namespace {

// What the options asked for, before the action is chosen from it.
struct Asked {
  bool help = false;
  bool version = false;
  bool check = false;
  bool quiet = false;
  bool diff = false;
  bool force = false;
  bool strict = false;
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
    {nullptr, "--diff", &Asked::diff},
    {nullptr, "--force", &Asked::force},
    {nullptr, "--strict", &Asked::strict},
};

// The options that take a value, as --NAME=VALUE; each sets its field of
// the options from the value, or refuses it (false).
struct ValueOption {
  const char* long_name;
  bool (*take)(std::string_view value, ProgramOptions& options);
  // The refusal of a value it does not take: {1} the word, {2} the program.
  const char* refusal;
};

constexpr ValueOption kValueOptions[] = {
    {"--max-remove",
     [](std::string_view value, ProgramOptions& options) {
       const std::optional<RemovalLimit> limit = ParseRemovalLimit(value);
       if (limit) options.max_remove = *limit;
       return limit.has_value();
     },
     Translatable("--max-remove verlangt eine Zahl N oder N%, angegeben: {1} (Hilfe: {2} --help)")},
    {"--color",
     [](std::string_view value, ProgramOptions& options) {
       constexpr std::pair<std::string_view, ColourChoice> kChoices[] = {
           {"never", ColourChoice::kNever}, {"always", ColourChoice::kAlways}, {"auto", ColourChoice::kAuto}};
       for (const auto& [name, choice] : kChoices) {
         if (value == name) {
           options.colour = choice;
           return true;
         }
       }
       return false;
     },
     Translatable("--color verlangt never, always oder auto, angegeben: {1} (Hilfe: {2} --help)")},
};

// The value option word names, and its value; nullptr where it names none.
const ValueOption* FindValueOption(std::string_view word, std::string_view& value) {
  for (const ValueOption& option : kValueOptions) {
    const std::string_view name = option.long_name;
    if (word.substr(0, name.size()) != name) continue;
    if (word.size() == name.size()) {
      value = std::string_view();
      return &option;
    }
    if (word[name.size()] != '=') continue;
    value = word.substr(name.size() + 1);
    return &option;
  }
  return nullptr;
}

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

// A complaint about the command line: pattern, which ends with the hint to
// the help, with {1} the words complained of and {2} the program's name.
std::string Complaint(const char* pattern, std::string_view words = {}) {
  return FillIn(Translated(pattern), {words, ActiveRules().tool.diagnostics_program});
}

}  // namespace

ProgramOptions ParseCommandLine(const std::vector<std::string>& arguments) {
  ProgramOptions options;
  if (!ActiveRules().tool.command_line_options) {
    options.directory_words = arguments;
    return options;
  }
  Asked asked;
  bool options_ended = false;
  for (const std::string& word : arguments) {
    if (!options_ended && word == "--") {
      options_ended = true;
    } else if (!options_ended && LooksLikeOption(word)) {
      std::string_view value;
      if (const ValueOption* valued = FindValueOption(word, value)) {
        if (!valued->take(value, options)) {
          return Refused(Complaint(valued->refusal, word));
        }
        continue;
      }
      const Option* option = FindOption(word);
      if (option == nullptr) return Refused(Complaint(Translatable("Unbekannte Option {1} (Hilfe: {2} --help)"), word));
      asked.*option->flag = true;
    } else {
      options.directory_words.push_back(word);
    }
  }
  options.quiet = asked.quiet;
  options.diff = asked.diff;
  options.force = asked.force;
  options.strict = asked.strict;
  if (asked.help) {
    options.action = ProgramAction::kHelp;
  } else if (asked.version) {
    options.action = ProgramAction::kVersion;
  } else if (options.directory_words.size() > 1) {
    std::string named;
    for (const std::string& word : options.directory_words) named += " " + word;
    return Refused(
        Complaint(Translatable("Nur ein Verzeichnis ist erlaubt, angegeben:{1} (Hilfe: {2} --help)"), named));
  } else if (asked.check && asked.diff) {
    return Refused(Complaint(Translatable("--check und --diff schliessen einander aus (Hilfe: {2} --help)")));
  } else if (asked.check) {
    options.action = ProgramAction::kCheck;
  }
  return options;
}

}  // namespace korvelin
