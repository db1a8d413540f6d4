/*
 * Runs CompleteFileName over tables of names and compares the completed form or the code of the
 * RunError raised. The fixture makes "/" the working directory, so that relative names complete to
 * known results, and tests that need another directory change it themselves. One test repeats a
 * name under a changed directory, use and rule set, because completions are held between calls and
 * a held one must not answer for different conditions. The others cover the 8.3 form, the forms
 * carried by each component, the refusals with their codes, and the ways a delete differs from an
 * open.
 */
#include "textrt/names/file_names.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "host/host_process.h"
#include "platform/platform_rules.h"
#include "textrt/text/run_error.h"
#include "unit_support/scoped_rules.h"

namespace korvelin {
namespace {

// Completion reads the working directory for relative names: each test runs
// in a known one and gives the old one back.
class FileNamesTest : public ::testing::Test {
 protected:
  // The old directory is saved before the change, since TearDown goes back to saved_.
  void SetUp() override {
    ASSERT_NE(getcwd(saved_, sizeof saved_), nullptr);
    ASSERT_TRUE(HostChangeDirectory("/"));
  }
  void TearDown() override { ASSERT_TRUE(HostChangeDirectory(saved_)); }

  // Gives 0 when the name is accepted; exceptions other than RunError pass through and fail the
  // test.
  static int CodeOf(const std::string& name, NameUse use) {
    try {
      CompleteFileName(Text(name), use);
    } catch (const RunError& error) {
      return error.code();
    }
    return 0;
  }

  char saved_[4096];
};

TEST_F(FileNamesTest, AcceptedNamesAndTheirCompletedForm) {
  struct Case {
    const char* name;
    const char* full;
  };
  std::string deep = "C:";
  // "C:" and 13 components of 9 characters with their backslash make 119; the last component adds
  // 10, which reaches the limit of 129 exactly.
  for (int i = 0; i < 13; ++i) deep += "\\ABCDEFGH";
  deep += "\\ABCDE.XYZ";  // 129 characters
  const std::vector<Case> cases = {
      {"c:\\bbs\\a.ctl", "C:\\BBS\\A.CTL"},
      {"C:\\BBS\\A.CTL", "C:\\BBS\\A.CTL"},
      {"c:/bbs//a.ctl", "C:\\BBS\\A.CTL"},              // both separators, doubled counts as one
      {"\\bbs\\.\\x\\..\\a.ctl", "C:\\BBS\\A.CTL"},      // current drive; . dropped, .. removes
      {"c:\\abcdefghij", "C:\\ABCDEFGH.IJ"},              // dot inserted after the eighth
      {"c:\\abcdefghijklm", "C:\\ABCDEFGH.IJK"},          // and the extension cut to three
      {"c:\\abc.defgh", "C:\\ABC.DEF"},
      {"c:\\abcdefgh.txt", "C:\\ABCDEFGH.TXT"},
      {"c:\\abc.", "C:\\ABC"},
      {"c:\\x\x84y", "C:\\X\x84Y"},                     // only a-z are upper-cased
      {"c:\\a b", "C:\\A B"},
      {"c:\\", "C:\\"},
      {"c:\\bbs\\", "C:\\BBS"},
      {"a.ctl", "C:\\A.CTL"},                            // the current directory in front
      {"c:a.ctl", "C:\\A.CTL"},
      {deep.c_str(), deep.c_str()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CompleteFileName(Text(c.name), NameUse::kOpen).full, c.full);
  }
}

TEST_F(FileNamesTest, RelativeNamesFollowTheWorkingDirectory) {
  ASSERT_TRUE(HostChangeDirectory("/usr/lib"));
  EXPECT_EQ(CompleteFileName(Text("x\\y.ctl"), NameUse::kOpen).full, "C:\\USR\\LIB\\X\\Y.CTL");
  // The two ".." take LIB and then USR away, which leaves the root for ETC.
  EXPECT_EQ(CompleteFileName(Text("..\\..\\etc"), NameUse::kOpen).full, "C:\\ETC");
  EXPECT_EQ(CompleteFileName(Text("\\etc"), NameUse::kOpen).full, "C:\\ETC");
}

// A name completed once is completed again where the working directory, the
// use or the build's name scheme differ.
TEST_F(FileNamesTest, ANameCompletedBeforeUnderAnotherDirectoryUseOrScheme) {
  // Returns a copy of the string, because the completion itself is only promised to stay until the
  // next one.
  auto full = [](const char* name, NameUse use) { return CompleteFileName(Text(name), use).full; };
  EXPECT_EQ(full("a.ctl", NameUse::kOpen), "C:\\A.CTL");
  ASSERT_TRUE(HostChangeDirectory("/usr/lib"));
  EXPECT_EQ(full("a.ctl", NameUse::kOpen), "C:\\USR\\LIB\\A.CTL");
  EXPECT_EQ(full("c:\\a*.ctl", NameUse::kDelete), "C:\\A*.CTL");
  // The same name was just completed for a delete, so a completion shared between the uses would
  // let this open through.
  EXPECT_EQ(CodeOf("c:\\a*.ctl", NameUse::kOpen), 64);
  {
    const ::korvelin::testing::ScopedRules linux_rules(LinuxRules());
    EXPECT_EQ(full("a.ctl", NameUse::kOpen), "/USR/LIB/A.CTL");
    ASSERT_TRUE(HostChangeDirectory("/"));
    EXPECT_EQ(full("a.ctl", NameUse::kOpen), "/A.CTL");
  }
  // The last DOS completions were made under /usr/lib, so this name must be completed afresh, and
  // not come back in its Linux form "/A.CTL".
  EXPECT_EQ(full("a.ctl", NameUse::kOpen), "C:\\A.CTL");
}

TEST_F(FileNamesTest, EachComponentCarriesItsCompletedAndItsGivenForm) {
  CompletedName name = CompleteFileName(Text("c:\\fidonet-config\\abc.defg\\a.ctl"), NameUse::kOpen);
  EXPECT_EQ(name.host.drive, 'C');
  ASSERT_EQ(name.host.components.size(), 3u);
  // "FIDONET-" fills the eight characters, so a dot goes in before "CON" and "FIG" is cut.
  EXPECT_EQ(name.host.components[0].completed, "FIDONET-.CON");
  // The given form keeps its full length but is upper-cased too, as the whole name is upper-cased
  // before it is cut into components.
  EXPECT_EQ(name.host.components[0].given, "FIDONET-CONFIG");
  EXPECT_EQ(name.host.components[1].completed, "ABC.DEF");
  EXPECT_EQ(name.host.components[1].given, "ABC.DEFG");
  EXPECT_EQ(name.host.components[2].completed, "A.CTL");
  EXPECT_EQ(name.host.components[2].given, "A.CTL");
  EXPECT_EQ(name.full, "C:\\FIDONET-.CON\\ABC.DEF\\A.CTL");
}

TEST_F(FileNamesTest, RefusedNames) {
  struct Case {
    std::string name;
    int code;
  };
  std::string too_long = "C:";
  for (int i = 0; i < 13; ++i) too_long += "\\ABCDEFGH";
  // One character more than the longest accepted name: 119 and 11 make 130.
  too_long += "\\ABCDEF.XYZ";  // 130 characters
  // "1:\a" gives 64 and not 68: a digit begins no drive, so its colon is met as a refused
  // character in a component.
  const std::vector<Case> cases = {
      {"c:\\a+b", 64}, {"c:\\a,b", 64}, {"c:\\a;b", 64}, {"c:\\a<b", 64}, {"c:\\a=b", 64},
      {"c:\\a>b", 64}, {"c:\\a[b", 64}, {"c:\\a]b", 64}, {"c:\\a|b", 64}, {"c:\\a\"b", 64},
      {"c:\\a:b", 64}, {"1:\\a", 64}, {std::string("c:\\a\x01" "b"), 64}, {std::string("c:\\a\tb"), 64},
      {"c:\\bbs\\.ctl", 64},           // nothing before the dot
      {"c:\\.hidden\\a", 64},
      {"c:\\...", 64},
      {"c:\\abcdefghij.ctl", 64},      // the inserted dot counts as the first
      {"c:\\a.b.c", 64},
      {"c:\\abc.defg.h", 64},
      {"c:\\..", 64},                  // leaves the root
      {"c:\\x\\..\\..\\y", 64},
      {"c:\\a*.ctl", 64}, {"c:\\a?.ctl", 64},  // wildcards on open
      {too_long, 64},
      {"d:\\a.ctl", 68}, {"q:a", 68}, {"Z:", 68}, {"d:\\a+b", 68},  // the drive is checked first
      {"", 52},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CodeOf(c.name, NameUse::kOpen), c.code);
  }
}

TEST_F(FileNamesTest, DeleteTakesWildcardsLiterallyAndAnEmptyNameIsNotFound) {
  EXPECT_EQ(CompleteFileName(Text("c:\\a*.ctl"), NameUse::kDelete).full, "C:\\A*.CTL");
  EXPECT_EQ(CodeOf("", NameUse::kDelete), 53);
  // Only the wildcards are let through for a delete; the other refused characters and the drive
  // check hold as for an open.
  EXPECT_EQ(CodeOf("c:\\a+b", NameUse::kDelete), 64);
  EXPECT_EQ(CodeOf("e:\\a", NameUse::kDelete), 68);
}

}  // namespace
}  // namespace korvelin
