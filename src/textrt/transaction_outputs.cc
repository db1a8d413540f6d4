#include "textrt/transaction_outputs.h"

#include <algorithm>

#include "platform/platform_rules.h"
#include "textrt/channels.h"
#include "textrt/file_names.h"
#include "textrt/run_error.h"

namespace korvelin {

namespace {

// An open host file, read to its end and closed; a refused read raises its
// code on the file.
class HostFileSource final : public ByteSource {
 public:
  HostFileSource(HostFileSystem& files, int handle, std::string path)
      : files_(files), handle_(handle), path_(std::move(path)) {}
  ~HostFileSource() override { files_.Close(handle_); }

  std::size_t Read(char* buffer, std::size_t size) override {
    const HostTransferResult got = files_.Read(handle_, buffer, size);
    if (got.fault != HostFault::kNone) RaiseOnFile(TransferFailureCode(got.fault), FailedFile{path_});
    return got.bytes;
  }

 private:
  HostFileSystem& files_;
  int handle_;
  std::string path_;
};

// The file at name for reading, or nullptr where there is none (or no file
// but a device or a pipe, which no run writes and none reads here).
std::unique_ptr<ByteSource> OpenForReading(HostFileSystem& files, const HostFileName& name, const std::string& path) {
  const HostOpenResult opened = files.Open(name, HostAccess::kRead, false);
  if (opened.fault == HostFault::kNotFound || opened.fault == HostFault::kPathNotFound) return nullptr;
  if (opened.fault != HostFault::kNone) {
    RaiseOnFile(OpenFailureCode(ActiveRules(), opened.fault, OpenMode::kInput), FailedFile{path});
  }
  if (!opened.disk_file) {
    files.Close(opened.handle);
    return nullptr;
  }
  return std::make_unique<HostFileSource>(files, opened.handle, path);
}

}  // namespace

TransactionOutputs::TransactionOutputs(HostFileSystem& in_place, const std::vector<Text>& outputs)
    : in_place_(in_place) {
  for (const Text& output : outputs) {
    const HostFileName host = CompleteFileName(output, NameUse::kOpen).host;
    const HostLocateResult where = ActiveFileSystem().Locate(host);
    if (where.fault != HostFault::kNone) Raise(OpenFailureCode(ActiveRules(), where.fault, OpenMode::kInput));
    if (host_names_.emplace(where.path, host).second) names_.push_back(where.path);
  }
}

std::vector<std::string> TransactionOutputs::Names() { return names_; }

const HostFileName& TransactionOutputs::HostNameOf(const std::string& path) {
  auto found = host_names_.find(path);
  if (found != host_names_.end()) return found->second;
  return host_names_.emplace(path, CompleteFileName(Text(path), NameUse::kOpen).host).first->second;
}

std::unique_ptr<ByteSource> TransactionOutputs::OpenNew(const std::string& name) {
  if (std::find(names_.begin(), names_.end(), name) == names_.end()) return nullptr;
  return OpenForReading(ActiveFileSystem(), HostNameOf(name), name);
}

std::unique_ptr<ByteSource> TransactionOutputs::OpenInPlace(const std::string& name) {
  return OpenForReading(in_place_, HostNameOf(name), name);
}

void TransactionOutputs::LeaveInPlace(const std::string& name) { left_in_place_.push_back(name); }

void TransactionOutputs::RemoveAtCommit(const std::string& name) {
  const HostFault fault = ActiveFileSystem().Delete(HostNameOf(name));
  if (fault != HostFault::kNone && fault != HostFault::kNotFound) {
    RaiseOnFile(TransferFailureCode(fault), FailedFile{name});
  }
}

}  // namespace korvelin
