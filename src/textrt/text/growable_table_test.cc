/*
 * Checks that growing a table keeps its rows, and that growth refused by the program-wide string
 * space raises 14 and leaves the table as it was.
 */
#include "textrt/text/growable_table.h"

#include <gtest/gtest.h>

#include "textrt/text/string_space.h"
#include "textrt/text/text.h"

namespace korvelin {
namespace {

struct Row {
  Text name;
  int count = 0;
};

TEST(GrowableTable, StartsWithOneEmptyRowAndGrowingKeepsRows) {
  GrowableTable<Row, 1> table;
  EXPECT_EQ(table.High(), 0);
  EXPECT_EQ(table[0].name.length(), 0);
  EXPECT_EQ(table[0].count, 0);
  table[0].name = "first";
  table[0].count = 7;
  table.GrowTo(2);
  EXPECT_EQ(table.High(), 2);
  EXPECT_EQ(table[0].name.bytes(), "first");
  EXPECT_EQ(table[0].count, 7);
  EXPECT_EQ(table[2].name.length(), 0);
  EXPECT_EQ(table[2].count, 0);
  table.GrowTo(1);
  EXPECT_EQ(table.High(), 2);
}

TEST(GrowableTable, GrowingPastTheStringSpaceRaisesFourteenAndKeepsRows) {
  std::size_t saved = StringSpaceSize();
  GrowableTable<Row, 1> table;
  table[0].name = "kept";
  // Leaves room for ten more descriptors, 40 bytes; rows 0 to 50 need 50 more, 200 bytes, so the
  // charge is refused before a row is added.
  SetStringSpaceSize(StringSpaceUsed() + 10 * kTextDescriptorBytes);
  int code = 0;
  try {
    table.GrowTo(50);
  } catch (const RunError& e) {
    code = e.code();
  }
  // Restored ahead of the checks, since later tests in the process share this size.
  SetStringSpaceSize(saved);
  EXPECT_EQ(code, kOutOfStringSpace);
  EXPECT_EQ(table.High(), 0);
  EXPECT_EQ(table[0].name.bytes(), "kept");
}

}  // namespace
}  // namespace korvelin
