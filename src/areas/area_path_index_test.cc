#include "areas/area_path_index.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/platform_rules.h"
#include "support/temp_dir.h"
#include "textrt/channels/channels.h"
#include "textrt/text/run_error.h"
#include "textrt/text/string_space.h"

namespace korvelin {
namespace {

using testing::DosPath;
using testing::TempDir;

class AreaPathIndexTest : public ::testing::Test {
 protected:
  void SetUp() override { SetActiveRules(DosRules()); }
  // A load that failed leaves channel 1 open; the trap would close it.
  void TearDown() override { CloseChannel(1); }

  // Writes squish as SQUISH.CFG and loads it into index.
  void Load(const std::string& squish, AreaPathIndex& index) {
    dir_.WriteFile("SQUISH.CFG", squish);
    LoadAreaPathIndex(Text(DosPath(dir_.Sub("SQUISH.CFG"))), index);
  }

  std::string Find(const AreaPathIndex& index, const char* tag) { return FindAreaPath(index, tag).bytes(); }

  TempDir dir_;
};

TEST_F(AreaPathIndexTest, WorkedExample) {
  AreaPathIndex index;
  Load(
      "ECHOAREA GER.TALK C:\\MAIL\\GERTALK -$\r\n"
      "EchoArea\tANTIQUES\t\tC:\\MAIL\\ANTIQ\r\n"
      "   ECHOAREA INDENTED C:\\MAIL\\IND\r\n"
      "\tEchoArea TABBED C:\\MAIL\\TAB\r\n"
      "NetArea NETMAIL C:\\MAIL\\NETMAIL\r\n"
      "; ECHOAREA OLD.AREA C:\\MAIL\\OLD\r\n"
      "ECHOAREA LONELY\r\n"
      "ECHOAREAS X.Y C:\\MAIL\\XY\r\n"
      "ECHOAREA      GER.TALK     D:\\MSG\\GT\r\n",
      index);
  const std::pair<const char*, const char*> lookups[] = {
      {"GER.TALK", "D:\\MSG\\GT"},  // the later entry wins
      {"ger.talk", ""},             // the case differs
      {"LONELY", ""},               // its entry has no path
      {"MISSING", ""},
      {"ANTIQUES", "C:\\MAIL\\ANTIQ"},
      {"X.Y", "C:\\MAIL\\XY"},
      {"INDENTED", ""},
      {"TABBED", ""},
      {"NETMAIL", ""},
      {"OLD.AREA", ""},
  };
  for (const auto& [tag, path] : lookups) EXPECT_EQ(Find(index, tag), path) << tag;
  // GER.TALK, ANTIQUES, LONELY and X.Y: the lines that are no area lines gave
  // no entry under any tag.
  EXPECT_EQ(index.Size(), 4u);
}

// Enough tags to grow the slot array several times, looked up in file order
// (the order a lookup tries first), backwards, twice running, and missing.
TEST_F(AreaPathIndexTest, ManyTagsInAnyOrder) {
  constexpr int kTags = 3000;
  std::string squish;
  for (int i = 0; i < kTags; ++i) squish += "ECHOAREA T" + std::to_string(i) + " P" + std::to_string(i) + "\r\n";
  squish += "ECHOAREA T7 REPLACED\r\n";
  AreaPathIndex index;
  Load(squish, index);
  EXPECT_EQ(index.Size(), static_cast<std::size_t>(kTags));
  const auto path_of = [](int i) { return i == 7 ? std::string("REPLACED") : "P" + std::to_string(i); };
  for (int i = 0; i < kTags; ++i) ASSERT_EQ(Find(index, ("T" + std::to_string(i)).c_str()), path_of(i)) << i;
  for (int i = kTags - 1; i >= 0; --i) {
    const std::string tag = "T" + std::to_string(i);
    ASSERT_EQ(Find(index, tag.c_str()), path_of(i)) << i;
    ASSERT_EQ(Find(index, tag.c_str()), path_of(i)) << i;
  }
  EXPECT_EQ(Find(index, "T3000"), "");
  EXPECT_EQ(Find(index, "P1"), "");
}

struct LineCase {
  const char* what;
  std::string squish;
  std::vector<std::pair<const char*, const char*>> lookups;
};

TEST_F(AreaPathIndexTest, LineRules) {
  const LineCase cases[] = {
      {"tab as the ninth character", "ECHOAREA\tTAG\tPATH\r\n", {{"TAG", "PATH"}}},
      {"no separator: the tag loses its first character", "ECHOAREAFOO BAR\r\n", {{"OO", "BAR"}, {"FOO", ""}}},
      {"later entry wins even with an empty path", "ECHOAREA A B\r\nECHOAREA A\r\n", {{"A", ""}}},
      {"tags differing in case are different", "ECHOAREA a X\r\nECHOAREA A Y\r\n", {{"a", "X"}, {"A", "Y"}}},
      {"words after the path are ignored", "ECHOAREA A B -$ 2:240/1\r\n", {{"A", "B"}}},
      {"a bare keyword line changes no other entry", "ECHOAREA A B\r\nECHOAREA\r\nECHOAREA   \r\n",
       {{"A", "B"}}},
      {"last line without a line end", "NetArea N P\r\nECHOAREA A B", {{"A", "B"}}},
      {"empty last line", "ECHOAREA A B\r\n\r\n", {{"A", "B"}}},
      {"blanks behind the path are no part of it", "ECHOAREA A B   \r\n", {{"A", "B"}}},
      {"LF alone ends no line", "ECHOAREA A B\nECHOAREA C D\n", {{"A", "B\nECHOAREA"}, {"C", ""}}},
      {"no area line at all", "NetArea N P\r\n", {{"N", ""}}},
  };
  for (const LineCase& c : cases) {
    AreaPathIndex index;
    Load(c.squish, index);
    for (const auto& [tag, path] : c.lookups) EXPECT_EQ(Find(index, tag), path) << c.what << ": " << tag;
  }
}

TEST_F(AreaPathIndexTest, FailuresOfOpeningAndFirstRead) {
  const auto code_of = [](auto&& operation) {
    try {
      operation();
    } catch (const RunError& e) {
      CloseChannel(1);
      return e.code();
    }
    return 0;
  };
  AreaPathIndex index;
  EXPECT_EQ(code_of([&] { LoadAreaPathIndex("", index); }), kBadFileNameOrNumber);
  EXPECT_EQ(code_of([&] { LoadAreaPathIndex(Text(DosPath(dir_.Sub("NONE.CFG"))), index); }), kFileNotFound);
  EXPECT_EQ(code_of([&] { Load("", index); }), kInputPastEndOfFile);
  EXPECT_EQ(code_of([&] { Load("\x1a" "ECHOAREA A B\r\n", index); }), kInputPastEndOfFile);
}

// Restores the size of the string space when the test ends.
class StringSpaceSizeGuard {
 public:
  StringSpaceSizeGuard() : saved_(StringSpaceSize()) {}
  ~StringSpaceSizeGuard() { SetStringSpaceSize(saved_); }

 private:
  std::size_t saved_;
};

// Lines of tags without paths: only the tags themselves fill the index.
std::string ManyTagsWithoutPaths(int count) {
  std::string squish;
  for (int i = 0; i < count; ++i) squish += "ECHOAREA " + std::string(40, 'T') + std::to_string(i) + "\r\n";
  return squish;
}

TEST_F(AreaPathIndexTest, HeldTagsRunTheStringSpaceOut) {
  StringSpaceSizeGuard guard;
  std::string squish = ManyTagsWithoutPaths(1000);
  AreaPathIndex index;
  // About 43 kB of tags against 8 kB of room: only the held tags can fill it.
  SetStringSpaceSize(StringSpaceUsed() + 8000);
  int code = 0;
  try {
    Load(squish, index);
  } catch (const RunError& e) {
    code = e.code();
  }
  EXPECT_EQ(code, kOutOfStringSpace);
}

TEST_F(AreaPathIndexTest, AGoneIndexGivesItsSpaceBack) {
  std::string squish = ManyTagsWithoutPaths(100) + "ECHOAREA WITH.PATH C:\\MAIL\\P\r\nECHOAREA WITH.PATH C:\\X\r\n";
  std::size_t before = StringSpaceUsed();
  {
    AreaPathIndex index;
    Load(squish, index);
    EXPECT_GT(StringSpaceUsed(), before + 4000);
    EXPECT_EQ(Find(index, "WITH.PATH"), "C:\\X");
  }
  EXPECT_EQ(StringSpaceUsed(), before);
}

}  // namespace
}  // namespace korvelin
