#include "support/fault_injecting_file_system.h"

#include <string>

namespace korvelin::testing {

void FaultInjectingFileSystem::FailCall(HostCall kind, int n, HostFault fault, bool persistent) {
  plans_[Index(kind)] = Plan{0, n, persistent, fault};
}

void FaultInjectingFileSystem::Clear() { plans_ = {}; }

HostFault FaultInjectingFileSystem::Next(HostCall kind) {
  Plan& plan = plans_[Index(kind)];
  ++plan.calls;
  bool fails = plan.fail_at > 0 && (plan.calls == plan.fail_at || (plan.persistent && plan.calls > plan.fail_at));
  return fails ? plan.fault : HostFault::kNone;
}

bool FaultInjectingFileSystem::DriveExists(char drive) {
  if (Next(HostCall::kDriveExists) != HostFault::kNone) return false;
  return real_.DriveExists(drive);
}

HostOpenResult FaultInjectingFileSystem::Open(const HostFileName& name, HostAccess access, bool truncate) {
  HostFault fault = Next(HostCall::kOpen);
  if (fault != HostFault::kNone) return {-1, fault};
  return real_.Open(name, access, truncate);
}

HostTransferResult FaultInjectingFileSystem::Read(int handle, char* buffer, std::size_t size) {
  HostFault fault = Next(HostCall::kRead);
  if (fault != HostFault::kNone) return {0, fault};
  return real_.Read(handle, buffer, size);
}

HostTransferResult FaultInjectingFileSystem::Write(int handle, const char* data, std::size_t size) {
  HostFault fault = Next(HostCall::kWrite);
  if (fault != HostFault::kNone) return {0, fault};
  return real_.Write(handle, data, size);
}

HostSizeResult FaultInjectingFileSystem::Size(int handle) {
  HostFault fault = Next(HostCall::kSize);
  if (fault != HostFault::kNone) return {0, fault};
  return real_.Size(handle);
}

HostFault FaultInjectingFileSystem::Seek(int handle, std::int64_t offset) {
  HostFault fault = Next(HostCall::kSeek);
  if (fault != HostFault::kNone) return fault;
  return real_.Seek(handle, offset);
}

HostFault FaultInjectingFileSystem::Truncate(int handle, std::int64_t length) {
  HostFault fault = Next(HostCall::kTruncate);
  if (fault != HostFault::kNone) return fault;
  return real_.Truncate(handle, length);
}

HostFault FaultInjectingFileSystem::Close(int handle) {
  HostFault fault = Next(HostCall::kClose);
  HostFault real_fault = real_.Close(handle);
  return fault != HostFault::kNone ? fault : real_fault;
}

HostFault FaultInjectingFileSystem::Delete(const HostFileName& name) {
  HostFault fault = Next(HostCall::kDelete);
  if (fault != HostFault::kNone) return fault;
  return real_.Delete(name);
}

HostLocateResult FaultInjectingFileSystem::Locate(const HostFileName& name) {
  HostFault fault = Next(HostCall::kLocate);
  if (fault != HostFault::kNone) return {fault, false, std::string()};
  return real_.Locate(name);
}

}  // namespace korvelin::testing
