#include "areas/group_letter_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvelin {
namespace {

TEST(GroupLetterIndexTest, AnAreaGetsEveryRowOfItsLetterInRowOrder) {
  const char* const letters[] = {"B", "A", "AB", "", "A", "a", "\xc4", "B", "A"};
  GroupTable groups;
  groups.GrowTo(static_cast<int>(std::size(letters)) - 1);
  for (int row = 0; row <= groups.High(); ++row) groups[row].Letter = Text(letters[row]);
  const GroupLetterIndex index(groups);
  struct Case {
    const char* tag;
    const char* upper_group;
    std::vector<int> rows;
  } cases[] = {
      {"T", "A", {1, 4, 8}},
      {"T", "B", {0, 7}},
      {"T", "AB", {2}},
      {"T", "", {3}},
      {"T", "\xc4", {6}},
      // A lower-case Letter is never the upper-cased group; a prefix is no match.
      {"T", "C", {}},
      {"T", "ABC", {}},
      // An area without a tag is taken by no row.
      {"", "A", {}},
  };
  for (const Case& c : cases) {
    std::vector<int> rows;
    index.ForEachRowTaking(c.tag, c.upper_group, [&](int row) { rows.push_back(row); });
    EXPECT_EQ(rows, c.rows) << c.upper_group;
  }
}

}  // namespace
}  // namespace korvelin
