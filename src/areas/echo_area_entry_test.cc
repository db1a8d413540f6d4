#include <gtest/gtest.h>

#include <string>

#include "areas/echo_area_entry_reader.h"
#include "platform/platform_rules.h"
#include "support/temp_dir.h"
#include "textrt/channels.h"
#include "textrt/run_error.h"

namespace korvelin {
namespace {

using testing::DosPath;
using testing::TempDir;

struct LineCase {
  const char* line;
  bool area_line;
  const char* tag;
  const char* group;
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
    if (!c.area_line) continue;
    EchoAreaEntry entry = ParseEchoAreaLine(c.line);
    EXPECT_EQ(entry.Tag.bytes(), c.tag) << c.line;
    EXPECT_EQ(entry.Group.bytes(), c.group) << c.line;
    EXPECT_EQ(entry.Description.bytes(), c.description) << c.line;
  }
}

class EchoAreaScanTest : public ::testing::Test {
 protected:
  void SetUp() override { SetActiveRules(DosRules()); }
  void TearDown() override { CloseChannel(kChannel); }

  void Open(const std::string& bytes) {
    dir_.WriteFile("SQAFIX.CFG", bytes);
    OpenInput(Text(DosPath(dir_.Sub("SQAFIX.CFG"))), kChannel);
  }

  static constexpr int kChannel = 1;
  TempDir dir_;
};

TEST_F(EchoAreaScanTest, SkipsOtherLinesAndEndsWithoutAnotherRecord) {
  Open("; areas\r\nKEYWORD x\r\nECHOAREA ONE A\r\n\r\nEchoArea TWO B \"d\"\r\n; end\r\n\r\n");
  EchoAreaEntry entry;
  ASSERT_TRUE(ReadEchoAreaEntry(kChannel, entry));
  EXPECT_EQ(entry.Tag.bytes(), "ONE");
  ASSERT_TRUE(ReadEchoAreaEntry(kChannel, entry));
  EXPECT_EQ(entry.Tag.bytes(), "TWO");
  EXPECT_EQ(entry.Description.bytes(), "\"d\"");
  EXPECT_FALSE(ReadEchoAreaEntry(kChannel, entry));
  EXPECT_TRUE(AtEnd(kChannel));
}

TEST_F(EchoAreaScanTest, LineFeedOnlyFileIsOneLine) {
  Open("ECHOAREA ONE A\nECHOAREA TWO A\n");
  EchoAreaEntry entry;
  ASSERT_TRUE(ReadEchoAreaEntry(kChannel, entry));
  EXPECT_EQ(entry.Tag.bytes(), "ONE");
  EXPECT_EQ(entry.Group.bytes(), "A\nECHOAREA");
  EXPECT_TRUE(AtEnd(kChannel));
}

TEST_F(EchoAreaScanTest, FileOfZeroBytesFailsAtTheFirstRead) {
  Open("");
  EchoAreaEntry entry;
  try {
    ReadEchoAreaEntry(kChannel, entry);
    FAIL() << "no RunError";
  } catch (const RunError& e) {
    EXPECT_EQ(e.code(), kInputPastEndOfFile);
  }
}

}  // namespace
}  // namespace korvelin
