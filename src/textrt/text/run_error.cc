// The codes' texts: the BASIC run time's messages, used only by the report
// of a failure that the trap did not receive, and their German meanings.
#include "textrt/text/run_error.h"

#include <utility>

#include "textrt/text/translation.h"

namespace korvelin {

void Raise(int code) { throw RunError(code); }

void RaiseReported(int code) {
  RunError error(code);
  error.MarkReported();
  throw error;
}

void RaiseOnFile(int code, FailedFile file) { throw RunError(code, std::move(file)); }

namespace {

// Each code's message as the BASIC run time prints it, and what it means in
// the program's plain German (umlauts as ae, oe, ue), for the diagnostics on
// standard error, translated where the locale asks for it; the screens keep
// showing the bare number.
struct CodeMessage {
  int code;
  const char* text;
  const char* meaning;
};

constexpr CodeMessage kMessages[] = {
    {kIllegalFunctionCall, "Illegal function call",
     Translatable("Unzulaessiger Funktionsaufruf (etwa eine Zeile ueber 32766 Bytes)")},
    {kOutOfMemory, "Out of memory", Translatable("Kein Speicher mehr frei")},
    {kOutOfStringSpace, "Out of string space", Translatable("Kein Platz mehr fuer Texte")},
    {kBadFileNameOrNumber, "Bad file name or number", Translatable("Kein Dateiname oder falsche Kanalnummer")},
    {kFileNotFound, "File not found", Translatable("Datei nicht gefunden")},
    {kBadFileMode, "Bad file mode",
     Translatable("Falscher Dateimodus (etwa ein Geraet oder eine FIFO statt einer Datei)")},
    {kFileAlreadyOpen, "File already open", Translatable("Datei schon geoeffnet")},
    {kDeviceIoError, "Device I/O error", Translatable("Ein-/Ausgabefehler am Geraet")},
    {kDiskFull, "Disk full", Translatable("Datentraeger voll")},
    {kInputPastEndOfFile, "Input past end of file", Translatable("Lesen hinter dem Dateiende (leere Datei?)")},
    {kBadFileName, "Bad file name", Translatable("Ungueltiger Dateiname")},
    {kTooManyFiles, "Too many files", Translatable("Zu viele Dateien")},
    {kDeviceUnavailable, "Device unavailable", Translatable("Laufwerk nicht verfuegbar")},
    {kPermissionDenied, "Permission denied",
     Translatable("Zugriff verweigert (von einem anderen Prozess belegt oder schreibgeschuetzt)")},
    {kDiskNotReady, "Disk not ready", Translatable("Laufwerk nicht bereit")},
    {kDiskMediaError, "Disk-media error", Translatable("Datentraegerfehler")},
    {kPathFileAccessError, "Path/File access error",
     Translatable("Zugriff auf Pfad oder Datei nicht moeglich (schreibgeschuetzt oder keine Berechtigung)")},
    {kPathNotFound, "Path not found", Translatable("Pfad nicht gefunden")},
};

const CodeMessage* Find(int code) {
  for (const CodeMessage& m : kMessages) {
    if (m.code == code) return &m;
  }
  return nullptr;
}

}  // namespace

const char* ErrorMessage(int code) {
  const CodeMessage* m = Find(code);
  return m != nullptr ? m->text : "Unprintable error";
}

const char* ErrorMeaning(int code) {
  const CodeMessage* m = Find(code);
  return m != nullptr ? Translated(m->meaning) : Translated("Unbekannter Fehler");
}

}  // namespace korvelin
