// The run's outputs as the change set reads them (PendingOutputs), over the
// name-based output transaction: the new bytes are read through it (a read
// of a file the run wrote reaches its temporary), the bytes in place through
// the file system beneath it. The transaction itself does not say which
// files it holds, so the caller names the outputs; and it cannot yet leave
// an output in place: LeaveInPlace only records the request
// (left_in_place()), until the transaction takes it at its commit.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "changes/pending_outputs.h"
#include "host/host_file_system.h"
#include "textrt/text.h"

namespace korvelin {

class TransactionOutputs final : public PendingOutputs {
 public:
  // in_place: the file system beneath the open transaction; outputs: every
  // file the run writes or deletes, named as the program names it.
  TransactionOutputs(HostFileSystem& in_place, const std::vector<Text>& outputs);

  std::vector<std::string> Names() override;
  std::unique_ptr<ByteSource> OpenNew(const std::string& name) override;
  std::unique_ptr<ByteSource> OpenInPlace(const std::string& name) override;
  void LeaveInPlace(const std::string& name) override;
  // Deletes the file through the transaction, which removes it at its commit.
  void RemoveAtCommit(const std::string& name) override;

  const std::vector<std::string>& left_in_place() const { return left_in_place_; }

 private:
  const HostFileName& HostNameOf(const std::string& path);

  HostFileSystem& in_place_;
  std::vector<std::string> names_;
  std::map<std::string, HostFileName> host_names_;
  std::vector<std::string> left_in_place_;
};

}  // namespace korvelin
