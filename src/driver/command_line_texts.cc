// The help and version texts. The package version comes from the build
// (CMake's project version); the version line is the banner's.
#include "driver/command_line_texts.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "banner/banner.h"
#include "driver/exit_status_table.h"
#include "platform/platform_rules.h"

namespace korvelin {

namespace {

// Each placeholder stands for the rule it names (kPlaceholders); nullptr for
// the exit-status table.
const char* const kHelpLines[] = {
    "Aufruf: @ [OPTION]... [VERZEICHNIS]",
    "",
    "Schreibt die Steuerdateien der Message-Areas einer FidoNet-Mailbox aus der",
    "Squish- und der SqaFix-Konfiguration: eine Gruppendatei je Gruppe, NOGROUP.LOG",
    "mit den Areas ohne Gruppe und ECHOAREA.CTL. Die Einstellungen stehen in",
    "KORVELIN.CFG im VERZEICHNIS, ohne Angabe im aktuellen Verzeichnis.",
    "",
    "Optionen:",
    "  -q, --quiet    keine Bildschirmausgabe; nur Fehler und Warnungen auf der",
    "                 Standardfehlerausgabe, ein fehlerfreier Lauf gibt nichts aus",
    "      --check    die Konfiguration nur pruefen, keine Datei schreiben; jeder",
    "                 Befund und zuletzt die Zahl der Fehler und Warnungen",
    "      --diff     der Lauf in voruebergehende Dateien, dann die Aenderungen jeder",
    "                 Datei als Unified Diff (diff -u) auf der Standardausgabe;",
    "                 nichts wird geschrieben, der Rueckgabewert ist der der Pruefung",
    "      --color=WANN  never, always oder auto: der Diff farbig wie bei git diff",
    "                 (auto: nur auf einem Terminal)",
    "      --force    den Lauf zulassen, den die Grenze fuer entfernte Areas ablehnt",
    "      --max-remove=N, --max-remove=N%",
    "                 die Grenze: hoechstens N Areas (N Prozent der Areas) aus",
    "                 ECHOAREA.CTL entfernen; ohne Angabe 5 Areas oder 5 %, was",
    "                 mehr ist",
    "      --strict   jede Warnung zaehlt als Fehler: Rueckgabewert {errors}, nichts",
    "                 geschrieben",
    "  -h, --help     diese Hilfe zeigen",
    "  -V, --version  die Version zeigen",
    "      --         Ende der Optionen: was folgt, ist das Verzeichnis",
    "  ?              als VERZEICHNIS: der Startbildschirm mit dem Beispielaufruf",
    "",
    "Ohne --quiet folgt nach dem letzten Bildschirm eine Zeile auf der",
    "Standardfehlerausgabe: geschriebene Areas, Gruppen, Areas ohne Gruppe,",
    "Warnungen, der Pfad von ECHOAREA.CTL und die Aenderungen gegen den letzten",
    "Lauf (\"3 neu, 1 entfernt, 2 verschoben, 4 geaendert\" oder \"unveraendert\").",
    "",
    "Ein Lauf, der mehr Areas als die Grenze aus ECHOAREA.CTL naehme, jede",
    "Gruppendatei mit Areas leerte, die Gruppendateien loeschte (USEINCLUDE",
    "wechselt zum Zusammenfuehren) oder ECHOAREA.CTL ohne Area liesse, wird",
    "abgelehnt: ein Fehler nennt, was er entfernte, nichts wird geschrieben. Die",
    "Grenze von 5 Areas oder 5 % laesst die taeglichen Aenderungen des",
    "Area-Managers durch und haelt eine Gruppe auf, die ein vergessenes",
    "GROUPSTART nach NOGROUP.LOG schickte (bei 300 Areas: 15). Ein erster Lauf",
    "wird nie abgelehnt.",
    "",
    "Jeder Lauf prueft die Konfiguration zuerst; ein Fehler beendet ihn, bevor",
    "eine Datei geschrieben ist. Relative Namen in KORVELIN.CFG gelten ab dem",
    "Verzeichnis von KORVELIN.CFG. Die Dateien werden unter voruebergehenden",
    "Namen ({temporary}*) geschrieben und erst nach einem fehlerfreien Lauf an ihren",
    "Platz gebracht; nach einem Fehler bleiben die des letzten Laufs. Die",
    "Sperrdatei {lock} in ECHOCTLPATH laesst nur einen Lauf zugleich zu;",
    "ein zweiter wartet nicht, er nennt den Prozess, der sie haelt.",
    "",
    "Rueckgabewert:",
    nullptr,  // the table of the rules' exit statuses
    "",
    "Handbuch: man @",
};

std::string OrNone(const char* value) { return value != nullptr ? value : ""; }

struct Placeholder {
  std::string_view name;
  std::string value;
};

// The rules the help names, each by its placeholder: the program's name, the
// lock file and the temporaries' prefix of the output transaction, and the
// status of a check that found errors.
std::vector<Placeholder> Placeholders(const PlatformRules& rules) {
  const OutputRules& outputs = rules.tool.outputs;
  return {
      {"@", OrNone(rules.tool.diagnostics_program)},
      {"{lock}", OrNone(outputs.lock_file)},
      {"{temporary}", OrNone(outputs.temporary_prefix)},
      {"{errors}", std::to_string(rules.process.exit_status[static_cast<int>(ProgramEnd::kCheckFoundErrors)])},
  };
}

// line with each placeholder replaced by its rule's value, and the build's line end.
void AppendLine(std::string& text, std::string_view line) {
  const PlatformRules& rules = ActiveRules();
  const std::vector<Placeholder> placeholders = Placeholders(rules);
  while (!line.empty()) {
    const auto named = std::find_if(placeholders.begin(), placeholders.end(),
                                    [&](const Placeholder& p) { return line.starts_with(p.name); });
    if (named == placeholders.end()) {
      text += line.front();
      line.remove_prefix(1);
    } else {
      text += named->value;
      line.remove_prefix(named->name.size());
    }
  }
  text += rules.files.line_end;
}

constexpr std::size_t kLineWidth = 79;
constexpr std::size_t kStatusWidth = 5;

// One row of the exit-status table, its meaning wrapped at blanks below itself.
void AppendStatusRow(std::string& text, const ExitStatusRow& row) {
  // Built by appending: GCC 12 takes the concatenations for overlapping copies at -O3 (-Wrestrict).
  std::string line = "  ";
  line.append(row.status).append(kStatusWidth - std::min(kStatusWidth, row.status.size()), ' ');
  const std::size_t indent = line.size() + 1;
  std::size_t from = 0;
  const std::string& meaning = row.meaning;
  while (from < meaning.size()) {
    std::size_t room = kLineWidth - indent;
    std::size_t end = meaning.size();
    if (end - from > room) {
      end = meaning.rfind(' ', from + room);
      if (end == std::string::npos || end <= from) end = from + room;
    }
    line += ' ';
    line.append(meaning, from, end - from);
    AppendLine(text, line);
    line.assign(indent - 1, ' ');
    from = end < meaning.size() && meaning[end] == ' ' ? end + 1 : end;
  }
}

}  // namespace

std::string HelpText() {
  std::string text;
  for (const char* line : kHelpLines) {
    if (line != nullptr) {
      AppendLine(text, line);
      continue;
    }
    for (const ExitStatusRow& row : ExitStatusTable(ActiveRules())) AppendStatusRow(text, row);
  }
  return text;
}

std::string VersionText() {
  std::string text;
  AppendLine(text, "@ " KORVELIN_PACKAGE_VERSION);
  AppendLine(text, kVersionLine);
  return text;
}

}  // namespace korvelin
