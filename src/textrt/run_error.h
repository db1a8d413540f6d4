// RunError: the program's one kind of failure, a numeric code greater than 0.
// The codes are visible behaviour: the trap chooses the usage screen or the
// fatal message by them, and the fatal message prints them.
#pragma once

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

// Thrown by every operation that cannot do its job; caught only by the trap.
class RunError {
 public:
  explicit RunError(int code) : code_(code) {}
  int code() const { return code_; }

 private:
  int code_;
};

// Raises RunError(code).
[[noreturn]] void Raise(int code);

// The run time's message text for a code, "Unprintable error" for a code without one.
const char* ErrorMessage(int code);

}  // namespace korvelin
