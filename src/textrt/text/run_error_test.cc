// The codes and the run time's message texts, byte for byte: the codes decide
// the trap's screen and the texts appear in the report of an untrapped failure.
#include "textrt/text/run_error.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <utility>

namespace korvelin {
namespace {

TEST(RunError, EveryCodeWithItsMessageText) {
  // The codes stand here as plain numbers, so a changed constant fails the test instead of moving
  // the expectation with it. The first 18 pairs keep the order of named below; the last five are
  // codes without a message and have to stay behind them.
  const std::pair<int, const char*> cases[] = {
      {5, "Illegal function call"},   {7, "Out of memory"},          {14, "Out of string space"},
      {52, "Bad file name or number"}, {53, "File not found"},        {54, "Bad file mode"},
      {55, "File already open"},      {57, "Device I/O error"},      {61, "Disk full"},
      {62, "Input past end of file"}, {64, "Bad file name"},         {67, "Too many files"},
      {68, "Device unavailable"},     {70, "Permission denied"},     {71, "Disk not ready"},
      {72, "Disk-media error"},       {75, "Path/File access error"}, {76, "Path not found"},
      {1, "Unprintable error"},       {6, "Unprintable error"},      {56, "Unprintable error"},
      {77, "Unprintable error"},      {255, "Unprintable error"},
  };
  // The std::string makes the check compare characters; two const char* would be compared as
  // addresses.
  for (const auto& [code, text] : cases) EXPECT_EQ(std::string(ErrorMessage(code)), text) << "code " << code;

  const int named[] = {kIllegalFunctionCall, kOutOfMemory,     kOutOfStringSpace, kBadFileNameOrNumber,
                       kFileNotFound,        kBadFileMode,     kFileAlreadyOpen,  kDeviceIoError,
                       kDiskFull,            kInputPastEndOfFile, kBadFileName,   kTooManyFiles,
                       kDeviceUnavailable,   kPermissionDenied, kDiskNotReady,    kDiskMediaError,
                       kPathFileAccessError, kPathNotFound};
  // Constant and number are matched by position: named[2], kOutOfStringSpace, against cases[2],
  // 14. A new code needs the same index in both lists. The bound is the size of named, which
  // leaves out the codes without a message.
  for (std::size_t i = 0; i < std::size(named); ++i) EXPECT_EQ(named[i], cases[i].first) << "constant " << i;
}

}  // namespace
}  // namespace korvelin
