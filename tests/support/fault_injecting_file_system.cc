/*
 * Passes host file calls on to a wrapped file system, counts them by kind and puts a planned fault
 * in place of chosen ones. A call first goes through Next, which picks the fault; the real call
 * follows only when there is none, except that Close always reaches the real system; the outcome
 * then goes to the observer. OnFile and GivingHandle hold this sequence for many of the calls, and
 * the others spell it out. The map open_files_ ties them together: calls that give a handle enter
 * its name, later calls on the handle look it up, and Close removes it.
 */
#include "support/fault_injecting_file_system.h"

#include <string>

namespace korvelin::testing {

// Drive C with the components BBS and A.CFG gives "C:\BBS\A.CFG"; with no components the result is
// "C:", without a backslash.
std::string NameOf(const HostFileName& name) {
  std::string file = std::string(1, name.drive) + ":";
  for (const HostNameComponent& component : name.components) file += "\\" + component.given;
  return file;
}

// The new plan starts with zero calls, so n counts from here. An n of 0 fails nothing but still
// restarts the count for this kind.
void FaultInjectingFileSystem::FailCall(HostCall kind, int n, HostFault fault, bool persistent) {
  plans_[Index(kind)] = Plan{0, n, persistent, fault};
}

// Only plans and counts go; the observer, the step before a call and the names of open handles
// stay.
void FaultInjectingFileSystem::Clear() { plans_ = {}; }

HostFault FaultInjectingFileSystem::Next(HostCall kind, const std::string& file) {
  // Runs before the plan is read, so a FailCall made inside this step with n = 1 for the same kind
  // already hits the present call.
  if (before_) before_(kind, file);
  Plan& plan = plans_[Index(kind)];
  ++plan.calls;
  // With fail_at 3, calls 1 and 2 pass and call 3 fails; call 4 passes again unless the plan is
  // persistent.
  bool fails = plan.fail_at > 0 && (plan.calls == plan.fail_at || (plan.persistent && plan.calls > plan.fail_at));
  return fails ? plan.fault : HostFault::kNone;
}

void FaultInjectingFileSystem::Observe(HostCall kind, HostFault injected, HostFault result, std::string file,
                                       std::optional<HostAccess> access, std::string_view written,
                                       bool gave_handle) {
  // The record's written bytes are a view into the writer's own buffer, so an observer that keeps
  // them beyond the call must copy them.
  if (observer_) observer_(HostCallRecord{kind, std::move(file), access, injected, result, written, gave_handle});
}

// A handle this object did not give out, or has already closed, yields an empty name and not an
// error.
std::string FaultInjectingFileSystem::FileOf(int handle) const {
  auto open = open_files_.find(handle);
  return open == open_files_.end() ? std::string() : open->second.file;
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
  HostFault fault = Next(HostCall::kDriveExists, std::string());
  // The answer is only yes or no, so whichever fault is planned turns into a no without asking the
  // real system. The record still shows the planned fault as injected, beside kNotFound as the
  // result.
  bool exists = fault == HostFault::kNone && real_.DriveExists(drive);
  Observe(HostCall::kDriveExists, fault, exists ? HostFault::kNone : HostFault::kNotFound, std::string(), std::nullopt);
  return exists;
}

// An injected fault skips the real open altogether, so a truncating open that is made to fail
// leaves the file's content as it was.
HostOpenResult FaultInjectingFileSystem::Open(const HostFileName& name, HostAccess access, bool truncate) {
  return GivingHandle<HostOpenResult>(HostCall::kOpen, NameOf(name), access,
                                      [&] { return real_.Open(name, access, truncate); });
}

HostTransferResult FaultInjectingFileSystem::Read(int handle, char* buffer, std::size_t size) {
  HostFault fault = Next(HostCall::kRead, FileOf(handle));
  // A failed read reports zero bytes and leaves the caller's buffer untouched.
  HostTransferResult got = fault != HostFault::kNone ? HostTransferResult{0, fault} : real_.Read(handle, buffer, size);
  ObserveOnHandle(HostCall::kRead, fault, got.fault, handle);
  return got;
}

HostTransferResult FaultInjectingFileSystem::ReadAt(int handle, char* buffer, std::size_t size, std::int64_t offset) {
  // Shares its count with Read: after one Read, a plan for kRead at 2 fails this call.
  HostFault fault = Next(HostCall::kRead, FileOf(handle));
  HostTransferResult got =
      fault != HostFault::kNone ? HostTransferResult{0, fault} : real_.ReadAt(handle, buffer, size, offset);
  ObserveOnHandle(HostCall::kRead, fault, got.fault, handle);
  return got;
}

HostTransferResult FaultInjectingFileSystem::Write(int handle, const char* data, std::size_t size) {
  HostFault fault = Next(HostCall::kWrite, FileOf(handle));
  HostTransferResult put = fault != HostFault::kNone ? HostTransferResult{0, fault} : real_.Write(handle, data, size);
  // Only the bytes taken are shown: if 10 are offered and 4 accepted, the observer sees the first
  // 4, and after an injected fault none.
  ObserveOnHandle(HostCall::kWrite, fault, put.fault, handle, std::string_view(data, put.bytes));
  return put;
}

HostFault FaultInjectingFileSystem::Seek(int handle, std::int64_t offset) {
  HostFault fault = Next(HostCall::kSeek, FileOf(handle));
  HostFault result = fault != HostFault::kNone ? fault : real_.Seek(handle, offset);
  ObserveOnHandle(HostCall::kSeek, fault, result, handle);
  return result;
}

HostFault FaultInjectingFileSystem::Truncate(int handle, std::int64_t length) {
  HostFault fault = Next(HostCall::kTruncate, FileOf(handle));
  HostFault result = fault != HostFault::kNone ? fault : real_.Truncate(handle, length);
  ObserveOnHandle(HostCall::kTruncate, fault, result, handle);
  return result;
}

HostFault FaultInjectingFileSystem::Close(int handle) {
  HostFault fault = Next(HostCall::kClose, FileOf(handle));
  // Closed for real even when a fault is planned, or a failure sweep would leak a handle at each
  // failed close. The injected fault wins over the real one in the result.
  HostFault real_fault = real_.Close(handle);
  HostFault result = fault != HostFault::kNone ? fault : real_fault;
  // Must come before the erase, since the record takes its name and access from that entry. The
  // entry goes even when the close reports a fault.
  ObserveOnHandle(HostCall::kClose, fault, result, handle);
  open_files_.erase(handle);
  return result;
}

template <typename Call>
HostFault FaultInjectingFileSystem::OnName(HostCall kind, const HostFileName& name, Call call) {
  return OnFile(kind, NameOf(name), call);
}

// The template is defined in this source file, so it can be used only from here. The call must
// return a HostFault; callers with a richer result store it through their lambda's captures.
template <typename Call>
HostFault FaultInjectingFileSystem::OnFile(HostCall kind, const std::string& file, Call call) {
  HostFault fault = Next(kind, file);
  HostFault result = fault != HostFault::kNone ? fault : call();
  Observe(kind, fault, result, file, std::nullopt);
  return result;
}

template <typename Result, typename Call>
Result FaultInjectingFileSystem::GivingHandle(HostCall kind, const std::string& file,
                                              std::optional<HostAccess> access, Call call) {
  HostFault fault = Next(kind, file);
  Result opened;
  if (fault != HostFault::kNone) {
    opened.fault = fault;
  } else {
    opened = call();
  }
  if (opened.fault == HostFault::kNone) {
    // Assignment overwrites an entry left under the same number. Directory and entry opens state
    // no access, so later reads or writes on their handles are recorded as kReadWrite, while the
    // open's own record has none.
    open_files_[opened.handle] = OpenFile{file, access.value_or(HostAccess::kReadWrite)};
  }
  Observe(kind, fault, opened.fault, file, access, {}, opened.fault == HostFault::kNone);
  return opened;
}

HostFault FaultInjectingFileSystem::Delete(const HostFileName& name) {
  return OnName(HostCall::kDelete, name, [&] { return real_.Delete(name); });
}

HostLocateResult FaultInjectingFileSystem::Locate(const HostFileName& name) {
  HostFault fault = Next(HostCall::kLocate, NameOf(name));
  HostLocateResult where =
      fault != HostFault::kNone ? HostLocateResult{fault, false, std::string()} : real_.Locate(name);
  Observe(HostCall::kLocate, fault, where.fault, NameOf(name), std::nullopt);
  return where;
}

HostOpenResult FaultInjectingFileSystem::OpenDirectory(const HostFileName& name) {
  // Entering the directory's name here is what lets EntryOf name its entries later: a handle on
  // "C:\BBS" and the entry "A" give "C:\BBS\A".
  return GivingHandle<HostOpenResult>(HostCall::kOpenDirectory, NameOf(name), std::nullopt,
                                      [&] { return real_.OpenDirectory(name); });
}

HostCreateResult FaultInjectingFileSystem::CreateUnique(int directory, const std::string& prefix) {
  // Named by the entry only once it is made: the step before sees the prefix.
  HostFault fault = Next(HostCall::kCreateUnique, EntryOf(directory, prefix));
  HostCreateResult created;
  if (fault != HostFault::kNone) {
    created.fault = fault;
  } else {
    created = real_.CreateUnique(directory, prefix);
  }
  // If prefix "T" in "C:\BBS" becomes entry "T1", the step before the call sees "C:\BBS\T" and the
  // record says "C:\BBS\T1". A failed creation keeps the prefix. GivingHandle does not fit here
  // because it needs the final name before the call.
  const std::string file = EntryOf(directory, created.fault == HostFault::kNone ? created.entry : prefix);
  if (created.fault == HostFault::kNone) open_files_[created.handle] = OpenFile{file, HostAccess::kReadWrite};
  Observe(HostCall::kCreateUnique, fault, created.fault, file, std::nullopt, {}, created.fault == HostFault::kNone);
  return created;
}

HostOpenResult FaultInjectingFileSystem::OpenEntry(int directory, const std::string& entry, HostEntryOpen how) {
  return GivingHandle<HostOpenResult>(HostCall::kOpenEntry, EntryOf(directory, entry), std::nullopt,
                                      [&] { return real_.OpenEntry(directory, entry, how); });
}

HostFileInfo FaultInjectingFileSystem::StatEntry(int directory, const std::string& entry) {
  HostFileInfo info;
  // The lambda fills the whole of info and hands its fault to OnFile, whose result is then written
  // back. With an injected fault the lambda never runs, so info keeps its defaults apart from the
  // fault.
  info.fault = OnFile(HostCall::kStatEntry, EntryOf(directory, entry), [&] {
    info = real_.StatEntry(directory, entry);
    return info.fault;
  });
  return info;
}

HostFileInfo FaultInjectingFileSystem::StatHandle(int handle) {
  HostFileInfo info;
  info.fault = OnFile(HostCall::kStatHandle, FileOf(handle), [&] {
    info = real_.StatHandle(handle);
    return info.fault;
  });
  return info;
}

HostFault FaultInjectingFileSystem::RenameEntry(int directory, const std::string& from, const std::string& to) {
  // The names in open_files_ are not updated, so a handle opened before the rename goes on being
  // recorded under its old name.
  return OnFile(HostCall::kRename, EntryOf(directory, from), [&] { return real_.RenameEntry(directory, from, to); });
}

HostFault FaultInjectingFileSystem::LinkEntry(int directory, const std::string& existing, const std::string& second) {
  return OnFile(HostCall::kLink, EntryOf(directory, existing),
                [&] { return real_.LinkEntry(directory, existing, second); });
}

HostFault FaultInjectingFileSystem::RemoveEntry(int directory, const std::string& entry) {
  // Delete and this call draw on one count: a plan for kDelete at 2 hits the second call,
  // whichever of the two it is.
  return OnFile(HostCall::kDelete, EntryOf(directory, entry), [&] { return real_.RemoveEntry(directory, entry); });
}

HostListResult FaultInjectingFileSystem::ListEntries(int directory, const std::string& prefix) {
  HostListResult listed;
  // Named by the directory alone; the prefix does not appear in the record.
  listed.fault = OnFile(HostCall::kListEntries, FileOf(directory), [&] {
    listed = real_.ListEntries(directory, prefix);
    return listed.fault;
  });
  return listed;
}

HostFault FaultInjectingFileSystem::SyncHandle(int handle) {
  return OnFile(HostCall::kSync, FileOf(handle), [&] { return real_.SyncHandle(handle); });
}

HostFault FaultInjectingFileSystem::SetMode(int handle, unsigned mode) {
  return OnFile(HostCall::kSetMode, FileOf(handle), [&] { return real_.SetMode(handle, mode); });
}

HostFault FaultInjectingFileSystem::SetOwner(int handle, unsigned owner, unsigned group) {
  return OnFile(HostCall::kSetOwner, FileOf(handle), [&] { return real_.SetOwner(handle, owner, group); });
}

HostOpenResult FaultInjectingFileSystem::Duplicate(int handle, HostAccess access) {
  // The duplicate gets an entry of its own under the same name, so closing the first handle does
  // not take the name from the second.
  return GivingHandle<HostOpenResult>(HostCall::kDuplicate, FileOf(handle), access,
                                      [&] { return real_.Duplicate(handle, access); });
}

HostFault FaultInjectingFileSystem::LockHandle(int handle) {
  // With an injected fault the real lock is never requested, so the caller sees a failure and no
  // lock is taken.
  return OnFile(HostCall::kLockHandle, FileOf(handle), [&] { return real_.LockHandle(handle); });
}

}  // namespace korvelin::testing
