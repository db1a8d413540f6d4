#include "driver/screens.h"

#include "banner/banner.h"
#include "textrt/screen/console.h"
#include "textrt/text/run_error.h"
#include "textrt/text/translation.h"

namespace korvelin {

namespace {

// The example's command line is not marked: it is the same in every language.
const char* const kUsageLines[] = {
    Translatable("Bitte KORVELIN.EXE mit Angabe des Pfades zur KORVELIN.CFG starten!"),
    "",
    Translatable("   Beispiel:"),
    "   KORVELIN C:\\BBS\\KORVELIN\\",
    "",
    Translatable("Es wird Standardmaessig immer KORVELIN.CFG verwendet."),
    "",
};

}  // namespace

void ShowUsageScreen(const Text& config_dir, int code) {
  ShowBanner(kStartIdentityLine1, kStartIdentityLine2);
  for (const char* line : kUsageLines) WriteLine(kConsole, Translated(line));
  if (code == kFileNotFound) WriteLine(kConsole, Translated("Das Programm kann die Datei KORVELIN.CFG nicht finden!"));
  if (code == kPathNotFound) {
    WriteLine(kConsole, Translated("Die Pfadangabe zu KORVELIN.CFG ist falsch!"));
    // One item, as the line always was, but not joined into one text: any
    // ConfigDir the program took, up to the longest text, can be shown.
    WriteJoinedLine(kConsole, Translated("Ihr angegebener Pfad: "), config_dir);
  }
}

void ShowFatalMessage(int code) {
  WriteLine(kConsole, Translated("unerwarteter Programmfehler"));
  WriteNumberLine(code);
}

}  // namespace korvelin
