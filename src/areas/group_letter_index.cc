#include "areas/group_letter_index.h"

namespace korvelin {

GroupLetterIndex::GroupLetterIndex(const GroupTable& groups) : groups_(groups) {
  rows_.reserve(static_cast<std::size_t>(groups.High()) + 1);
  for (int row = 0; row <= groups.High(); ++row) rows_.push_back(row);
  // Stable: rows of one Letter keep their order.
  std::stable_sort(rows_.begin(), rows_.end(), [&](int a, int b) { return LetterOf(a) < LetterOf(b); });
}

}  // namespace korvelin
