// The steps of the configuration check and what they share.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "areas/area_path_index.h"
#include "areas/sqafix_area_pass.h"
#include "config/read_configuration.h"
#include "config/settings.h"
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
// A value as a finding shows it: between double quotes.
std::string Quoted(std::string_view value);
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
// The SqaFix configuration's findings, from the lines the area pass hands
// on (PassSqaFixAreas): each area line's bytes, description, path and block
// values as the pass places it; once the pass is through (Finish), the area
// names given twice and the groups no area reaches.
class SqaFixAreaCheck final : public SqaFixLineObserver {
 public:
  // An area line by the area name its tag gives and by the tag itself, as
  // 64-bit hashes: two lines with the same name hash give one area. Held as
  // a flat list and sorted once at the end, since a map of a hundred
  // thousand tags costs more time and memory than the pass itself; two
  // different names share a hash in about one of 10^9 files of that size.
  struct AreaKey {
    std::uint64_t name_hash;
    std::uint32_t tag_hash;  // tells apart two tags of one name
    int line;
  };

  explicit SqaFixAreaCheck(CheckContext& check);
  void Line(int number, std::string_view line, bool area_line) override;
  void Area(int number, const EchoAreaEntry& area, const AreaPlacement& placement) override;
  void Finish();

 private:
  void CheckDescription(int line, const EchoAreaEntry& area) const;
  void CheckPath(int line, const EchoAreaEntry& area, const AreaPlacement& placement) const;
  void ReportAreaNamesTwice();
  void ReportGroupsWithoutAreas() const;

  CheckContext& check_;
  std::string where_;
  bool by_tag_;  // the areas are named by their tags (USEMSGAREA TAG)
  std::vector<AreaKey> keys_ = {};
};

}  // namespace korvelin
