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
#include "textrt/findings/diagnostics.h"
#include "textrt/text/text.h"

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
  // The program's sink, handed to the readers; null where it has none.
  FindingSink* findings = nullptr;
  // The run's outputs, known once ECHOCTLPATH names a directory there is.
  std::vector<RunOutput> outputs = {};
  bool outputs_known = false;
  // Whether the Squish configuration was read to its end: only then is an
  // area's path checked against it; otherwise the areas are counted.
  bool index_read = false;
  int areas_unchecked = 0;
  // The Squish lines whose path the compiler would not read as written,
  // reported once a block is written for their tag.
  PathLinesByTag squish_path_lines = {};
  int first_error = 0;
  // A reader ran out of memory: what it holds stays taken, so the check ends.
  bool out_of_memory = false;
};

// Reports an error, its code after the text, and keeps the first code.
void ReportCheckError(CheckContext& check, std::string_view where, int line, std::string_view text, int code);
void ReportCheckWarning(std::string_view where, int line, const std::string& text, FindingTopic topic = {});
// Reports an error about the value a KORVELIN.CFG line gave a setting, on
// that line: "KORVELIN.CFG:3: Fehler: SQUISHCFG /fido/sq.cfg: TEXT (CODE)".
void ReportSettingError(CheckContext& check, SettingKeyword keyword, const Text& value, std::string_view text,
                        int code);
// How a finding names a configured file: "SQAFIXCFG /fido/sqafix.cfg".
std::string KeywordAndPath(SettingKeyword keyword, const Text& value);
// The group file's name as the findings show it: "A.CTL".
std::string GroupFileShownName(const Text& letter);
// The division's name, the first word of a GROUPMSGDIVISION value: the
// compiler names a division's areas "NAME.AREA".
std::string_view DivisionName(std::string_view division);

// ECHOCTLPATH (a directory the run may write and search), USEINCLUDE,
// USEMSGAREA and the Include lines they give.
void CheckOutputSettings(CheckContext& check);
// Every output that exists already can be replaced by the run: a file, not
// a directory, that the process may write.
void CheckOutputsReplaceable(CheckContext& check);
// Every group: its letter and the fields its blocks take.
void CheckGroups(CheckContext& check);
// Whether configured (a SQUISHCFG or SQAFIXCFG value) names one of the run's
// outputs, judged by the file the names reach (file_identity.h); reports the
// error (55) when it does, and the failure when the name cannot be located
// (then it is not read either).
bool ReportNamedOutput(CheckContext& check, SettingKeyword keyword, const Text& value);
// The SqaFix configuration's findings, from the lines the area pass hands
// on (PassSqaFixAreas): each area line's bytes, description, path, name and
// block values as the pass places it; once the pass is through (Finish), the
// tags and block names given twice and the groups no area reaches.
//
// Lines are kept as 64-bit hashes of what they name, in flat lists sorted
// once at the end, since a map of a hundred thousand tags costs more time and
// memory than the pass itself; two different names share a hash in about
// one of 10^9 files of that size.
class SqaFixAreaCheck final : public SqaFixLineObserver {
 public:
  explicit SqaFixAreaCheck(CheckContext& check);
  void Line(int number, std::string_view line, bool area_line) override;
  void Area(int number, const EchoAreaEntry& area, const AreaPlacement& placement) override;
  void Finish();

 private:
  // A row's division as the compiler names its blocks.
  struct RowNames {
    std::size_t division_bytes;
    std::uint64_t upper_seed;  // the hash over its name, a-z upper-cased, and a dot
    std::uint64_t exact_seed;  // the same over its name as written
    bool long_name_reported;   // areas named by number: the crash length reported
  };
  // An area line by its tag and, where areas are named by tag and a row took
  // it, by the block name it gives (the division's name, a dot, the area's).
  struct AreaKey {
    std::uint64_t tag_hash;
    std::uint64_t name_hash;   // the block name with a-z upper-cased
    std::uint32_t exact_hash;  // the block name as written, folded to 32 bits
    int line;
    int row;  // the first row that took it, or -1
  };

  void CheckDescription(int line, const EchoAreaEntry& area) const;
  void CheckPath(int line, const EchoAreaEntry& area, const AreaPlacement& placement);
  void CheckName(int line, const EchoAreaEntry& area, int row);
  std::string FileOfRow(int row) const;
  void ReportTagsTwice();
  void ReportNamesTwice();
  void ReportNumbersTwice() const;
  void ReportGroupsWithoutAreas() const;

  CheckContext& check_;
  std::string where_;
  bool by_tag_;  // the areas are named by their tags (USEMSGAREA TAG)
  std::vector<RowNames> rows_ = {};
  std::vector<AreaKey> keys_ = {};
};

}  // namespace korvelin
