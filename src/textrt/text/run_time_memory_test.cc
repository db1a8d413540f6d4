// Running out of host memory is running out of string space (14), wherever
// a text or the area index asks for storage, and a text that cannot be
// stored changes neither the string space nor its target.
#include "textrt/text/run_time_memory.h"

#include <gtest/gtest.h>

#include <string>

#include "areas/area_path_index.h"
#include "support/files_test_env.h"
#include "support/temp_dir.h"
#include "textrt/channels/channels.h"
#include "textrt/channels/channels_testing.h"
#include "textrt/text/growable_table.h"
#include "textrt/text/string_space.h"
#include "textrt/text/text.h"

namespace korvelin {
namespace {

class RunTimeMemoryLimit : public ::testing::Test {
 protected:
  void LimitTo(std::size_t more_bytes) { SetRunTimeMemoryLimit(RunTimeMemoryInUse() + more_bytes); }
  void TearDown() override {
    SetRunTimeMemoryLimit(0);
    ResetChannelsForTesting();
  }
};

TEST_F(RunTimeMemoryLimit, AFailedTextRaises14AndChangesNothing) {
  Text target("unchanged");
  Text big(std::string(5000, 'x'));
  std::size_t space_before = StringSpaceUsed();
  LimitTo(1000);
  EXPECT_EQ(testing::RunErrorCode([&] { target = big; }), 14);
  EXPECT_EQ(testing::RunErrorCode([&] { Text copy(big); }), 14);
  EXPECT_EQ(testing::RunErrorCode([&] { Concat(big, "y"); }), 14);
  EXPECT_EQ(target.bytes(), "unchanged");
  EXPECT_EQ(StringSpaceUsed(), space_before);
  EXPECT_EQ(testing::RunErrorCode([&] { Text small("fits"); }), 0);
}

TEST_F(RunTimeMemoryLimit, AnIndexTheHostCannotHoldRaises14) {
  testing::TempDir dir;
  std::string squish;
  for (int i = 0; i < 2000; ++i) squish += "EchoArea AREA." + std::to_string(i) + " C:\\MSG\\A" + std::to_string(i) + "\r\n";
  dir.WriteFile("SQUISH.CFG", squish);
  const std::string path = testing::DosPath(dir.Sub("SQUISH.CFG"));
  {
    AreaPathIndex index;
    LimitTo(20000);
    EXPECT_EQ(testing::RunErrorCode([&] { LoadAreaPathIndex(Text(path), index); }), 14);
  }
  SetRunTimeMemoryLimit(0);
  ResetChannelsForTesting();
  AreaPathIndex index;
  EXPECT_EQ(testing::RunErrorCode([&] { LoadAreaPathIndex(Text(path), index); }), 0);
  EXPECT_EQ(FindAreaPath(index, "AREA.1999").bytes(), "C:\\MSG\\A1999");
}

TEST_F(RunTimeMemoryLimit, ALineTheHostCannotHoldRaises14) {
  testing::TempDir dir;
  dir.WriteFile("LONG.CFG", std::string(20000, 'x') + "\r\n");
  const std::string path = testing::DosPath(dir.Sub("LONG.CFG"));
  OpenInput(Text(path), 1);
  LimitTo(4000);
  EXPECT_EQ(testing::RunErrorCode([] { ReadLine(1); }), 14);
}

// The rows' storage is the allocator's too: a table of texts that grows past
// the limit raises 14, long before the string space would, and keeps its rows.
TEST_F(RunTimeMemoryLimit, ATableOfTextsGrowingPastTheLimitRaises14) {
  struct Row {
    Text name;
    int count = 0;
  };
  GrowableTable<Row, 1> table;
  table[0].name = "kept";
  table.GrowTo(99);
  const std::size_t space_before = StringSpaceUsed();
  LimitTo(64 * 1024);
  EXPECT_EQ(testing::RunErrorCode([&] { table.GrowTo(100'000); }), 14);
  EXPECT_EQ(table.High(), 99);
  EXPECT_EQ(table[0].name.bytes(), "kept");
  EXPECT_EQ(StringSpaceUsed(), space_before);
  EXPECT_EQ(testing::RunErrorCode([&] { table.GrowTo(199); }), 0);
  EXPECT_EQ(table.High(), 199);
}

}  // namespace
}  // namespace korvelin
