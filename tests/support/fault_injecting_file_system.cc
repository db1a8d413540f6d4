#include "support/fault_injecting_file_system.h"

#include <string>

namespace korvelin::testing {

std::string NameOf(const HostFileName& name) {
  std::string file = std::string(1, name.drive) + ":";
  for (const HostNameComponent& component : name.components) file += "\\" + component.given;
  return file;
}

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

void FaultInjectingFileSystem::Observe(HostCall kind, HostFault injected, HostFault result, std::string file,
                                       std::optional<HostAccess> access, std::string_view written) {
  if (observer_) observer_(HostCallRecord{kind, std::move(file), access, injected, result, written});
}

void FaultInjectingFileSystem::ObserveOnHandle(HostCall kind, HostFault injected, HostFault result, int handle,
                                               std::string_view written) {
  if (!observer_) return;
  auto open = open_files_.find(handle);
  if (open == open_files_.end()) {
    Observe(kind, injected, result, std::string(), std::nullopt, written);
  } else {
    Observe(kind, injected, result, open->second.file, open->second.access, written);
  }
}

bool FaultInjectingFileSystem::DriveExists(char drive) {
  HostFault fault = Next(HostCall::kDriveExists);
  bool exists = fault == HostFault::kNone && real_.DriveExists(drive);
  Observe(HostCall::kDriveExists, fault, exists ? HostFault::kNone : HostFault::kNotFound, std::string(), std::nullopt);
  return exists;
}

HostOpenResult FaultInjectingFileSystem::Open(const HostFileName& name, HostAccess access, bool truncate) {
  HostFault fault = Next(HostCall::kOpen);
  HostOpenResult opened = fault != HostFault::kNone ? HostOpenResult{-1, fault} : real_.Open(name, access, truncate);
  std::string file = NameOf(name);
  if (opened.fault == HostFault::kNone) open_files_[opened.handle] = OpenFile{file, access};
  Observe(HostCall::kOpen, fault, opened.fault, std::move(file), access);
  return opened;
}

HostTransferResult FaultInjectingFileSystem::Read(int handle, char* buffer, std::size_t size) {
  HostFault fault = Next(HostCall::kRead);
  HostTransferResult got = fault != HostFault::kNone ? HostTransferResult{0, fault} : real_.Read(handle, buffer, size);
  ObserveOnHandle(HostCall::kRead, fault, got.fault, handle);
  return got;
}

HostTransferResult FaultInjectingFileSystem::ReadAt(int handle, char* buffer, std::size_t size, std::int64_t offset) {
  HostFault fault = Next(HostCall::kRead);
  HostTransferResult got =
      fault != HostFault::kNone ? HostTransferResult{0, fault} : real_.ReadAt(handle, buffer, size, offset);
  ObserveOnHandle(HostCall::kRead, fault, got.fault, handle);
  return got;
}

HostTransferResult FaultInjectingFileSystem::Write(int handle, const char* data, std::size_t size) {
  HostFault fault = Next(HostCall::kWrite);
  HostTransferResult put = fault != HostFault::kNone ? HostTransferResult{0, fault} : real_.Write(handle, data, size);
  ObserveOnHandle(HostCall::kWrite, fault, put.fault, handle, std::string_view(data, put.bytes));
  return put;
}

HostFault FaultInjectingFileSystem::Seek(int handle, std::int64_t offset) {
  HostFault fault = Next(HostCall::kSeek);
  HostFault result = fault != HostFault::kNone ? fault : real_.Seek(handle, offset);
  ObserveOnHandle(HostCall::kSeek, fault, result, handle);
  return result;
}

HostFault FaultInjectingFileSystem::Truncate(int handle, std::int64_t length) {
  HostFault fault = Next(HostCall::kTruncate);
  HostFault result = fault != HostFault::kNone ? fault : real_.Truncate(handle, length);
  ObserveOnHandle(HostCall::kTruncate, fault, result, handle);
  return result;
}

HostFault FaultInjectingFileSystem::Close(int handle) {
  HostFault fault = Next(HostCall::kClose);
  HostFault real_fault = real_.Close(handle);
  HostFault result = fault != HostFault::kNone ? fault : real_fault;
  ObserveOnHandle(HostCall::kClose, fault, result, handle);
  open_files_.erase(handle);
  return result;
}

template <typename Call>
HostFault FaultInjectingFileSystem::OnName(HostCall kind, const HostFileName& name, Call call) {
  HostFault fault = Next(kind);
  HostFault result = fault != HostFault::kNone ? fault : call();
  Observe(kind, fault, result, NameOf(name), std::nullopt);
  return result;
}

HostFault FaultInjectingFileSystem::Delete(const HostFileName& name) {
  return OnName(HostCall::kDelete, name, [&] { return real_.Delete(name); });
}

HostLocateResult FaultInjectingFileSystem::Locate(const HostFileName& name) {
  HostFault fault = Next(HostCall::kLocate);
  HostLocateResult where =
      fault != HostFault::kNone ? HostLocateResult{fault, false, std::string()} : real_.Locate(name);
  Observe(HostCall::kLocate, fault, where.fault, NameOf(name), std::nullopt);
  return where;
}

HostFault FaultInjectingFileSystem::Rename(const HostFileName& from, const HostFileName& to) {
  return OnName(HostCall::kRename, from, [&] { return real_.Rename(from, to); });
}

HostFault FaultInjectingFileSystem::Link(const HostFileName& existing, const HostFileName& second) {
  return OnName(HostCall::kLink, existing, [&] { return real_.Link(existing, second); });
}

HostFault FaultInjectingFileSystem::Sync(const HostFileName& name) {
  return OnName(HostCall::kSync, name, [&] { return real_.Sync(name); });
}

}  // namespace korvelin::testing
