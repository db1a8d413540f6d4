/*
 * Checks area lines at two depths: a table feeds single lines to the recognition and the cutting,
 * and a fixture runs the whole pass over a temporary configuration file. The fixture is its own
 * observer, so what the pass hands out lands as short strings in seen_, in call order, and a test
 * compares that list as a whole. SetUp prepares two groups and one known path, so that taken,
 * free, found and missing each have a case.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "areas/echo_area_entry_reader.h"
#include "areas/sqafix_area_pass.h"
#include "platform/platform_rules.h"
#include "support/temp_dir.h"
#include "textrt/channels/channels.h"
#include "textrt/text/run_error.h"

namespace korvelin {
namespace {

using testing::DosPath;
using testing::TempDir;

struct LineCase {
  const char* line;
  bool area_line;
  const char* tag;
  // As written in the line: "b" stays lower case here, although the pass matches it against Letter
  // "B".
  const char* group;
  // Quotes belong to the expected text. In -p "Flags first" the cut starts at the hyphen and ends
  // at the first quote, giving -p and one quote; an opening quote without a partner stands alone.
  const char* description;
};

TEST(EchoAreaLine, TestAndFields) {
  const LineCase cases[] = {
      {"; area list", false, "", "", ""},
      {"EchoArea GER.TALK A \"German talk\"", true, "GER.TALK", "A", "\"German talk\""},
      {"  ECHOAREA INT.NEWS b \"World news\" more words", true, "INT.NEWS", "b", "\"World news\""},
      {"EchoArea\tANTIQUES\tA\t\"Old things\"", true, "ANTIQUES", "A", "\"Old things\""},
      {"\tEchoArea HIDDEN A \"Tabbed\"", false, "", "", ""},
      {" \tEchoArea HIDDEN A \"Tabbed\"", false, "", "", ""},
      {"EchoArea ODD.DESC A -p \"Flags first\"", true, "ODD.DESC", "A", "-p \""},
      {"EchoArea NO.DESC B", true, "NO.DESC", "B", ""},
      {"EchoArea HALF.QUOTE B \"Open end", true, "HALF.QUOTE", "B", "\""},
      {"EchoArea Q B \"a \"b\" c\"", true, "Q", "B", "\"a \""},
      {"EchoArea Q B x\"", true, "Q", "B", "x\""},
      {"EchoArea Q B \t  \"tabbed\ttext\"  ", true, "Q", "B", "\"tabbed text\""},
      {"ECHOAREA FOO", true, "FOO", "", ""},
      {"ECHOAREA", true, "", "", ""},
      {"ECHOAREA   ", true, "", "", ""},
      {"echoarea   low.case   ab   \"x\"", true, "low.case", "ab", "\"x\""},
      // The one character behind the keyword goes, whatever it is.
      {"ECHOAREAFOO BAR \"d\"", true, "OO", "BAR", "\"d\""},
      {"ECHOAREAS X.Y A", true, "X.Y", "A", ""},
      {"ECHOAREA\tTAB.FIRST A", true, "TAB.FIRST", "A", ""},
      {"NETAREA ECHOAREA X A", false, "", "", ""},
      {"", false, "", "", ""},
  };
  for (const LineCase& c : cases) {
    ASSERT_EQ(IsEchoAreaLine(c.line), c.area_line) << c.line;
    // The empty fields of a line that is no area line are fillers and are not compared.
    if (!c.area_line) continue;
    EchoAreaEntry entry = ParseEchoAreaLine(c.line);
    EXPECT_EQ(entry.Tag.bytes(), c.tag) << c.line;
    EXPECT_EQ(entry.Group.bytes(), c.group) << c.line;
    EXPECT_EQ(entry.Description.bytes(), c.description) << c.line;
  }
}

// The pass without writing, over a SqaFix configuration of bytes: the lines
// and areas it hands to its observer, as "number:A" (an area line) or
// "number:-", and "number:TAG taken|free found|missing PATH".
class SqaFixPassTest : public ::testing::Test, public SqaFixLineObserver {
 protected:
  void SetUp() override {
    SetActiveRules(DosRules());
    // GrowTo takes the highest row number, so this makes rows 0 and 1.
    groups_.GrowTo(1);
    groups_[0].Letter = "A";
    groups_[1].Letter = "B";
    index_.Record("ONE", "C:\\MSG\\ONE");
  }
  // The pass reads on channel 1; closing it here also covers a pass that ended in an exception.
  void TearDown() override { CloseChannel(1); }

  // Runs the pass; gives the number of areas no row took.
  int Pass(const std::string& bytes) {
    dir_.WriteFile("SQAFIX.CFG", bytes);
    settings_.SqaFixCfg = Text(DosPath(dir_.Sub("SQAFIX.CFG")));
    return PassSqaFixAreas(settings_, groups_, index_, AreaWriting::kPlaceOnly, this);
  }

  void Line(int number, std::string_view, bool area_line) override {
    seen_.push_back(std::to_string(number) + (area_line ? ":A" : ":-"));
  }
  void Area(int number, const EchoAreaEntry& area, const AreaPlacement& placement) override {
    // The path is a view into the index, so it is copied into the recorded string.
    seen_.push_back(std::to_string(number) + ":" + area.Tag.bytes() + (placement.taken ? " taken" : " free") +
                    (placement.path_found ? " found " + std::string(placement.path) : " missing"));
  }

  Settings settings_;
  GroupTable groups_;
  AreaPathIndex index_;
  std::vector<std::string> seen_;
  TempDir dir_;
};

TEST_F(SqaFixPassTest, HandsOnEveryLineAndPlacesEachAreaLine) {
  // Only THREE stays free, as no row has the Letter C; TWO is taken by row 1 through its
  // lower-case b.
  EXPECT_EQ(Pass("; areas\r\nKEYWORD x\r\nECHOAREA ONE A\r\n\r\nEchoArea TWO b \"d\"\r\nechoarea THREE C\r\n; end\r\n"),
            1);
  const std::vector<std::string> expected = {"1:-", "2:-", "3:A", "3:ONE taken found C:\\MSG\\ONE", "4:-",
                                             "5:A", "5:TWO taken missing", "6:A", "6:THREE free missing", "7:-"};
  EXPECT_EQ(seen_, expected);
  // Rows count their areas even when nothing is written.
  EXPECT_EQ(groups_[0].AreaCount, 1);
  EXPECT_EQ(groups_[1].AreaCount, 1);
  EXPECT_FALSE(dir_.Exists("NOGROUP.LOG")) << "the pass without writing wrote";
}

// Under the DOS rules only CR ends a line: the group is "A\nECHOAREA".
TEST_F(SqaFixPassTest, LineFeedOnlyFileIsOneLine) {
  // The 1 is the single area ONE, which no Letter matches; TWO is swallowed by the same line.
  EXPECT_EQ(Pass("ECHOAREA ONE A\nECHOAREA TWO A\n"), 1);
  const std::vector<std::string> expected = {"1:A", "1:ONE free missing"};
  EXPECT_EQ(seen_, expected);
}

TEST_F(SqaFixPassTest, FileOfZeroBytesFailsAtTheFirstRead) {
  try {
    Pass("");
    FAIL() << "no RunError";
  } catch (const RunError& e) {
    EXPECT_EQ(e.code(), kInputPastEndOfFile);
  }
  // The error comes before any line reaches the observer.
  EXPECT_TRUE(seen_.empty());
}

}  // namespace
}  // namespace korvelin
