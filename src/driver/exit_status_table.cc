#include "driver/exit_status_table.h"

#include <algorithm>
#include <map>

namespace korvelin {

namespace {

struct EndMeaning {
  ProgramEnd end;
  const char* meaning;
};

// Every ProgramEnd, in the order its meaning joins a row of the same status.
constexpr EndMeaning kEndMeanings[] = {
    {ProgramEnd::kCompleted, "Lauf beendet; Pruefung ohne Befund; Version"},
    {ProgramEnd::kUsageAsked, "Hilfe, Startbildschirm"},
    {ProgramEnd::kFatalMessage, "Programmfehler (\"unerwarteter Programmfehler\")"},
    {ProgramEnd::kCheckFoundErrors, "Pruefung mit Fehlern, mit --strict auch mit Warnungen"},
    {ProgramEnd::kRemovalRefused, "Lauf abgelehnt, weil er viele Areas aus ECHOAREA.CTL naehme (--force)"},
    {ProgramEnd::kUsageAfterFailure, "Datei oder Verzeichnis nicht gefunden, kein Verzeichnis angegeben"},
    {ProgramEnd::kBadCommandLine, "unbekannte Option oder mehr als ein Verzeichnis"},
    {ProgramEnd::kCheckFoundWarnings, "Pruefung nur mit Warnungen"},
    {ProgramEnd::kOutputsHeld, "ein anderer Lauf schreibt gerade in ECHOCTLPATH: spaeter erneut versuchen"},
};
static_assert(std::size(kEndMeanings) == kProgramEndCount, "every end has its meaning");

}  // namespace

std::vector<ExitStatusRow> ExitStatusTable(const PlatformRules& rules) {
  std::map<int, std::string> by_status;
  for (const EndMeaning& end : kEndMeanings) {
    std::string& meaning = by_status[rules.process.exit_status[static_cast<int>(end.end)]];
    meaning += (meaning.empty() ? "" : "; ") + std::string(end.meaning);
  }
  std::vector<ExitStatusRow> rows;
  for (const auto& [status, meaning] : by_status) rows.push_back({std::to_string(status), meaning});
  if (rules.tool.outputs.commit == OutputCommit::kWholeUnderLock) {
    std::string signals = "nach dem Signal n vor dem Abschluss (SIGTERM 143, SIGHUP 129";
    if (rules.tool.interrupt_ends_run) signals += ", SIGINT 130";
    rows.push_back({"128+n", signals + "); die Dateien des letzten Laufs bleiben"});
  }
  std::string untrapped = "Fehler beim Schreiben der letzten Puffer";
  if (rules.tool.lost_console_output_fails) untrapped += " oder der Standardausgabe";
  rows.push_back({std::to_string(rules.process.untrapped_exit_status & 0xff), untrapped});
  return rows;
}

}  // namespace korvelin
