// The banner box: seven lines of 25 characters and the version line. The
// box's lines are translated where the locale asks for it (a translation
// keeps the 25 characters); the program's name and its version line stay.
#include "banner/banner.h"

#include "textrt/screen/console.h"
#include "textrt/text/translation.h"

namespace korvelin {

const char kVersionLine[] = "KORVELIN Version 1 Beta a3 (24.05.98)";

const char* const kStartIdentityLine1 = "| KORVELIN              |";
const char* const kStartIdentityLine2 = Translatable("| Areasteuerung         |");
const char* const kProgressIdentityLine1 = Translatable("| KORVELIN arbeitet ... |");
const char* const kProgressIdentityLine2 = Translatable("| Areas werden erzeugt  |");

namespace {

const char kBorderLine[] = " ----------------------- ";
const char* const kSharedIdentityLine3 = Translatable("| fuer SqaFix & Squish  |");
const char* const kSharedIdentityLine4 = Translatable("| FidoNet Mailbox       |");
const char* const kSharedIdentityLine5 = Translatable("| MSGAREA-Generator     |");

}  // namespace

void ShowBanner(const char* identity_line1, const char* identity_line2) {
  ClearScreen();
  WriteLine(kConsole, kBorderLine);
  WriteLine(kConsole, Translated(identity_line1));
  WriteLine(kConsole, Translated(identity_line2));
  WriteLine(kConsole, Translated(kSharedIdentityLine3));
  WriteLine(kConsole, Translated(kSharedIdentityLine4));
  WriteLine(kConsole, Translated(kSharedIdentityLine5));
  WriteLine(kConsole, kBorderLine);
  WriteLine(kConsole, kVersionLine);
}

}  // namespace korvelin
