// RunError: the program's one kind of failure, a numeric code greater than 0.
// The codes are visible behaviour: the trap chooses the usage screen or the
// fatal message by them, and the fatal message prints them.
#pragma once

#include <string>
#include <utility>

namespace korvelin {

inline constexpr int kIllegalFunctionCall = 5;
inline constexpr int kOutOfMemory = 7;
inline constexpr int kOutOfStringSpace = 14;
inline constexpr int kBadFileNameOrNumber = 52;
inline constexpr int kFileNotFound = 53;
inline constexpr int kBadFileMode = 54;
inline constexpr int kFileAlreadyOpen = 55;
inline constexpr int kDeviceIoError = 57;
inline constexpr int kDiskFull = 61;
inline constexpr int kInputPastEndOfFile = 62;
inline constexpr int kBadFileName = 64;
inline constexpr int kTooManyFiles = 67;
inline constexpr int kDeviceUnavailable = 68;
inline constexpr int kPermissionDenied = 70;
inline constexpr int kDiskNotReady = 71;
inline constexpr int kDiskMediaError = 72;
inline constexpr int kPathFileAccessError = 75;
inline constexpr int kPathNotFound = 76;

// The file a failing operation worked on, for the diagnostics: the name as
// the program formed it, the configuration keyword that named it (or none),
// and for a read the line it failed in (0 for every other operation).
struct FailedFile {
  std::string name;
  const char* keyword = nullptr;
  int line = 0;
};

// Thrown by every operation that cannot do its job; caught only by the trap.
// The operations on files say which file; the code alone decides what the
// trap does.
class RunError {
 public:
  explicit RunError(int code) : code_(code) {}
  RunError(int code, FailedFile file) : code_(code), names_file_(true), file_(std::move(file)) {}
  int code() const { return code_; }
  bool names_file() const { return names_file_; }
  const FailedFile& file() const { return file_; }
  // Whether the finding that says what failed has been reported already.
  bool reported() const { return reported_; }
  void MarkReported() { reported_ = true; }
  // Names the file for a failure raised without one (a name refused while it
  // was completed); a file already named stays.
  void NameFileUnlessNamed(FailedFile file) {
    if (names_file_) return;
    names_file_ = true;
    file_ = std::move(file);
  }

 private:
  int code_;
  bool names_file_ = false;
  bool reported_ = false;
  FailedFile file_;
};

// Raises RunError(code).
[[noreturn]] void Raise(int code);
// Raises RunError(code) for a failure whose finding its finder has reported.
[[noreturn]] void RaiseReported(int code);
// Raises RunError(code) for an operation on file.
[[noreturn]] void RaiseOnFile(int code, FailedFile file);

// The run time's message text for a code, "Unprintable error" for a code without one.
const char* ErrorMessage(int code);
// What the code means, for the diagnostics: in German "Datei nicht gefunden"
// for 53, "Unbekannter Fehler" for a code without a meaning; translated
// where the locale asks for it (Translated).
const char* ErrorMeaning(int code);

}  // namespace korvelin
