// A host file system that passes every call on to another one (the real
// POSIX file system by default) and makes chosen calls fail, in the manner of
// SQLite's fault injection: "call N of kind K fails with fault E, once or from
// then on". A failure sweep runs a whole job again and again with the fault at
// N = 1, 2, 3 ... and checks the outcome at each N.
#pragma once

#include <array>
#include <cstddef>

#include "host/host_file_system.h"

namespace korvelin::testing {

enum class HostCall { kDriveExists, kOpen, kRead, kWrite, kSize, kSeek, kTruncate, kClose, kDelete, kLocate };
inline constexpr int kHostCallKinds = static_cast<int>(HostCall::kLocate) + 1;

class FaultInjectingFileSystem final : public HostFileSystem {
 public:
  explicit FaultInjectingFileSystem(HostFileSystem& real = PosixFileSystem()) : real_(real) {}

  // Call number n (counted from 1, from now on) of kind fails with fault;
  // with persistent, every later call of that kind fails too. Replaces an
  // earlier plan for the same kind. A failing Close still releases the
  // handle; a failing Write takes no byte; a failing DriveExists says no.
  void FailCall(HostCall kind, int n, HostFault fault, bool persistent = false);
  // Removes every plan; the counts start again from zero.
  void Clear();
  // Calls of kind made since the last plan for it (or since Clear).
  int Calls(HostCall kind) const { return plans_[Index(kind)].calls; }

  bool DriveExists(char drive) override;
  HostOpenResult Open(const HostFileName& name, HostAccess access, bool truncate) override;
  HostTransferResult Read(int handle, char* buffer, std::size_t size) override;
  HostTransferResult Write(int handle, const char* data, std::size_t size) override;
  HostSizeResult Size(int handle) override;
  HostFault Seek(int handle, std::int64_t offset) override;
  HostFault Truncate(int handle, std::int64_t length) override;
  HostFault Close(int handle) override;
  HostFault Delete(const HostFileName& name) override;
  HostLocateResult Locate(const HostFileName& name) override;

 private:
  struct Plan {
    int calls = 0;
    int fail_at = 0;  // 0: never
    bool persistent = false;
    HostFault fault = HostFault::kNone;
  };
  static std::size_t Index(HostCall kind) { return static_cast<std::size_t>(kind); }
  // Counts the call and gives the fault it must fail with, kNone to pass it on.
  HostFault Next(HostCall kind);

  HostFileSystem& real_;
  std::array<Plan, kHostCallKinds> plans_{};
};

}  // namespace korvelin::testing
