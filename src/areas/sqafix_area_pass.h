// The one pass over the SqaFix configuration: every line read once, each
// area line cut into its words and placed with the group rows that take it.
// The run writes the blocks and NoGroup.LOG as it places; the check looks at
// every line beside it (an observer), and with the writing left out the same
// pass is the check alone.
#pragma once

#include <string_view>

#include "areas/area_path_index.h"
#include "areas/area_run.h"
#include "config/settings.h"

namespace korvelin {

// Where the pass placed one area line.
struct AreaPlacement {
  bool taken = false;       // at least one row took it
  int first_row = -1;       // the first row that took it
  bool path_found = false;  // taken, and its tag is in the Squish configuration
  std::string_view path;    // that path, when found (a view of the index)
};

// A reader that looks at what the pass reads, line by line, without
// reading the file itself.
class SqaFixLineObserver {
 public:
  virtual ~SqaFixLineObserver() = default;
  // Every line as read, numbered from 1, and whether it is an area line.
  virtual void Line(int number, std::string_view line, bool area_line) = 0;
  // An area line, once the rows have taken it (and the run has written its blocks).
  virtual void Area(int number, const EchoAreaEntry& area, const AreaPlacement& placement) = 0;
};

// Whether the pass writes what it places: the run does, the check does not.
enum class AreaWriting { kWrite, kPlaceOnly };

// Reads the SqaFix configuration once on channel 1 and places every area
// line: each row that takes it counts it (AreaCount) and, when writing, gets
// its block appended, and an area no row takes goes to NoGroup.LOG on
// channel 2. observer, when given, sees every line. The group control files
// are neither framed nor closed here (RunAreaAssignment does). Gives the
// number of areas no row takes. The first read raises 62 on a file of zero
// bytes.
int PassSqaFixAreas(const Settings& settings, GroupTable& groups, const AreaPathIndex& index, AreaWriting writing,
                    SqaFixLineObserver* observer);

}  // namespace korvelin
