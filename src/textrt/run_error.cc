// The BASIC run time's message texts, used only by the report of a failure
// that the trap did not receive.
#include "textrt/run_error.h"

namespace korvelin {

void Raise(int code) { throw RunError(code); }

namespace {

struct CodeMessage {
  int code;
  const char* text;
};

constexpr CodeMessage kMessages[] = {
    {kIllegalFunctionCall, "Illegal function call"},
    {kOutOfMemory, "Out of memory"},
    {kOutOfStringSpace, "Out of string space"},
    {kBadFileNameOrNumber, "Bad file name or number"},
    {kFileNotFound, "File not found"},
    {kBadFileMode, "Bad file mode"},
    {kFileAlreadyOpen, "File already open"},
    {kDeviceIoError, "Device I/O error"},
    {kDiskFull, "Disk full"},
    {kInputPastEndOfFile, "Input past end of file"},
    {kBadFileName, "Bad file name"},
    {kTooManyFiles, "Too many files"},
    {kDeviceUnavailable, "Device unavailable"},
    {kPermissionDenied, "Permission denied"},
    {kDiskNotReady, "Disk not ready"},
    {kDiskMediaError, "Disk-media error"},
    {kPathFileAccessError, "Path/File access error"},
    {kPathNotFound, "Path not found"},
};

}  // namespace

const char* ErrorMessage(int code) {
  for (const CodeMessage& m : kMessages) {
    if (m.code == code) return m.text;
  }
  return "Unprintable error";
}

}  // namespace korvelin
