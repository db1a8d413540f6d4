// POSIX side of the output transaction: the temporaries, the commit and the
// rollback over the file system underneath, and the signals that end a run.
#include "host/output_transaction.h"

#include <dirent.h>
#include <unistd.h>

#include <csignal>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace korvelin {

namespace {

volatile std::sig_atomic_t termination_signal = 0;

void NoteTermination(int signal) { termination_signal = signal; }

// The signals that end a run by rolling it back, and what they did before
// the transaction: a signal the caller ignores (SIGHUP under nohup) stays
// ignored, and each gets back its own action at the end.
constexpr int kTerminationSignals[] = {SIGTERM, SIGHUP};
struct sigaction earlier_actions[std::size(kTerminationSignals)];

// Without SA_RESTART: a write blocked on standard output returns, is tried
// again, and the transaction's next call takes the flag.
void NoteTerminationSignals() {
  struct sigaction action {};
  action.sa_handler = NoteTermination;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < std::size(kTerminationSignals); ++i) {
    sigaction(kTerminationSignals[i], nullptr, &earlier_actions[i]);
    if (earlier_actions[i].sa_handler != SIG_IGN) sigaction(kTerminationSignals[i], &action, nullptr);
  }
}

void RestoreTerminationSignals() {
  for (std::size_t i = 0; i < std::size(kTerminationSignals); ++i) {
    sigaction(kTerminationSignals[i], &earlier_actions[i], nullptr);
  }
}

// The identity of a file among the outputs: names that differ only in the
// case of a-z reach one file, as the run time's names do.
// Formed into key, whose storage is kept from one call to the next.
void FormKey(const HostFileName& name, std::string& key) {
  key.assign(1, name.drive);
  for (const HostNameComponent& component : name.components) {
    key += '/';
    const std::size_t from = key.size();
    key += component.completed;
    for (std::size_t i = from; i < key.size(); ++i) {
      if (key[i] >= 'a' && key[i] <= 'z') key[i] = static_cast<char>(key[i] - 32);
    }
  }
}

std::string KeyOf(const HostFileName& name) {
  std::string key;
  FormKey(name, key);
  return key;
}

// name with its last component replaced by entry.
HostFileName Beside(const HostFileName& name, const std::string& entry) {
  HostFileName beside = name;
  beside.components.back() = HostNameComponent{entry, entry};
  return beside;
}

HostFileName DirectoryOf(const HostFileName& name) {
  HostFileName directory = name;
  directory.components.pop_back();
  return directory;
}

class Transaction final : public HostFileSystem {
 public:
  Transaction(HostFileSystem& inner, std::string prefix) : inner_(inner), prefix_(std::move(prefix)) {}

  HostFileSystem& inner() { return inner_; }

  bool DriveExists(char drive) override {
    CheckTermination();
    return inner_.DriveExists(drive);
  }

  HostOpenResult Open(const HostFileName& name, HostAccess access, bool truncate) override {
    CheckTermination();
    Output* output = Find(name);
    if (access == HostAccess::kRead) {
      if (output == nullptr) return inner_.Open(name, access, truncate);
      if (!output->written) return {-1, HostFault::kNotFound};  // deleted in this run
      return inner_.Open(output->temporary, access, truncate);
    }
    if (output != nullptr && output->written) return inner_.Open(output->temporary, access, truncate);
    // The file this one is to replace refuses as an open of it would: a
    // directory, a device, a read-only file.
    if (output == nullptr || !output->remove_final) {
      HostLocateResult where = inner_.Locate(name);
      if (where.fault != HostFault::kNone) return {-1, where.fault};
      if (where.exists && !where.writable) return {-1, HostFault::kAccessDenied};
    }
    const bool added = output == nullptr;
    if (added) output = &Add(name);
    HostOpenResult opened = inner_.Open(output->temporary, access, truncate);
    if (opened.fault != HostFault::kNone) {
      if (added) Forget(name);
      return opened;
    }
    // A file written on without truncation starts from what it holds.
    if (!truncate && !output->remove_final) {
      if (HostFault fault = CopyFinal(name, opened); fault != HostFault::kNone) {
        inner_.Close(opened.handle);
        inner_.Delete(output->temporary);
        if (added) Forget(name);
        return {-1, fault};
      }
    }
    output->written = true;
    return opened;
  }

  HostTransferResult Read(int handle, char* buffer, std::size_t size) override {
    CheckTermination();
    return inner_.Read(handle, buffer, size);
  }
  HostTransferResult ReadAt(int handle, char* buffer, std::size_t size, std::int64_t offset) override {
    CheckTermination();
    return inner_.ReadAt(handle, buffer, size, offset);
  }
  HostTransferResult Write(int handle, const char* data, std::size_t size) override {
    CheckTermination();
    return inner_.Write(handle, data, size);
  }
  HostFault Seek(int handle, std::int64_t offset) override {
    CheckTermination();
    return inner_.Seek(handle, offset);
  }
  HostFault Truncate(int handle, std::int64_t length) override {
    CheckTermination();
    return inner_.Truncate(handle, length);
  }
  HostFault Close(int handle) override {
    CheckTermination();
    return inner_.Close(handle);
  }

  HostFault Delete(const HostFileName& name) override {
    CheckTermination();
    Output* output = Find(name);
    if (output == nullptr) {
      HostLocateResult where = inner_.Locate(name);
      if (where.fault != HostFault::kNone) return where.fault;
      if (!where.exists) return HostFault::kNotFound;
      Add(name).remove_final = true;
      return HostFault::kNone;
    }
    if (!output->written) return HostFault::kNotFound;
    HostFault fault = inner_.Delete(output->temporary);
    if (fault == HostFault::kNone) {
      output->written = false;
      output->remove_final = true;
    }
    return fault;
  }

  // A file the run wrote lies, for every other program, where the commit puts it.
  HostLocateResult Locate(const HostFileName& name) override {
    CheckTermination();
    HostLocateResult where = inner_.Locate(name);
    if (const Output* output = Find(name); output != nullptr && where.fault == HostFault::kNone) {
      where.exists = output->written;
    }
    return where;
  }

  HostFault Rename(const HostFileName& from, const HostFileName& to) override {
    CheckTermination();
    return inner_.Rename(from, to);
  }
  HostFault Link(const HostFileName& existing, const HostFileName& second) override {
    CheckTermination();
    return inner_.Link(existing, second);
  }
  HostFault Sync(const HostFileName& name) override {
    CheckTermination();
    return inner_.Sync(name);
  }

  HostFault Commit() {
    CheckTermination();
    HostFault fault = PutInPlace();
    if (fault != HostFault::kNone) {
      RollBack();
      return fault;
    }
    // Past the last rename the new files are the run's result; a second
    // link that cannot be removed now is a temporary the next run removes.
    for (Output& output : outputs_) {
      if (output.kept && inner_.Delete(output.backup) == HostFault::kNone) output.kept = false;
    }
    return HostFault::kNone;
  }

  // Undoes what a commit did, newest first, and removes every temporary.
  // Nothing here can be reported any more: a step refused is passed over.
  void RollBack() {
    for (auto it = outputs_.rbegin(); it != outputs_.rend(); ++it) {
      Output& output = *it;
      if (output.renamed || output.removed) {
        if (output.kept) {
          inner_.Rename(output.backup, output.final_name);
        } else {
          inner_.Delete(output.final_name);
        }
      } else if (output.kept) {
        inner_.Delete(output.backup);
      }
      if (output.written && !output.renamed) inner_.Delete(output.temporary);
    }
    outputs_.clear();
    by_key_.clear();
  }

 private:
  struct Output {
    HostFileName final_name;
    HostFileName temporary;
    HostFileName backup;
    bool written = false;       // the temporary exists and holds the file's new text
    bool remove_final = false;  // deleted in the run: the file goes at the commit
    bool kept = false;          // the file the commit replaces or removes has its second link
    bool renamed = false;       // the temporary is in place
    bool removed = false;       // the file deleted in the run is gone
  };

  // A signal that asks the process to end: the run ends without its outputs.
  void CheckTermination() {
    if (termination_signal == 0) return;
    RollBack();
    _exit(128 + termination_signal);
  }

  Output* Find(const HostFileName& name) {
    // Asked at every open: the key is formed in storage kept for it.
    FormKey(name, find_key_);
    auto found = by_key_.find(find_key_);
    return found == by_key_.end() ? nullptr : &outputs_[found->second];
  }

  Output& Add(const HostFileName& name) {
    const std::string entry = prefix_ + name.components.back().completed + "." + std::to_string(getpid());
    by_key_[KeyOf(name)] = outputs_.size();
    outputs_.push_back(Output{name, Beside(name, entry), Beside(name, entry + ".old")});
    return outputs_.back();
  }

  // Drops the output added last.
  void Forget(const HostFileName& name) {
    by_key_.erase(KeyOf(name));
    outputs_.pop_back();
  }

  // Copies the bytes of the file as the last run left it into the temporary
  // just opened, which then stands behind them; a file that is not there
  // leaves it empty. The fault that stopped the copy, as the open's.
  HostFault CopyFinal(const HostFileName& name, HostOpenResult& opened) {
    HostOpenResult source = inner_.Open(name, HostAccess::kRead, false);
    if (source.fault == HostFault::kNotFound) return HostFault::kNone;
    if (source.fault != HostFault::kNone) return source.fault;
    char buffer[4096];
    std::int64_t copied = 0;
    HostFault fault = HostFault::kNone;
    for (;;) {
      HostTransferResult got = inner_.Read(source.handle, buffer, sizeof buffer);
      if (got.fault != HostFault::kNone) fault = got.fault;
      if (got.fault != HostFault::kNone || got.bytes == 0) break;
      HostTransferResult put = inner_.Write(opened.handle, buffer, got.bytes);
      copied += static_cast<std::int64_t>(put.bytes);
      if (put.fault != HostFault::kNone || put.bytes < got.bytes) {
        fault = put.fault != HostFault::kNone ? put.fault : HostFault::kDiskFull;
        break;
      }
    }
    inner_.Close(source.handle);
    opened.size = copied;
    opened.position = copied;
    return fault;
  }

  // The commit's steps up to the last removal; the first fault stops them.
  HostFault PutInPlace() {
    std::vector<Output*> in_place;  // the outputs renamed, in order
    std::set<std::string> directories;
    std::vector<HostFileName> to_sync;
    for (Output& output : outputs_) {
      if (!output.written) continue;
      if (HostFault fault = inner_.Sync(output.temporary); fault != HostFault::kNone) return fault;
      in_place.push_back(&output);
      HostFileName directory = DirectoryOf(output.final_name);
      if (directories.insert(KeyOf(directory)).second) to_sync.push_back(directory);
    }
    for (Output& output : outputs_) {
      HostLocateResult where = inner_.Locate(output.final_name);
      if (where.fault != HostFault::kNone) return where.fault;
      if (!where.exists) continue;
      if (HostFault fault = inner_.Link(output.final_name, output.backup); fault != HostFault::kNone) return fault;
      output.kept = true;
    }
    for (std::size_t i = 0; i < in_place.size(); ++i) {
      // Every file the last one names is on the disk before it is renamed.
      if (i + 1 == in_place.size()) {
        if (HostFault fault = SyncAll(to_sync); fault != HostFault::kNone) return fault;
      }
      Output& output = *in_place[i];
      if (HostFault fault = inner_.Rename(output.temporary, output.final_name); fault != HostFault::kNone) return fault;
      output.renamed = true;
    }
    if (HostFault fault = SyncAll(to_sync); fault != HostFault::kNone) return fault;
    for (Output& output : outputs_) {
      if (output.written || !output.kept) continue;  // not written: removed; kept: it was there
      if (HostFault fault = inner_.Delete(output.final_name); fault != HostFault::kNone) return fault;
      output.removed = true;
    }
    return HostFault::kNone;
  }

  HostFault SyncAll(const std::vector<HostFileName>& directories) {
    for (const HostFileName& directory : directories) {
      if (HostFault fault = inner_.Sync(directory); fault != HostFault::kNone) return fault;
    }
    return HostFault::kNone;
  }

  HostFileSystem& inner_;
  std::string prefix_;
  std::vector<Output> outputs_;  // in the order the run first wrote or deleted them
  std::unordered_map<std::string, std::size_t> by_key_;
  std::string find_key_;
};

std::optional<Transaction> open_transaction;

// Removes the regular files of directory whose names begin with prefix.
void RemoveLeftovers(const HostFileName& directory, std::string_view prefix) {
  HostFileSystem& posix = PosixFileSystem();
  HostLocateResult where = posix.Locate(directory);
  if (where.fault != HostFault::kNone || !where.exists) return;
  std::vector<std::string> leftovers;
  if (DIR* listing = opendir(where.path.c_str())) {
    while (const dirent* entry = readdir(listing)) {
      std::string_view entry_name(entry->d_name);
      if (entry_name.substr(0, prefix.size()) == prefix) leftovers.emplace_back(entry_name);
    }
    closedir(listing);
  }
  HostFileName name = directory;
  name.components.emplace_back();
  for (const std::string& leftover : leftovers) {
    name.components.back() = HostNameComponent{leftover, leftover};
    posix.Delete(name);  // only files: a directory of that name is refused and stays
  }
}

}  // namespace

void BeginOutputTransaction(const HostFileName& directory, std::string_view prefix) {
  RemoveLeftovers(directory, prefix);
  termination_signal = 0;
  NoteTerminationSignals();
  open_transaction.emplace(ActiveFileSystem(), std::string(prefix));
  SetActiveFileSystem(&*open_transaction);
}

bool OutputTransactionOpen() { return open_transaction.has_value(); }

namespace {

void CloseTransaction() {
  SetActiveFileSystem(&open_transaction->inner() == &PosixFileSystem() ? nullptr : &open_transaction->inner());
  open_transaction.reset();
  RestoreTerminationSignals();
  // A signal that came during the last step ends the process as it asked
  // (by its earlier action, the default where the caller set none).
  if (termination_signal != 0) raise(termination_signal);
}

}  // namespace

HostFault CommitOutputTransaction() {
  if (!open_transaction) return HostFault::kNone;
  HostFault fault = open_transaction->Commit();
  CloseTransaction();
  return fault;
}

void AbandonOutputTransaction() {
  if (!open_transaction) return;
  open_transaction->RollBack();
  CloseTransaction();
}

}  // namespace korvelin
