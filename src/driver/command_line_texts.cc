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
#include "textrt/text/translation.h"

namespace korvelin {

namespace {

// The help, a paragraph in each text (its lines split at "\n"; each
// placeholder stands for the rule it names, Placeholders); "" for an empty
// line, nullptr for the exit-status table.
const char* const kHelpParagraphs[] = {
    Translatable("Aufruf: @ [OPTION]... [VERZEICHNIS]"),
    "",
    Translatable("Schreibt die Steuerdateien der Message-Areas einer FidoNet-Mailbox aus der\n"
                 "Squish- und der SqaFix-Konfiguration: eine Gruppendatei je Gruppe, NOGROUP.LOG\n"
                 "mit den Areas ohne Gruppe und ECHOAREA.CTL. Die Einstellungen stehen in\n"
                 "KORVELIN.CFG im VERZEICHNIS, ohne Angabe im aktuellen Verzeichnis."),
    "",
    Translatable("Optionen:\n"
                 "  -q, --quiet    keine Bildschirmausgabe; nur Fehler und Warnungen auf der\n"
                 "                 Standardfehlerausgabe, ein fehlerfreier Lauf gibt nichts aus\n"
                 "      --check    die Konfiguration nur pruefen, keine Datei schreiben; jeder\n"
                 "                 Befund und zuletzt die Zahl der Fehler und Warnungen\n"
                 "      --diff     der Lauf in voruebergehende Dateien, dann die Aenderungen jeder\n"
                 "                 Datei als Unified Diff (diff -u) auf der Standardausgabe;\n"
                 "                 nichts wird geschrieben, der Rueckgabewert ist der der Pruefung\n"
                 "      --color=WANN  never, always oder auto: der Diff farbig wie bei git diff\n"
                 "                 (auto: nur auf einem Terminal)\n"
                 "      --force    den Lauf zulassen, den die Grenze fuer entfernte Areas ablehnt\n"
                 "      --max-remove=N, --max-remove=N%\n"
                 "                 die Grenze: hoechstens N Areas (N Prozent der Areas) aus\n"
                 "                 ECHOAREA.CTL entfernen; ohne Angabe 5 Areas oder 5 %, was\n"
                 "                 mehr ist\n"
                 "      --strict   jede Warnung zaehlt als Fehler: Rueckgabewert {errors}, nichts\n"
                 "                 geschrieben\n"
                 "  -h, --help     diese Hilfe zeigen\n"
                 "  -V, --version  die Version zeigen\n"
                 "      --         Ende der Optionen: was folgt, ist das Verzeichnis\n"
                 "  ?              als VERZEICHNIS: der Startbildschirm mit dem Beispielaufruf"),
    "",
    Translatable("Ohne --quiet folgt nach dem letzten Bildschirm eine Zeile auf der\n"
                 "Standardfehlerausgabe: geschriebene Areas, Gruppen, Areas ohne Gruppe,\n"
                 "Warnungen, der Pfad von ECHOAREA.CTL und die Aenderungen gegen den letzten\n"
                 "Lauf (\"3 neu, 1 entfernt, 2 verschoben, 4 geaendert\" oder \"unveraendert\")."),
    "",
    Translatable("Ein Lauf, der mehr Areas als die Grenze aus ECHOAREA.CTL naehme, jede\n"
                 "Gruppendatei mit Areas leerte, die Gruppendateien loeschte (USEINCLUDE\n"
                 "wechselt zum Zusammenfuehren) oder ECHOAREA.CTL ohne Area liesse, wird\n"
                 "abgelehnt: ein Fehler nennt, was er entfernte, nichts wird geschrieben. Die\n"
                 "Grenze von 5 Areas oder 5 % laesst die taeglichen Aenderungen des\n"
                 "Area-Managers durch und haelt eine Gruppe auf, die ein vergessenes\n"
                 "GROUPSTART nach NOGROUP.LOG schickte (bei 300 Areas: 15). Ein erster Lauf\n"
                 "wird nie abgelehnt."),
    "",
    Translatable("Jeder Lauf prueft die Konfiguration zuerst; ein Fehler beendet ihn, bevor\n"
                 "eine Datei geschrieben ist. Relative Namen in KORVELIN.CFG gelten ab dem\n"
                 "Verzeichnis von KORVELIN.CFG. Die Dateien werden unter voruebergehenden\n"
                 "Namen ({temporary}*) geschrieben und erst nach einem fehlerfreien Lauf an ihren\n"
                 "Platz gebracht; nach einem Fehler bleiben die des letzten Laufs. Die\n"
                 "Sperrdatei {lock} in ECHOCTLPATH laesst nur einen Lauf zugleich zu;\n"
                 "ein zweiter wartet nicht, er nennt den Prozess, der sie haelt."),
    "",
    Translatable("Rueckgabewert:"),
    nullptr,  // the table of the rules' exit statuses
    "",
    Translatable("Handbuch: man @"),
};

// A std::string must not be built from a null pointer, so a rule without a value gives an empty
// replacement.
std::string OrNone(const char* value) { return value != nullptr ? value : ""; }

// name is matched literally at the current position of a line; value is what the line gets in its
// place.
struct Placeholder {
  std::string_view name;
  std::string value;
};

// The rules the help names, each by its placeholder: the program's name, the
// lock file and the temporaries' prefix of the output transaction, and the
// status of a check that found errors.
std::vector<Placeholder> Placeholders(const PlatformRules& rules) {
  // The values are taken from the rules passed in, so a renamed lock file or a changed status
  // reaches the help without an edit to its paragraphs.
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
  // The rules are read anew for each line, so the text follows whichever rules are active at the
  // time of the call.
  const PlatformRules& rules = ActiveRules();
  const std::vector<Placeholder> placeholders = Placeholders(rules);
  // Scans from left to right and consumes either one placeholder or one byte per step. No
  // placeholder name is the start of another, so their order in the list does not matter. An empty
  // line skips the loop and gets only its line end.
  while (!line.empty()) {
    const auto named = std::find_if(placeholders.begin(), placeholders.end(),
                                    [&](const Placeholder& p) { return line.starts_with(p.name); });
    // Anything that is no known name is copied byte by byte, so a misspelt placeholder would
    // appear in the output as it was written.
    if (named == placeholders.end()) {
      text += line.front();
      line.remove_prefix(1);
    } else {
      // The value goes straight to the output and is not scanned again, so an "@" inside a value
      // stays an "@".
      text += named->value;
      line.remove_prefix(named->name.size());
    }
  }
  text += rules.files.line_end;
}

constexpr std::size_t kLineWidth = 79;
// The width of "128+n"; shorter statuses are padded to it so that the meanings start in one
// column.
constexpr std::size_t kStatusWidth = 5;

// One row of the exit-status table, its meaning wrapped at blanks below itself.
void AppendStatusRow(std::string& text, const ExitStatusRow& row) {
  // Built by appending: GCC 12 takes the concatenations for overlapping copies at -O3 (-Wrestrict).
  std::string line = "  ";
  // The min keeps the unsigned subtraction from wrapping around: a status longer than the column
  // gets no padding instead of a huge count. "75" gets three blanks, "128+n" none.
  line.append(row.status).append(kStatusWidth - std::min(kStatusWidth, row.status.size()), ' ');
  // The column where the meaning starts: two blanks, five for the status and one separating blank
  // make 8. It is taken from the real line length, so a longer status moves its continuation lines
  // along with it.
  const std::size_t indent = line.size() + 1;
  std::size_t from = 0;
  const std::string& meaning = row.meaning;
  // Each turn writes one output line. An empty meaning would write nothing, not even the status.
  while (from < meaning.size()) {
    // With an indent of 8 there is room for 71 characters of meaning; a remainder of exactly 71
    // still fits and is not wrapped.
    std::size_t room = kLineWidth - indent;
    std::size_t end = meaning.size();
    if (end - from > room) {
      // The search starts at from + room, one past the last character that fits, because a blank
      // there is dropped at the break and takes no room.
      end = meaning.rfind(' ', from + room);
      // No blank after from means a single word wider than the room. It is cut at the full width,
      // which also guarantees that from advances and the loop ends.
      if (end == std::string::npos || end <= from) end = from + room;
    }
    line += ' ';
    line.append(meaning, from, end - from);
    AppendLine(text, line);
    // One blank fewer than the indent, since the next turn adds the separating blank itself.
    line.assign(indent - 1, ' ');
    // Skips the blank the line was broken at, so that the next line does not start one column too
    // far right. After a cut inside a word nothing is skipped and no character is lost.
    from = end < meaning.size() && meaning[end] == ' ' ? end + 1 : end;
  }
}

}  // namespace

// Walks the paragraphs in order, splitting the translated text into lines only after translation,
// so a translation may break its lines elsewhere or have a different number of them.
std::string HelpText() {
  std::string text;
  for (const char* paragraph : kHelpParagraphs) {
    if (paragraph != nullptr) {
      const std::string_view lines = Translated(paragraph);
      // The last line has no "\n" after it: find then gives npos, the rest is appended and the
      // loop ends. A paragraph ending in "\n" would therefore add an empty line.
      for (std::size_t from = 0, end = 0; end != std::string_view::npos; from = end + 1) {
        end = lines.find('\n', from);
        AppendLine(text, lines.substr(from, end == std::string_view::npos ? end : end - from));
      }
      continue;
    }
    // The nullptr entry is where the table goes, so its place in the help is set by its position
    // in kHelpParagraphs.
    for (const ExitStatusRow& row : ExitStatusTable(ActiveRules())) AppendStatusRow(text, row);
  }
  return text;
}

std::string VersionText() {
  std::string text;
  // The "@" becomes the program's name in AppendLine, as in the help. KORVELIN_PACKAGE_VERSION has
  // to be a string literal, since it is joined to the text by the preprocessor's neighbouring
  // literals.
  AppendLine(text, "@ " KORVELIN_PACKAGE_VERSION);
  AppendLine(text, kVersionLine);
  return text;
}

}  // namespace korvelin
