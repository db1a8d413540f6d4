#include "driver/exit_status_table.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "driver/command_line_texts.h"
#include "support/temp_dir.h"

namespace korvelin {
namespace {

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

// The statuses of korvelix's list in EXIT STATUS: each ".B" after a ".TP".
std::vector<std::string> ManPageStatuses() {
  const std::vector<std::string> lines = Lines(SourceFile("docs/man/korvelin.1"));
  std::vector<std::string> statuses;
  bool in_list = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] == "ends with (the same table as its") in_list = true;
    if (lines[i].rfind(".SH DIAGNOSTICS", 0) == 0) break;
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
    if (line.rfind("### ", 0) == 0 || line.rfind("## ", 0) == 0) in_section = line == "### Exit statuses of korvelix";
    if (!in_section || line.rfind("| ", 0) != 0) continue;
    const std::string cell = line.substr(2, line.find(" |", 2) - 2);
    if (cell != "status" && cell.rfind("---", 0) != 0) statuses.push_back(cell);
  }
  return statuses;
}

TEST(ExitStatusTable, TheLinuxBuildsStatusesInHelpManualPageAndReadme) {
  const std::vector<ExitStatusRow> rows = ExitStatusTable(LinuxRules());
  const std::vector<std::string> statuses = StatusesOf(rows);
  EXPECT_EQ(statuses, (std::vector<std::string>{"0", "1", "2", "3", "75", "128+n", "255"}));
  EXPECT_EQ(ManPageStatuses(), statuses);
  EXPECT_EQ(ReadmeStatuses(), statuses);
  SetActiveRules(LinuxRules());
  const std::string help = HelpText();
  for (const ExitStatusRow& row : rows) {
    EXPECT_NE(help.find("\n  " + row.status + " "), std::string::npos) << row.status;
  }
  // The lock another run holds is the one status a wrapper retries on.
  EXPECT_NE(help.find("  75    ein anderer Lauf schreibt gerade in ECHOCTLPATH"), std::string::npos) << help;
  SetActiveRules(DosRules());
}

// DOS and OS/2 end with 0 at every end the program reaches itself.
TEST(ExitStatusTable, TheDosBuildHasOneStatusForEveryEnd) {
  const std::vector<ExitStatusRow> rows = ExitStatusTable(DosRules());
  EXPECT_EQ(StatusesOf(rows), (std::vector<std::string>{"0", "255"}));
}

}  // namespace
}  // namespace korvelin
