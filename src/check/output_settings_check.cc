// ECHOCTLPATH and the output modes: where the run's files go, which of them
// it writes, and how the area compiler will read the Include lines.
#include <initializer_list>
#include <string>
#include <string_view>

#include "areas/area_run.h"
#include "areas/area_run_paths.h"
#include "check/check_steps.h"
#include "textrt/channels/channels.h"
#include "textrt/names/file_identity.h"
#include "textrt/text/run_error.h"
#include "textrt/text/translation.h"

namespace korvelin {

namespace {

// Reports a USEINCLUDE or USEMSGAREA value that is none of the words the
// keyword takes, with the mode the run would take from it (pattern says it:
// {1} the keyword, {2} the value, {3} the words): an error, since
// the mode decides whether the group files are deleted.
void CheckModeWord(CheckContext& check, SettingKeyword keyword, const Text& value,
                   std::initializer_list<const char*> words, const char* pattern) {
  const int line = check.lines.setting[keyword];
  if (line == 0) return;
  for (const char* word : words) {
    // The reader stored these two values in upper case, so "ja" in the file arrives here as "JA"
    // and matches.
    if (Equal(value, word)) return;
  }
  // Joins the accepted words for {3}: the separator goes before each word but the first, so TAG
  // and NUMBER become "TAG, NUMBER".
  std::string known;
  for (const char* word : words) known += known.empty() ? word : std::string(", ") + word;
  ReportCheckError(check, check.config_file, line,
                   FillIn(pattern, {SettingKeywordName(keyword), Quoted(value.view()), known}), kIllegalFunctionCall);
}

// ECHOCTLPATH as a directory there is, that the process may write and
// search: otherwise the run fails on its first output.
bool CheckOutputDirectory(CheckContext& check) {
  const Text& directory = check.settings.EchoCtlPath;
  HostFileFacts facts;
  try {
    // Turning the value into a host path can itself raise a RunError; caught here, it becomes a
    // finding with its own code instead of ending the check.
    facts = ExamineHostPath(std::string(FileReference(directory).view()));
  } catch (const RunError& failure) {
    ReportSettingError(check, kEchoCtlPathKeyword, directory, ErrorMeaning(failure.code()), failure.code());
    return false;
  }
  // What the path is comes before what the process may do with it, so one bad directory yields one
  // finding, for the first test it fails.
  if (facts.kind == HostFileFacts::Kind::kMissing) {
    ReportSettingError(check, kEchoCtlPathKeyword, directory, ErrorMeaning(kPathNotFound), kPathNotFound);
  } else if (facts.kind != HostFileFacts::Kind::kDirectory) {
    ReportSettingError(check, kEchoCtlPathKeyword, directory, Translated("ist kein Verzeichnis"), kPathNotFound);
  } else if (!facts.may_write) {
    ReportSettingError(check, kEchoCtlPathKeyword, directory, Translated("keine Schreibberechtigung im Verzeichnis"),
                       kPathFileAccessError);
  } else if (!facts.may_search) {
    ReportSettingError(check, kEchoCtlPathKeyword, directory,
                       Translated("keine Berechtigung zum Durchsuchen des Verzeichnisses"), kPathFileAccessError);
  } else {
    return true;
  }
  return false;
}

}  // namespace

// Judges the output settings and, when the directory passes, fills check.outputs and sets
// outputs_known. CheckOutputsReplaceable and ReportNamedOutput do nothing until that flag is set,
// so this has to run before them.
void CheckOutputSettings(CheckContext& check) {
  const Settings& settings = check.settings;
  const int line = check.lines.setting[kEchoCtlPathKeyword];
  // An empty text covers both a missing keyword and one without a value; in the first case line is
  // 0.
  if (Len(settings.EchoCtlPath) == 0) {
    ReportCheckError(check, check.config_file, line,
                     Translated("ECHOCTLPATH fehlt oder ist leer: die Dateien gingen in das Wurzelverzeichnis"),
                     kBadFileNameOrNumber);
  } else if (CheckOutputDirectory(check)) {
    try {
      // The order counts: the test for blanks at the end of this function takes outputs.front().
      for (const char* name : {kEchoAreaName, kNoGroupName}) {
        check.outputs.push_back({std::string(FileReference(InEchoCtlPath(settings, name)).view()), name});
      }
      // Set only after both names are converted. If the second one fails, the list already holds
      // the first, but the flag keeps its readers away from the half-filled list.
      check.outputs_known = true;
    } catch (const RunError& failure) {
      ReportSettingError(check, kEchoCtlPathKeyword, settings.EchoCtlPath, ErrorMeaning(failure.code()),
                         failure.code());
    }
  }
  // IsIncludeMode picks the sentence before the word is checked; the sentence is used only if the
  // word turns out to be unknown.
  CheckModeWord(check, kUseIncludeKeyword, settings.UseInclude, {"YES", "JA", "NO", "NEIN"},
                IsIncludeMode(settings)
                    ? Translated("{1} {2} ist keins der Woerter {3}: es gaelte der Include-Modus")
                    : Translated("{1} {2} ist keins der Woerter {3}: es gaelte der Mischmodus (Gruppendateien in "
                                 "ECHOAREA.CTL, dann geloescht)"));
  CheckModeWord(check, kUseMsgAreaKeyword, settings.UseMsgArea, {"TAG", "NUMBER"},
                NamesAreasByTag(settings)
                    ? Translated("{1} {2} ist keins der Woerter {3}: es gaelte der Bereichsname aus dem Tag")
                    : Translated("{1} {2} ist keins der Woerter {3}: es gaelte die Bereichsnummer als Name"));
  // outputs_known has to be tested first, since front() needs a non-empty list. One entry is
  // enough, as both files lie in the same directory. With a directory "/my mail", the compiler
  // would take "/my" from an Include line.
  if (check.outputs_known && IsIncludeMode(settings) &&
      check.outputs.front().reference.find_first_of(" \t") != std::string::npos) {
    ReportCheckWarning(check.config_file, line,
                       Translated("Leerzeichen oder Tabulator in ECHOCTLPATH: der Bereichscompiler liest von "
                                  "jeder Include-Zeile nur das erste Wort"));
  }
}

// Looks at what already stands under each output name. A missing file is no finding:
// CheckOutputDirectory has already asked whether the directory may be written.
void CheckOutputsReplaceable(CheckContext& check) {
  if (!check.outputs_known) return;
  for (const RunOutput& output : check.outputs) {
    const HostFileFacts facts = ExamineHostPath(output.reference);
    const char* why = nullptr;
    if (facts.kind == HostFileFacts::Kind::kDirectory) {
      why = Translated("ist ein Verzeichnis: der Lauf kann es nicht durch seine Datei ersetzen");
    } else if (facts.kind == HostFileFacts::Kind::kRegular && !facts.may_write) {
      why = Translated("keine Schreibberechtigung: der Lauf kann die Datei nicht ersetzen");
    }
    if (why != nullptr) ReportCheckError(check, output.reference, 0, why, kPathFileAccessError);
  }
}

// Returns true once it has reported a finding against the value, either for an unusable name or
// for one of the run's own outputs; false means no clash was found or the outputs are unknown.
bool ReportNamedOutput(CheckContext& check, SettingKeyword keyword, const Text& value) {
  if (!check.outputs_known) return false;
  std::string reference;
  try {
    reference = std::string(FileReference(value).view());
  } catch (const RunError& failure) {
    // A name that leads nowhere is what its read would report; it is not read.
    ReportSettingError(check, keyword, value, ErrorMeaning(failure.code()), failure.code());
    return true;
  }
  const FileIdentity configured = IdentifyHostPath(reference);
  for (const RunOutput& output : check.outputs) {
    // Compares file identities, not path texts, because differently spelled paths can lead to one
    // file.
    if (!SameFile(configured, IdentifyHostPath(output.reference))) continue;
    ReportCheckError(check, check.config_file, check.lines.setting[keyword],
                     FillIn(Translated("{1} nennt {2}, eine Datei, die der Lauf selbst schreibt"),
                            {SettingKeywordName(keyword), output.name}),
                     kFileAlreadyOpen);
    return true;
  }
  return false;
}

}  // namespace korvelin
