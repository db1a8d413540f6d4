// The group rows by their Letter, so that an area finds the rows that take it
// in one search instead of a pass over every row: a run's time then grows
// with its areas and groups, not with their product.
#pragma once

#include <algorithm>
#include <string_view>
#include <vector>

#include "config/settings.h"
#include "textrt/text/run_time_memory.h"

namespace korvelin {

class GroupLetterIndex {
 public:
  // Indexes the rows of groups as they stand; groups must outlive the index
  // and keep its Letters.
  explicit GroupLetterIndex(const GroupTable& groups);

  // Calls take(row) for every row that takes the area of tag, in row order,
  // as a pass over all rows would: the area has a tag, and the row's Letter,
  // as configured, equals upper_group (the area's Group upper-cased) byte
  // for byte, in every build.
  template <typename Take>
  void ForEachRowTaking(std::string_view tag, std::string_view upper_group, Take take) const {
    if (tag.empty()) return;
    auto first = std::lower_bound(rows_.begin(), rows_.end(), upper_group,
                                  [&](int row, std::string_view letter) { return LetterOf(row) < letter; });
    for (; first != rows_.end() && LetterOf(*first) == upper_group; ++first) take(*first);
  }

 private:
  std::string_view LetterOf(int row) const { return groups_[row].Letter.view(); }

  const GroupTable& groups_;
  // Every row number, by Letter and then by row.
  std::vector<int, RunTimeAllocator<int>> rows_;
};

}  // namespace korvelin
