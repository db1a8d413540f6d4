// The Linux example mailbox, copied as scripts/run-example copies it: a
// mailbox kept on Linux through and through. Every value is a host path below
// the copy, so the area compiler that reads the written files finds or
// creates each message base there; no DOS path shows on the screen or in a file.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/temp_dir.h"

namespace korvelin::testing {
namespace {

const std::string kSource = KORVELIN_SOURCE_DIR;
const char* const kConfigurations[] = {"KORVELIN.CFG", "SQUISH.CFG", "SQAFIX.CFG"};

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Copies examples/<example> to box/copy with the project's copy script; the
// directory it prints, without its line end.
std::string CopyExample(const std::string& example, const TempDir& box) {
  ProgramRun copy = RunProgram("/bin/bash", {kSource + "/scripts/copy-example-mailbox", kSource + "/examples/" + example,
                                             box.Sub("copy")},
                               box.path());
  EXPECT_EQ(copy.exit_status, 0) << example;
  return copy.output.substr(0, copy.output.find('\n'));
}

// Where a DOS path could hide: a "\" or a drive.
bool HasDosPath(const std::string& text) {
  return text.find('\\') != std::string::npos || text.find("C:") != std::string::npos;
}

TEST(LinuxExample, ThePlaceholderStandsInValuesOnly) {
  for (const char* file : kConfigurations) {
    const std::string text = ReadFileAt(kSource + "/examples/linux-mailbox/" + file);
    ASSERT_FALSE(text.empty()) << file;
    EXPECT_EQ(text.find('\r'), std::string::npos) << file << " has CR LF line ends";
    EXPECT_FALSE(HasDosPath(text)) << file;
    for (const std::string& line : LinesOf(text)) {
      const std::size_t remark = line.find(';');
      EXPECT_TRUE(remark == std::string::npos || line.find("@MAILBOX@", remark) == std::string::npos)
          << file << ": " << line;
    }
  }
}

TEST(LinuxExample, KorvelixWritesHostPathsBelowTheCopy) {
  TempDir box;
  const std::string copy = CopyExample("linux-mailbox", box);
  ASSERT_EQ(copy, box.Sub("copy"));
  ProgramRun run = RunProgram(KORVELIN_LINUX_EXE, {copy}, copy);
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_FALSE(HasDosPath(run.output));

  // Every message base below the copy; GER.LITERATUR, which the Squish
  // configuration does not know, has none.
  int paths = 0;
  for (const std::string& line : LinesOf(run.output)) {
    if (line.rfind("   PATH   ", 0) != 0 || line == "   PATH   ") continue;
    ++paths;
    EXPECT_EQ(line.rfind("   PATH   " + copy + "/msg/", 0), 0u) << line;
  }
  EXPECT_GT(paths, 0);
  EXPECT_TRUE(std::filesystem::is_directory(copy + "/msg"));

  for (const char* file : kConfigurations) {
    const std::string text = box.ReadFile(std::string("copy/") + file);
    EXPECT_EQ(text.find("@MAILBOX@"), std::string::npos) << file;
    EXPECT_FALSE(HasDosPath(text)) << file;
  }
  for (const auto& entry : std::filesystem::directory_iterator(copy + "/CTL")) {
    const std::string name = entry.path().filename().string();
    EXPECT_FALSE(HasDosPath(box.ReadFile("copy/CTL/" + name))) << name;
  }
  const std::string ctl = copy + "/CTL/";
  EXPECT_EQ(box.ReadFile("copy/CTL/ECHOAREA.CTL"), "Include " + ctl + "A.CTL\nInclude " + ctl + "B.CTL\nInclude " +
                                                        ctl + "R.CTL\nInclude " + ctl + "S.CTL\n");
  EXPECT_EQ(box.ReadFile("copy/CTL/NOGROUP.LOG"), "T   TEST.AREA   \"Testnachrichten\"\n");
}

// The same script gives the DOS example, whose files have CR LF line ends,
// the copy's DOS form.
TEST(LinuxExample, TheDosExampleKeepsItsDosPaths) {
  TempDir box;
  const std::string copy = CopyExample("mailbox", box);
  ASSERT_EQ(copy, DosPath(box.Sub("copy")));
  EXPECT_NE(box.ReadFile("copy/KORVELIN.CFG").find("SQUISHCFG " + copy + "\\SQUISH.CFG\r\n"), std::string::npos);
}

}  // namespace
}  // namespace korvelin::testing
