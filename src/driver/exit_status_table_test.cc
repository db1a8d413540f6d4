/*
 * Holds the exit-status table, the help text, the manual page and the README to the same statuses.
 * The two documents are read from the source tree when the test runs and reduced to their status
 * column, which must match the table in content and order, while the help is searched for each
 * row. Further cases fix the numbers of the DOS, OS/2 and Linux builds.
 */
#include "driver/exit_status_table.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "driver/command_line_texts.h"
#include "support/temp_dir.h"
#include "unit_support/scoped_rules.h"

namespace korvelin {
namespace {

using ::korvelin::testing::ScopedRules;

std::string SourceFile(const std::string& relative) {
  return testing::ReadFileAt(std::string(KORVELIN_SOURCE_DIR) + "/" + relative);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> StatusesOf(const std::vector<ExitStatusRow>& rows) {
  std::vector<std::string> statuses;
  for (const ExitStatusRow& row : rows) statuses.push_back(row.status);
  return statuses;
}

// The statuses of korvelix(1)'s EXIT STATUS: each ".B" after a ".TP".
std::vector<std::string> ManPageStatuses() {
  const std::vector<std::string> lines = Lines(SourceFile("docs/man/korvelix.1"));
  std::vector<std::string> statuses;
  bool in_list = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Each section heading sets the flag anew, so entries of later sections are left out. The
    // heading has to match to the letter, or the list stays empty and the comparison fails.
    if (lines[i].rfind(".SH ", 0) == 0) in_list = lines[i] == ".SH EXIT STATUS";
    // The bound on i + 1 comes before the access, for a ".TP" on the very last line.
    if (in_list && lines[i] == ".TP" && i + 1 < lines.size() && lines[i + 1].rfind(".B ", 0) == 0) {
      statuses.push_back(lines[i + 1].substr(3));
    }
  }
  return statuses;
}

// The first column of the README's table under "Exit statuses of korvelix".
std::vector<std::string> ReadmeStatuses() {
  std::vector<std::string> statuses;
  bool in_section = false;
  for (const std::string& line : Lines(SourceFile("README.md"))) {
    // A heading of either level ends the section, so tables further down the README do not count.
    if (line.rfind("### ", 0) == 0 || line.rfind("## ", 0) == 0) in_section = line == "### Exit statuses of korvelix";
    if (!in_section || line.rfind("| ", 0) != 0) continue;
    // Takes what stands between the leading "| " and the next " |": in "| 75 | text" that is found
    // at 4, and 4 - 2 gives the two characters "75".
    const std::string cell = line.substr(2, line.find(" |", 2) - 2);
    // Drops the column title and the line of dashes below it, which are table rows too.
    if (cell != "status" && cell.rfind("---", 0) != 0) statuses.push_back(cell);
  }
  return statuses;
}

TEST(ExitStatusTable, TheLinuxBuildsStatusesInHelpManualPageAndReadme) {
  const std::vector<ExitStatusRow> rows = ExitStatusTable(LinuxRules());
  const std::vector<std::string> statuses = StatusesOf(rows);
  // Nine ends make five numeric rows, since several share a status; the signal row and the
  // untrapped failure's row follow.
  EXPECT_EQ(statuses, (std::vector<std::string>{"0", "1", "2", "3", "75", "128+n", "255"}));
  EXPECT_EQ(ManPageStatuses(), statuses);
  EXPECT_EQ(ReadmeStatuses(), statuses);
  // ExitStatusTable got its rules as an argument, but HelpText reads the active ones.
  const ScopedRules linux_rules(LinuxRules());
  const std::string help = HelpText();
  for (const ExitStatusRow& row : rows) {
    // The line break, the two blanks and the blank after the status tie the match to the start of
    // a row, so that "1" is not found in "128+n".
    EXPECT_NE(help.find("\n  " + row.status + " "), std::string::npos) << row.status;
  }
  // The lock another run holds is the one status a wrapper retries on.
  EXPECT_NE(help.find("  75    ein anderer Lauf schreibt gerade in ECHOCTLPATH"), std::string::npos) << help;
}

// DOS and OS/2 end with 0 at every end the program reaches itself; the
// shell sees OS/2's untrapped 65535 as 255.
TEST(ExitStatusTable, TheDosBuildHasOneStatusForEveryEnd) {
  // The missing 128+n row also shows that neither build's rules replace the outputs whole under a
  // lock.
  for (const PlatformRules* rules : {&DosRules(), &Os2Rules()}) {
    EXPECT_EQ(StatusesOf(ExitStatusTable(*rules)), (std::vector<std::string>{"0", "255"})) << rules->name;
  }
}

// Each end's status in each build, as scripts rely on them.
TEST(ExitStatusTable, EachEndsStatusInEachBuild) {
  const struct {
    ProgramEnd end;
    int dos, os2, linux_status;
  } cases[] = {
      {ProgramEnd::kCompleted, 0, 0, 0},          {ProgramEnd::kUsageAsked, 0, 0, 0},
      {ProgramEnd::kUsageAfterFailure, 0, 0, 2},  {ProgramEnd::kFatalMessage, 0, 0, 1},
      {ProgramEnd::kBadCommandLine, 0, 0, 2},     {ProgramEnd::kCheckFoundErrors, 0, 0, 1},
      {ProgramEnd::kCheckFoundWarnings, 0, 0, 3}, {ProgramEnd::kOutputsHeld, 0, 0, 75},
      {ProgramEnd::kRemovalRefused, 0, 0, 1},
  };
  // A new end has to be given its three statuses here before the test compiles again.
  static_assert(std::size(cases) == kProgramEndCount);
  for (const auto& c : cases) {
    // The status arrays are indexed by the end's enum value, so the order of the cases is free.
    const int end = static_cast<int>(c.end);
    EXPECT_EQ(DosRules().process.exit_status[end], c.dos) << end;
    EXPECT_EQ(Os2Rules().process.exit_status[end], c.os2) << end;
    EXPECT_EQ(LinuxRules().process.exit_status[end], c.linux_status) << end;
  }
  EXPECT_EQ(DosRules().process.untrapped_exit_status, 255);
  EXPECT_EQ(Os2Rules().process.untrapped_exit_status, 65535);
  EXPECT_EQ(LinuxRules().process.untrapped_exit_status, 255);
}

}  // namespace
}  // namespace korvelin
