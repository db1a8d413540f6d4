// The help and version texts. The package version comes from the build
// (CMake's project version); the version line is the banner's.
#include "driver/command_line_texts.h"

#include <string_view>

#include "banner/banner.h"
#include "platform/platform_rules.h"

namespace korvelin {

namespace {

// "@" stands for the program's name.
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
    "  -h, --help     diese Hilfe zeigen",
    "  -V, --version  die Version zeigen",
    "      --         Ende der Optionen: was folgt, ist das Verzeichnis",
    "  ?              als VERZEICHNIS: der Startbildschirm mit dem Beispielaufruf",
    "",
    "Ohne --quiet folgt nach dem letzten Bildschirm eine Zeile auf der",
    "Standardfehlerausgabe: geschriebene Areas, Gruppen, Areas ohne Gruppe,",
    "Warnungen und der Pfad von ECHOAREA.CTL.",
    "",
    "Jeder Lauf prueft die Konfiguration zuerst; ein Fehler beendet ihn, bevor",
    "eine Datei geschrieben ist. Relative Namen in KORVELIN.CFG gelten ab dem",
    "Verzeichnis von KORVELIN.CFG. Die Dateien werden unter voruebergehenden",
    "Namen (.@.*) geschrieben und erst nach einem fehlerfreien Lauf an ihren",
    "Platz gebracht; nach einem Fehler bleiben die des letzten Laufs. Die",
    "Sperrdatei KORVELIX.LCK in ECHOCTLPATH laesst nur einen Lauf zugleich zu;",
    "ein zweiter wartet nicht, er nennt den Prozess, der sie haelt.",
    "",
    "Rueckgabewert:",
    "  0    Lauf beendet; Pruefung ohne Befund; Hilfe, Version, Startbildschirm",
    "  1    Programmfehler (\"unerwarteter Programmfehler\"); Pruefung mit Fehlern;",
    "       ein anderer Lauf schreibt gerade in ECHOCTLPATH",
    "  2    Datei oder Verzeichnis nicht gefunden, kein Verzeichnis angegeben,",
    "       unbekannte Option oder mehr als ein Verzeichnis",
    "  3    Pruefung nur mit Warnungen",
    "  128+n nach dem Signal n vor dem Abschluss (SIGTERM 143, SIGHUP 129,",
    "       SIGINT 130); die Dateien des letzten Laufs bleiben",
    "  255  Fehler beim Schreiben der letzten Puffer oder der Standardausgabe",
    "",
    "Handbuch: man @",
};

// line with "@" replaced by the program's name, and the build's line end.
void AppendLine(std::string& text, std::string_view line) {
  const PlatformRules& rules = ActiveRules();
  for (char c : line) {
    if (c == '@') {
      text += rules.diagnostics_program;
    } else {
      text += c;
    }
  }
  text += rules.line_end;
}

}  // namespace

std::string HelpText() {
  std::string text;
  for (const char* line : kHelpLines) AppendLine(text, line);
  return text;
}

std::string VersionText() {
  std::string text;
  AppendLine(text, "@ " KORVELIN_PACKAGE_VERSION);
  AppendLine(text, kVersionLine);
  return text;
}

}  // namespace korvelin
