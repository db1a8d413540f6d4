#include "driver/screens.h"

#include "banner/banner.h"
#include "textrt/console.h"
#include "textrt/run_error.h"

namespace korvelin {

namespace {

const char* const kUsageLines[] = {
    "Bitte KORVELIN.EXE mit Angabe des Pfades zur KORVELIN.CFG starten!",
    "",
    "   Beispiel:",
    "   KORVELIN C:\\BBS\\KORVELIN\\",
    "",
    "Es wird Standardmaessig immer KORVELIN.CFG verwendet.",
    "",
};

}  // namespace

void ShowUsageScreen(const Text& config_dir, int code) {
  ShowBanner(kStartIdentityLine1, kStartIdentityLine2);
  for (const char* line : kUsageLines) WriteLine(kConsole, line);
  if (code == kFileNotFound) WriteLine(kConsole, "Das Programm kann die Datei KORVELIN.CFG nicht finden!");
  if (code == kPathNotFound) {
    WriteLine(kConsole, "Die Pfadangabe zu KORVELIN.CFG ist falsch!");
    // One item, as the line always was, but not joined into one text: any
    // ConfigDir the program took, up to the longest text, can be shown.
    WriteJoinedLine(kConsole, "Ihr angegebener Pfad: ", config_dir);
  }
}

void ShowFatalMessage(int code) {
  WriteLine(kConsole, "unerwarteter Programmfehler");
  WriteNumberLine(code);
}

}  // namespace korvelin
