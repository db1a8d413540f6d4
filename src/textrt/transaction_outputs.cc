#include "textrt/transaction_outputs.h"

#include <algorithm>
#include <utility>

#include "platform/platform_rules.h"
#include "textrt/channels.h"
#include "textrt/file_names.h"
#include "textrt/run_error.h"

namespace korvelin {

namespace {

// An open host file, closed when it has been read to its end; a refused
// read or close raises its code on the file. Left before its end (a
// failure elsewhere), it is closed unheard.
class HostFileSource final : public ByteSource {
 public:
  HostFileSource(HostFileSystem& files, int handle, std::string path)
      : files_(files), handle_(handle), path_(std::move(path)) {}
  ~HostFileSource() override {
    if (handle_ >= 0) files_.Close(handle_);
  }

  std::size_t Read(char* buffer, std::size_t size) override {
    if (handle_ < 0) return 0;
    const HostTransferResult got = files_.Read(handle_, buffer, size);
    if (got.fault != HostFault::kNone) RaiseOnFile(TransferFailureCode(got.fault), FailedFile{path_});
    if (got.bytes == 0) {
      const int handle = std::exchange(handle_, -1);
      if (HostFault fault = files_.Close(handle); fault != HostFault::kNone) {
        RaiseOnFile(TransferFailureCode(fault), FailedFile{path_});
      }
    }
    return got.bytes;
  }

 private:
  HostFileSystem& files_;
  int handle_;
  std::string path_;
};

// The file at name for reading, or nullptr where there is none (or no file
// but a device or a pipe, which no run writes and none reads here). Whether
// it is there is asked first, so that every refusal of the open is one.
std::unique_ptr<ByteSource> OpenIfThere(HostFileSystem& files, const HostFileName& name, const std::string& path) {
  const HostLocateResult where = files.Locate(name);
  if (where.fault != HostFault::kNone) {
    RaiseOnFile(OpenFailureCode(ActiveRules(), where.fault, OpenMode::kInput), FailedFile{path});
  }
  if (!where.exists) return nullptr;
  const HostOpenResult opened = files.Open(name, HostAccess::kRead, false);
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
  return OpenIfThere(ActiveFileSystem(), HostNameOf(name), name);
}

std::unique_ptr<ByteSource> TransactionOutputs::OpenInPlace(const std::string& name) {
  return OpenIfThere(in_place_, HostNameOf(name), name);
}

void TransactionOutputs::LeaveInPlace(const std::string& name) { left_in_place_.push_back(name); }

// The change set names a stale file only where it read it in place.
void TransactionOutputs::RemoveAtCommit(const std::string& name) {
  const HostFault fault = ActiveFileSystem().Delete(HostNameOf(name));
  if (fault == HostFault::kNone) return;
  const bool missing = fault == HostFault::kNotFound || fault == HostFault::kPathNotFound;
  RaiseOnFile(missing ? kFileNotFound : kPathFileAccessError, FailedFile{name});
}

}  // namespace korvelin
