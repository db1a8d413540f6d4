/*
 * Turns a build's rules into printable rows by grouping the program's ends that share a status.
 * kEndMeanings supplies the texts, a map joins them by status, and the rows for signals and for an
 * untrapped failure are appended last, as neither is a ProgramEnd. The rules come from the
 * parameter, and the wording is translated while the table is built.
 */
#include "driver/exit_status_table.h"

#include <algorithm>
#include <map>

#include "textrt/text/translation.h"

namespace korvelin {

namespace {

struct EndMeaning {
  ProgramEnd end;
  const char* meaning;
};

// Every ProgramEnd, in the order its meaning joins a row of the same status.
constexpr EndMeaning kEndMeanings[] = {
    {ProgramEnd::kCompleted, Translatable("Lauf beendet; Pruefung ohne Befund; Version")},
    {ProgramEnd::kUsageAsked, Translatable("Hilfe, Startbildschirm")},
    {ProgramEnd::kFatalMessage, Translatable("Programmfehler (\"unerwarteter Programmfehler\")")},
    {ProgramEnd::kCheckFoundErrors, Translatable("Pruefung mit Fehlern, mit --strict auch mit Warnungen")},
    {ProgramEnd::kRemovalRefused,
     Translatable("Lauf abgelehnt, weil er viele Areas aus ECHOAREA.CTL naehme (--force)")},
    {ProgramEnd::kUsageAfterFailure, Translatable("Datei oder Verzeichnis nicht gefunden, kein Verzeichnis angegeben")},
    {ProgramEnd::kBadCommandLine, Translatable("unbekannte Option oder mehr als ein Verzeichnis")},
    {ProgramEnd::kCheckFoundWarnings, Translatable("Pruefung nur mit Warnungen")},
    {ProgramEnd::kOutputsHeld,
     Translatable("ein anderer Lauf schreibt gerade in ECHOCTLPATH: spaeter erneut versuchen")},
};
// When kProgramEndCount grows, the build stops here until the table has grown too.
static_assert(std::size(kEndMeanings) == kProgramEndCount, "every end has its meaning");

}  // namespace

std::vector<ExitStatusRow> ExitStatusTable(const PlatformRules& rules) {
  // Keyed by number, so the rows come out in numeric order; as text, 10 would sort before 2.
  std::map<int, std::string> by_status;
  for (const EndMeaning& end : kEndMeanings) {
    // The first end with a status creates an empty entry, later ones are joined with "; ". In the
    // Linux build three ends share status 1 and so make one row.
    std::string& meaning = by_status[rules.process.exit_status[static_cast<int>(end.end)]];
    // A list of the meanings.
    meaning += (meaning.empty() ? "" : "; ") + std::string(Translated(end.meaning));
  }
  std::vector<ExitStatusRow> rows;
  for (const auto& [status, meaning] : by_status) rows.push_back({std::to_string(status), meaning});
  if (rules.tool.outputs.commit == OutputCommit::kWholeUnderLock) {
    // Each is 128 plus the signal's number: 15 for SIGTERM, 1 for SIGHUP and 2 for SIGINT.
    std::string signals = "SIGTERM 143, SIGHUP 129";
    if (rules.tool.interrupt_ends_run) signals += ", SIGINT 130";
    rows.push_back(
        {"128+n", FillIn(Translated("nach dem Signal n vor dem Abschluss ({1}); die Dateien des letzten Laufs bleiben"),
                         {signals})});
  }
  const char* untrapped = rules.tool.lost_console_output_fails
                              ? Translated("Fehler beim Schreiben der letzten Puffer oder der Standardausgabe")
                              : Translated("Fehler beim Schreiben der letzten Puffer");
  // A parent process sees only the low eight bits of a status, so 65535 is listed as 255.
  rows.push_back({std::to_string(rules.process.untrapped_exit_status & 0xff), untrapped});
  return rows;
}

}  // namespace korvelin
