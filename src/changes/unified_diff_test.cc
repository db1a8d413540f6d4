/*
 * Checks the diff writer against the system's own diff, so that expected texts need not be kept by
 * hand for the plain form. Small builders make configuration texts and numbered lines; a table of
 * old and new versions is run through one parameterised test, which writes both versions to a
 * temporary directory and compares the two outputs byte for byte. Pairs without a differing line
 * and the coloured form are tested apart, against literal strings.
 */
#include "changes/unified_diff.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/system_diff.h"
#include "support/temp_dir.h"

namespace korvelin {
namespace {

// Eight lines, of which four (ACS, STYLE, END MSGAREA and the blank one) are the same in every
// block. A run of changed lines can therefore often slide between blocks, which makes its
// placement matter.
std::string Block(const std::string& tag, const std::string& desc) {
  return "MSGAREA " + tag + "\n      ACS    Normal\n      TAG    " + tag + "\n      DESC   \"" + desc +
         "\"\n      STYLE  Squish Echo\n      PATH   /msg/" + tag + "\n   END MSGAREA\n\n";
}

// With no blocks three lines remain, so the "emptied" case still compares two files that have
// text.
std::string Group(std::initializer_list<std::string> blocks) {
  std::string text = "MsgDivisionBegin german Normal . Echos\n\n";
  for (const std::string& block : blocks) text += block;
  return text + "MsgDivisionEnd\n";
}

struct DiffCase {
  const char* name;
  std::optional<std::string> old_text;
  std::optional<std::string> new_text;
};

class UnifiedDiffAgainstDiff : public ::testing::TestWithParam<DiffCase> {};

// The same name on both sides, as the run's file in place and its new
// version are; the system's diff gets two paths, whose names are swapped
// for that one before the texts are compared.
TEST_P(UnifiedDiffAgainstDiff, EqualsDiffU) {
  const DiffCase& c = GetParam();
  testing::TempDir dir;
  // An absent side must be /dev/null here and is not written below, while an empty string still
  // makes a real, empty file.
  const std::string old_path = c.old_text ? dir.Sub("old/A.CTL") : "/dev/null";
  const std::string new_path = c.new_text ? dir.Sub("new/A.CTL") : "/dev/null";
  if (c.old_text) dir.WriteFile("old/A.CTL", *c.old_text);
  if (c.new_text) dir.WriteFile("new/A.CTL", *c.new_text);
  const std::string expected = testing::SystemDiff(old_path, new_path, "/ctl/A.CTL");
  const std::string got = UnifiedDiff("/ctl/A.CTL", c.old_text, c.new_text, false);
  EXPECT_EQ(got, expected);
}

const std::string kA = Block("GER.TALK", "Plauderecke");
const std::string kB = Block("GER.SYSOP", "Sysop");
const std::string kC = Block("GER.DOS", "MS-DOS");
const std::string kD = Block("GER.OS2", "OS/2");
const std::string kE = Block("GER.LINUX", "Linux");
const std::string kF = Block("GER.MAC", "Mac");

std::string Numbered(int from, int to, int changed_every) {
  std::string text;
  for (int i = from; i < to; ++i) {
    text += (changed_every > 0 && i % changed_every == 0) ? "changed " : "line ";
    text += std::to_string(i) + "\n";
  }
  return text;
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores. The two distance cases sit on either side of the limit of 2 * 3 context lines:
// 11 to 17 leaves seven unchanged lines and two hunks, 11 to 16 leaves six and one hunk. The long
// file exceeds 4096 lines in total even after its common end is trimmed, so it is cut at its
// unique lines first.
INSTANTIATE_TEST_SUITE_P(
    Files, UnifiedDiffAgainstDiff,
    ::testing::Values(DiffCase{"new_file", std::nullopt, Group({kA, kB})},
                      DiffCase{"removed_file", Group({kA, kB, kC}), std::nullopt},
                      DiffCase{"area_added_in_the_middle", Group({kA, kB, kC, kD}), Group({kA, kB, kE, kC, kD})},
                      DiffCase{"area_removed_at_the_start", Group({kA, kB, kC, kD}), Group({kB, kC, kD})},
                      DiffCase{"description_changed", Group({kA, kB, kC, kD, kE, kF}),
                               Group({kA, kB, Block("GER.DOS", "DOS"), kD, kE, Block("GER.MAC", "Macintosh")})},
                      DiffCase{"areas_reordered", Group({kA, kB, kC, kD, kE}), Group({kE, kB, kC, kD, kA})},
                      DiffCase{"emptied", Group({kA, kB, kC}), Group({})},
                      DiffCase{"last_line_without_its_end", "one\ntwo\nthree", "one\ntwo\nthree\n"},
                      DiffCase{"changes_seven_lines_apart_two_hunks", Numbered(0, 40, 0),
                               Numbered(0, 10, 0) + "x\n" + Numbered(11, 18, 0) + "y\n" + Numbered(19, 40, 0)},
                      DiffCase{"changes_six_lines_apart_one_hunk", Numbered(0, 40, 0),
                               Numbered(0, 10, 0) + "x\n" + Numbered(11, 17, 0) + "y\n" + Numbered(18, 40, 0)},
                      DiffCase{"long_file_changed_throughout", Numbered(0, 9000, 0), Numbered(0, 9000, 97)},
                      DiffCase{"empty_to_text", std::string(), "a\n"}),
    [](const ::testing::TestParamInfo<DiffCase>& info) { return std::string(info.param.name); });

TEST(UnifiedDiff, EqualFilesGiveNothing) {
  EXPECT_EQ(UnifiedDiff("/ctl/A.CTL", Group({kA}), Group({kA}), false), "");
  EXPECT_EQ(UnifiedDiff("/ctl/A.CTL", std::nullopt, std::nullopt, false), "");
  // These two optionals differ, so the early comparison lets them through; both split into no
  // lines, and that gives the empty result.
  EXPECT_EQ(UnifiedDiff("/ctl/NOGROUP.LOG", std::nullopt, std::string(), false), "");
}

// git diff's colours: bold header, cyan hunk line, red removed, green added,
// each reset before the line end; context lines plain.
TEST(UnifiedDiff, ColourAsGitShowsIt) {
  EXPECT_EQ(UnifiedDiff("/f", std::string("a\nb\n"), std::string("a\nc\n"), true),
            "\x1b[1m--- /f\x1b[m\n\x1b[1m+++ /f\x1b[m\n\x1b[36m@@ -1,2 +1,2 @@\x1b[m\n a\n"
            "\x1b[31m-b\x1b[m\n\x1b[32m+c\x1b[m\n");
}

}  // namespace
}  // namespace korvelin
