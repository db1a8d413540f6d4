// The banner box: seven lines of 25 characters and the version line.
#include "banner/banner.h"

#include "textrt/console.h"

namespace korvelin {

const char kVersionLine[] = "KORVELIN Version 1 Beta a3 (24.05.98)";

const char kStartIdentityLine1[] = "| KORVELIN              |";
const char kStartIdentityLine2[] = "| Areasteuerung         |";
const char kProgressIdentityLine1[] = "| KORVELIN arbeitet ... |";
const char kProgressIdentityLine2[] = "| Areas werden erzeugt  |";

namespace {

const char kBorderLine[] = " ----------------------- ";
const char kSharedIdentityLine3[] = "| fuer SqaFix & Squish  |";
const char kSharedIdentityLine4[] = "| FidoNet Mailbox       |";
const char kSharedIdentityLine5[] = "| MSGAREA-Generator     |";

}  // namespace

void ShowBanner(const char* identity_line1, const char* identity_line2) {
  ClearScreen();
  WriteLine(kConsole, kBorderLine);
  WriteLine(kConsole, identity_line1);
  WriteLine(kConsole, identity_line2);
  WriteLine(kConsole, kSharedIdentityLine3);
  WriteLine(kConsole, kSharedIdentityLine4);
  WriteLine(kConsole, kSharedIdentityLine5);
  WriteLine(kConsole, kBorderLine);
  WriteLine(kConsole, kVersionLine);
}

}  // namespace korvelin
