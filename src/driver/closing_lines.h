// The last lines on standard error: the summary a run that is not quiet ends
// with, and the count line that ends a check.
#pragma once

#include <string>
#include <string_view>

namespace korvelin {

// What a completed run wrote.
struct RunFigures {
  int areas = 0;          // area blocks written into the group files
  int groups = 0;         // group files (rows of the group table)
  int without_group = 0;  // areas listed in NOGROUP.LOG
  int warnings = 0;       // warnings reported during the run
  std::string echo_area;  // ECHOAREA.CTL's host path
  std::string changes;    // what changed against the last run, where that was compared
};

// "57 Areas in 4 Gruppen, 3 ohne Gruppe (NOGROUP.LOG), 0 Warnungen; ECHOAREA.CTL: /ctl/ECHOAREA.CTL",
// then "; gegen den letzten Lauf: 3 neu, ..." where the changes were compared.
std::string RunSummaryText(const RunFigures& figures);

// The check's count line: "0 Fehler, 1 Warnung", "2 Fehler, 3 Warnungen".
std::string FindingCountText(int errors, int warnings);

}  // namespace korvelin
