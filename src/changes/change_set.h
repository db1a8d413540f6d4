// The one comparison of a run's new files with those in place, by area:
// the record that the summary, --diff, the guard against removing many
// areas and the commit's leaving unchanged files untouched all read.
//
// The compiled set is what the area compiler takes from ECHOAREA.CTL: the
// areas of the group files its Include lines name, and the areas merged
// into it. An Include line names a group file of this run only where it
// lies in ECHOAREA.CTL's own directory and is named NAME.CTL; a file
// elsewhere is the sysop's own, and is neither read nor removed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "changes/pending_outputs.h"

namespace korvelin {

enum class AreaChange { kNew, kRemoved, kMoved, kChanged };
inline constexpr int kAreaChangeCount = 4;

enum class FileChange { kUnchanged, kChanged, kNew, kRemoved };

struct AreaChangeEntry {
  AreaChange kind;
  std::string tag;
  std::string old_file;  // empty for a new area
  std::string new_file;  // empty for a removed one
};

struct FileChangeEntry {
  std::string name;
  FileChange kind;
};

struct ChangeSet {
  // Areas by kind (AreaChange as index), and the first kListedAreas of each
  // kind in file order (the last run's order for removed ones).
  static constexpr int kListedAreas = 20;
  int counts[kAreaChangeCount] = {};
  std::vector<AreaChangeEntry> listed;
  // Every output and stale group file with a version on either side.
  std::vector<FileChangeEntry> files;
  // Group files the last run's ECHOAREA.CTL included that this run does not
  // write; the commit removes them.
  std::vector<std::string> stale_group_files;
  int areas_in_place = 0;  // the last run's compiled set
  int areas_compiled = 0;  // this run's
  // Group files the last run included that held areas, and how many of them
  // hold none after this run (not written, emptied or removed).
  int group_files_with_areas = 0;
  int group_files_emptied = 0;
  // Group files in place that the run deletes while its ECHOAREA.CTL
  // includes none any more (include mode switched to merge mode).
  int group_files_merged_away = 0;

  int Count(AreaChange kind) const { return counts[static_cast<int>(kind)]; }
  // Whether any output differs from the file in place.
  bool AnyFileChanged() const;
};

// Compares every output with the file in place. echo_area: ECHOAREA.CTL's
// final host path, one of the outputs. Each file is read once, new and old
// side by side; the bytes are not kept.
ChangeSet CompareOutputs(PendingOutputs& outputs, const std::string& echo_area);

// The commit's part of the record: each unchanged output is left in place,
// each stale group file removed.
void PassToCommit(const ChangeSet& changes, PendingOutputs& outputs);

// "3 neu, 1 entfernt, 2 verschoben, 4 geaendert", or "unveraendert" where no
// file changes.
std::string ChangeSummaryText(const ChangeSet& changes);

}  // namespace korvelin
