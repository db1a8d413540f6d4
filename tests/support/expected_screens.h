// The screens both builds print with standard output redirected, written out
// byte for byte as a user sees them (not built from the program's own texts).
#pragma once

#include <string>

namespace korvelin::testing {

inline const std::string kUsageScreen =
    " ----------------------- \r\n"
    "| KORVELIN              |\r\n"
    "| Areasteuerung         |\r\n"
    "| fuer SqaFix & Squish  |\r\n"
    "| FidoNet Mailbox       |\r\n"
    "| MSGAREA-Generator     |\r\n"
    " ----------------------- \r\n"
    "KORVELIN Version 1 Beta a3 (24.05.98)\r\n"
    "Bitte KORVELIN.EXE mit Angabe des Pfades zur KORVELIN.CFG starten!\r\n"
    "\r\n"
    "   Beispiel:\r\n"
    "   KORVELIN C:\\BBS\\KORVELIN\\\r\n"
    "\r\n"
    "Es wird Standardmaessig immer KORVELIN.CFG verwendet.\r\n"
    "\r\n";

inline const std::string kFileMissingLine = "Das Programm kann die Datei KORVELIN.CFG nicht finden!\r\n";

inline const std::string kProgressBanner =
    " ----------------------- \r\n"
    "| KORVELIN arbeitet ... |\r\n"
    "| Areas werden erzeugt  |\r\n"
    "| fuer SqaFix & Squish  |\r\n"
    "| FidoNet Mailbox       |\r\n"
    "| MSGAREA-Generator     |\r\n"
    " ----------------------- \r\n"
    "KORVELIN Version 1 Beta a3 (24.05.98)\r\n";

// The usage screen of code 76, naming config_dir.
inline std::string PathNotFoundScreen(const std::string& config_dir) {
  return kUsageScreen + "Die Pfadangabe zu KORVELIN.CFG ist falsch!\r\n" + "Ihr angegebener Pfad: " + config_dir +
         "\r\n";
}

// The fatal message with the code's digits.
inline std::string Fatal(const std::string& code) { return "unerwarteter Programmfehler\r\n " + code + " \r\n"; }

// Every "\" as "/", as the Linux build shows the names it forms or shows.
inline std::string Slashed(std::string s) {
  for (char& c : s) {
    if (c == '\\') c = '/';
  }
  return s;
}

}  // namespace korvelin::testing
