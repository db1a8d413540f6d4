// The steps of the configuration check and what they share.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "areas/area_path_index.h"
#include "config/read_configuration.h"
#include "config/settings.h"
#include "textrt/diagnostics.h"
#include "textrt/text.h"

namespace korvelin {

// A file the run writes, by the name it has on the host.
struct RunOutput {
  std::string reference;  // its host path (FileReference)
  std::string name;       // as the program names it: "ECHOAREA.CTL", "A.CTL"
};

struct CheckContext {
  Settings& settings;
  GroupTable& groups;
  AreaPathIndex& index;
  std::string config_file;  // KORVELIN.CFG as the program names it
  ConfigurationLines lines = {};
  // The run's outputs, known once ECHOCTLPATH names a directory there is.
  std::vector<RunOutput> outputs = {};
  bool outputs_known = false;
  int first_error = 0;
  // A reader ran out of memory: what it holds stays taken, so the check ends.
  bool out_of_memory = false;
};

// Reports an error, its code after the text, and keeps the first code.
void ReportCheckError(CheckContext& check, std::string_view where, int line, std::string_view text, int code);
void ReportCheckWarning(std::string_view where, int line, const std::string& text);
// Where a finding on a configured file stands: "SQAFIXCFG /fido/sqafix.cfg".
std::string KeywordAndPath(SettingKeyword keyword, const Text& value);
// Whether a letter holds one of a-z: it then matches no group text, which
// the run compares upper-cased.
bool HasLowerCase(std::string_view letter);

// ECHOCTLPATH, USEINCLUDE, USEMSGAREA and the Include lines they give.
void CheckOutputSettings(CheckContext& check);
// Every group: its letter and the fields its blocks take.
void CheckGroups(CheckContext& check);
// Whether configured (a SQUISHCFG or SQAFIXCFG value) names one of the run's
// outputs; reports the error (55) when it does, and the failure when the
// name cannot be located (then it is not read either).
bool ReportNamedOutput(CheckContext& check, SettingKeyword keyword, const Text& value);
// Reads the SqaFix configuration as the run will, and reports its areas'
// findings and the groups no area reaches.
void CheckSqaFixAreas(CheckContext& check);

}  // namespace korvelin
