// The systemd units the package ships for the daily loop are units systemd
// takes: systemd-analyze verify finds no fault in them, with the program's
// path pointed at the built korvelix (verify asks that the command exists).
#include <gtest/gtest.h>

#include <string>

#include "support/run_program.h"
#include "support/temp_dir.h"

namespace korvelin::testing {
namespace {

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) text.replace(at, from.size(), to);
  return text;
}

TEST(SystemdUnits, VerifyFindsNoFault) {
  ProgramRun present = RunProgram("/bin/sh", {"-c", "command -v systemd-analyze"}, "/");
  if (present.exit_status != 0) GTEST_SKIP() << "systemd-analyze is not installed";
  TempDir dir;
  for (const char* unit : {"korvelix.path", "korvelix.service"}) {
    const std::string text = ReadFileAt(std::string(KORVELIN_SOURCE_DIR) + "/packaging/systemd/" + unit);
    ASSERT_FALSE(text.empty()) << unit;
    dir.WriteFile(unit, Replaced(text, "/usr/bin/korvelix", KORVELIN_LINUX_EXE));
  }
  const std::string analyze = present.output.substr(0, present.output.find('\n'));
  ProgramRun verify = RunProgram(analyze, {"verify", "--man=no", "./korvelix.path", "./korvelix.service"},
                                 dir.path());
  EXPECT_EQ(verify.exit_status, 0) << verify.diagnostics;
  EXPECT_EQ(verify.diagnostics, "");
}

}  // namespace
}  // namespace korvelin::testing
