// ECHOCTLPATH and the output modes: where the run's files go, which of them
// it writes, and how the area compiler will read the Include lines.
#include <initializer_list>
#include <string>
#include <string_view>

#include "areas/area_run.h"
#include "areas/area_run_paths.h"
#include "check/check_steps.h"
#include "textrt/run_error.h"
#include "textrt/channels.h"

namespace korvelin {

namespace {

// Where the last component of path begins: behind its last separator.
std::size_t LastComponent(std::string_view path) {
  const std::size_t separator = path.find_last_of("/\\");
  return separator == std::string_view::npos ? 0 : separator + 1;
}

// One file on the host: the same directory, and a last component equal but
// for the case of a-z, since names are found without regard to it and the
// run creates its files under upper-case names.
bool SameHostFile(std::string_view a, std::string_view b) {
  const std::size_t a_name = LastComponent(a), b_name = LastComponent(b);
  if (a.substr(0, a_name) != b.substr(0, b_name)) return false;
  return Equal(UCase(Text(a.substr(a_name))), UCase(Text(b.substr(b_name))));
}

// Reports a USEINCLUDE or USEMSGAREA value that is none of the words the
// keyword takes, with the mode it gives all the same.
void CheckModeWord(const CheckContext& check, SettingKeyword keyword, const Text& value,
                   std::initializer_list<const char*> words, const char* mode) {
  const int line = check.lines.setting[keyword];
  if (line == 0) return;
  for (const char* word : words) {
    if (Equal(value, word)) return;
  }
  std::string known;
  for (const char* word : words) known += known.empty() ? word : std::string(", ") + word;
  ReportCheckWarning(check.config_file, line,
                     std::string(SettingKeywordName(keyword)) + " " + Quoted(value.view()) + " ist keins der Woerter " +
                         known + ": es gilt " + mode);
}

}  // namespace

void CheckOutputSettings(CheckContext& check) {
  const Settings& settings = check.settings;
  const int line = check.lines.setting[kEchoCtlPathKeyword];
  if (Len(settings.EchoCtlPath) == 0) {
    ReportCheckError(check, check.config_file, line,
                     "ECHOCTLPATH fehlt oder ist leer: die Dateien gingen in das Wurzelverzeichnis",
                     kBadFileNameOrNumber);
  } else {
    try {
      for (const char* name : {kEchoAreaName, kNoGroupName}) {
        check.outputs.push_back({std::string(FileReference(InEchoCtlPath(settings, name)).view()), name});
      }
      check.outputs_known = true;
    } catch (const RunError& failure) {
      ReportCheckError(check, "ECHOCTLPATH " + std::string(settings.EchoCtlPath.view()), 0,
                       std::string(ErrorMeaning(failure.code())), failure.code());
    }
  }
  CheckModeWord(check, kUseIncludeKeyword, settings.UseInclude, {"YES", "JA", "NO", "NEIN"},
                IsIncludeMode(settings) ? "der Include-Modus"
                                        : "der Mischmodus (Gruppendateien in ECHOAREA.CTL, dann geloescht)");
  CheckModeWord(check, kUseMsgAreaKeyword, settings.UseMsgArea, {"TAG", "NUMBER"},
                NamesAreasByTag(settings) ? "der Bereichsname aus dem Tag" : "die Bereichsnummer als Name");
  if (check.outputs_known && IsIncludeMode(settings) &&
      check.outputs.front().reference.find_first_of(" \t") != std::string::npos) {
    ReportCheckWarning(check.config_file, line,
                       "Leerzeichen oder Tabulator in ECHOCTLPATH: der Bereichscompiler liest von jeder Include-Zeile "
                       "nur das erste Wort");
  }
}

bool ReportNamedOutput(CheckContext& check, SettingKeyword keyword, const Text& value) {
  if (!check.outputs_known) return false;
  std::string reference;
  try {
    reference = std::string(FileReference(value).view());
  } catch (const RunError& failure) {
    // A name that leads nowhere is what its read would report; it is not read.
    ReportCheckError(check, KeywordAndPath(keyword, value), 0, ErrorMeaning(failure.code()), failure.code());
    return true;
  }
  for (const RunOutput& output : check.outputs) {
    if (!SameHostFile(reference, output.reference)) continue;
    ReportCheckError(check, check.config_file, check.lines.setting[keyword],
                     std::string(SettingKeywordName(keyword)) + " nennt " + output.name +
                         ", eine Datei, die der Lauf selbst schreibt",
                     kFileAlreadyOpen);
    return true;
  }
  return false;
}

}  // namespace korvelin
