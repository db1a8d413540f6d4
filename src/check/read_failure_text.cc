/*
 * Turns the code of a failed open or read into a short German phrase by searching a fixed table,
 * with a general phrase for codes the table lacks.
 */
#include "check/read_failure_text.h"

#include "textrt/run_error.h"

namespace korvelin {

namespace {

struct CodeText {
  int code;
  const char* text;
};

// The codes an open or a read of a configuration can raise.
const CodeText kCodeTexts[] = {
    {kOutOfStringSpace, "kein Speicher mehr"},
    {kBadFileNameOrNumber, "kein Dateiname"},
    {kFileNotFound, "Datei nicht gefunden"},
    {kBadFileMode, "keine Datei (ein Geraet oder eine FIFO)"},
    {kFileAlreadyOpen, "Datei schon geoeffnet"},
    {kDeviceIoError, "Geraetefehler beim Lesen"},
    {kInputPastEndOfFile, "Datei ist leer"},
    {kBadFileName, "ungueltiger Dateiname"},
    {kTooManyFiles, "zu viele offene Dateien"},
    {kDeviceUnavailable, "Laufwerk nicht vorhanden"},
    {kPermissionDenied, "Datei von einem anderen Prozess belegt"},
    {kDiskNotReady, "Datentraeger nicht bereit"},
    {kDiskMediaError, "Datentraegerfehler"},
    {kPathFileAccessError, "Zugriff verweigert"},
    {kPathNotFound, "Pfad nicht gefunden"},
};

}  // namespace

std::string ReadFailureText(int code) {
  // Stays in place when no entry matches, so the result is never empty.
  const char* text = "Fehler beim Lesen";
  // The search does not stop at a match: were a code listed twice, the later entry would win.
  for (const CodeText& entry : kCodeTexts) {
    if (entry.code == code) text = entry.text;
  }
  return text;
}

}  // namespace korvelin
