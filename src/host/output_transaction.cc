// POSIX side of the output transaction: the temporaries on their handles,
// the commit and the rollback over the file system underneath, and the
// signals that end a run.
#include "host/output_transaction.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <iterator>
#include <memory>
#include <optional>
#include <utility>
#include <unordered_map>
#include <vector>

#include "host/ascii_case.h"
#include "host/forwarding_file_system.h"
#include "host/output_journal.h"
#include "host/output_lock.h"

namespace korvelin {

namespace {

volatile std::sig_atomic_t termination_signal = 0;

void NoteTermination(int signal) { termination_signal = signal; }

// The signals that end a run by rolling it back, and what they did before
// the transaction: a signal the caller ignores (SIGHUP under nohup) stays
// ignored, and each gets back its own action at the end.
constexpr int kTerminationSignals[] = {SIGTERM, SIGHUP, SIGINT};
struct sigaction earlier_actions[std::size(kTerminationSignals)];
std::size_t noted_signals = 0;  // the first ones of kTerminationSignals that are noted

// Without SA_RESTART: a write blocked on standard output returns, is tried
// again, and the transaction's next call takes the flag.
void NoteTerminationSignals(bool interrupt_ends_run) {
  struct sigaction action {};
  action.sa_handler = NoteTermination;
  sigemptyset(&action.sa_mask);
  noted_signals = std::size(kTerminationSignals) - (interrupt_ends_run ? 0 : 1);
  for (std::size_t i = 0; i < noted_signals; ++i) {
    sigaction(kTerminationSignals[i], nullptr, &earlier_actions[i]);
    if (earlier_actions[i].sa_handler != SIG_IGN) sigaction(kTerminationSignals[i], &action, nullptr);
  }
}

void RestoreTerminationSignals() {
  for (std::size_t i = 0; i < noted_signals; ++i) sigaction(kTerminationSignals[i], &earlier_actions[i], nullptr);
  noted_signals = 0;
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
    UpperCaseAscii(key, from);
  }
}

std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// The permission bits a new file gets: 0666 less the umask.
unsigned DefaultMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666u & ~static_cast<unsigned>(mask);
}

class Transaction final : public ForwardingFileSystem, public PendingOutputs {
 public:
  Transaction(HostFileSystem& inner, const TransactionNames& names, int directory, std::string directory_path,
              int lock)
      : ForwardingFileSystem(inner),
        names_(names),
        directory_(directory),
        directory_path_(std::move(directory_path)),
        lock_(lock) {}

  bool DriveExists(char drive) override {
    CheckTermination();
    return inner_.DriveExists(drive);
  }

  HostOpenResult Open(const HostFileName& name, HostAccess access, bool truncate) override {
    CheckTermination();
    const std::size_t found = Find(name);
    if (access == HostAccess::kRead) {
      if (found == kNone || outputs_[found].left_in_place) return inner_.Open(name, access, truncate);
      if (!outputs_[found].written) return {-1, HostFault::kNotFound};  // deleted in this run
      return Serve(found, access, truncate);
    }
    if (found != kNone && outputs_[found].written) return Serve(found, access, truncate);
    std::size_t index = found;
    const bool added = found == kNone;
    if (added) {
      HostLocateResult where = inner_.Locate(name);
      if (where.fault != HostFault::kNone) return {-1, where.fault};
      // The file this one is to replace refuses as an open of it would: a
      // directory, a device, a read-only file.
      if (where.exists && !where.writable) return {-1, HostFault::kAccessDenied};
      const std::size_t slash = where.path.rfind('/');
      // Only the output directory's own files are the transaction's.
      if (slash == std::string::npos || WithoutTrailingSlash(where.path.substr(0, slash + 1)) != directory_path_) {
        return {-1, HostFault::kAccessDenied};
      }
      index = Add(name, where.path.substr(slash + 1));
    }
    Output& output = outputs_[index];
    HostCreateResult created = inner_.CreateUnique(directory_, names_.prefix);
    if (created.fault != HostFault::kNone) {
      if (added) Forget(index);
      return {-1, created.fault};
    }
    output.temporary = created.entry;
    output.held = created.handle;
    output.identity = created.info;
    output.offset = 0;
    output.written = true;
    // A file written on without truncation starts from what it holds.
    HostFault fault = truncate || output.remove_final ? HostFault::kNone : CopyFinal(output);
    if (fault == HostFault::kNone) {
      HostOpenResult served = Serve(index, access, truncate);
      if (served.fault == HostFault::kNone) return served;
      fault = served.fault;
    }
    DropTemporary(output);
    if (added) Forget(index);
    return {-1, fault};
  }

  HostTransferResult Read(int handle, char* buffer, std::size_t size) override {
    CheckTermination();
    Served* served = ServedOf(handle);
    if (served == nullptr) return inner_.Read(handle, buffer, size);
    if (HostFault fault = Position(*served); fault != HostFault::kNone) return {0, fault};
    HostTransferResult got = inner_.Read(handle, buffer, size);
    Moved(*served, got.bytes);
    return got;
  }
  HostTransferResult ReadAt(int handle, char* buffer, std::size_t size, std::int64_t offset) override {
    CheckTermination();
    return inner_.ReadAt(handle, buffer, size, offset);
  }
  HostTransferResult Write(int handle, const char* data, std::size_t size) override {
    CheckTermination();
    Served* served = ServedOf(handle);
    if (served == nullptr) return inner_.Write(handle, data, size);
    if (HostFault fault = Position(*served); fault != HostFault::kNone) return {0, fault};
    HostTransferResult put = inner_.Write(handle, data, size);
    Moved(*served, put.bytes);
    return put;
  }
  HostFault Seek(int handle, std::int64_t offset) override {
    CheckTermination();
    HostFault fault = inner_.Seek(handle, offset);
    if (Served* served = ServedOf(handle); served != nullptr && fault == HostFault::kNone) {
      served->position = offset;
      outputs_[served->output].offset = offset;
    }
    return fault;
  }
  HostFault Truncate(int handle, std::int64_t length) override {
    CheckTermination();
    return inner_.Truncate(handle, length);
  }
  HostFault Close(int handle) override {
    CheckTermination();
    served_.erase(handle);
    return inner_.Close(handle);
  }

  HostFault Delete(const HostFileName& name) override {
    CheckTermination();
    const std::size_t found = Find(name);
    if (found == kNone) {
      HostLocateResult where = inner_.Locate(name);
      if (where.fault != HostFault::kNone) return where.fault;
      if (!where.exists) return HostFault::kNotFound;
      if (!where.writable) return HostFault::kAccessDenied;
      const std::size_t slash = where.path.rfind('/');
      if (WithoutTrailingSlash(where.path.substr(0, slash + 1)) != directory_path_) return HostFault::kAccessDenied;
      outputs_[Add(name, where.path.substr(slash + 1))].remove_final = true;
      return HostFault::kNone;
    }
    Output& output = outputs_[found];
    if (!output.written) return HostFault::kNotFound;
    if (HostFault fault = CheckTemporary(output); fault != HostFault::kNone) return fault;
    if (HostFault fault = inner_.RemoveEntry(directory_, output.temporary); fault != HostFault::kNone) return fault;
    CloseHeld(output);
    output.written = false;
    output.remove_final = true;
    return HostFault::kNone;
  }

  // A file the run wrote lies, for every other program, where the commit
  // puts it, under the name it has there.
  HostLocateResult Locate(const HostFileName& name) override {
    CheckTermination();
    HostLocateResult where = inner_.Locate(name);
    const std::size_t found = Find(name);
    if (found != kNone && where.fault == HostFault::kNone) {
      where.exists = outputs_[found].written || outputs_[found].left_in_place;
      where.path = directory_path_ + "/" + outputs_[found].final_entry;
    }
    return where;
  }

  CommitResult Commit() {
    CheckTermination();
    CommitResult result;
    // From here a termination signal is only noted: the commit's calls go
    // to the file system underneath, which takes none, so it is not cut short.
    result.failure = PutInPlace();
    if (result.failure.step != TransactionStep::kNone) {
      result.failure.left = RollBack();
      return result;
    }
    // Past the last rename the new files are the run's result; what cannot
    // be removed now is a leftover the next run removes.
    if (journal_written_) inner_.RemoveEntry(directory_, Journal());
    for (Output& output : outputs_) {
      if (!output.kept.empty()) inner_.RemoveEntry(directory_, output.kept);
      if (output.left_in_place) inner_.RemoveEntry(directory_, output.temporary);
      CloseHeld(output);
    }
    result.late_signal = termination_signal;
    return result;
  }

  // The change set's reading of the outputs (changes/pending_outputs.h).
  void SetReadFailure(OutputReadFailure on_failure) { on_failure_ = on_failure; }

  std::vector<std::string> Names() override {
    std::vector<std::string> names;
    for (std::size_t index : order_) {
      const Output& output = outputs_[index];
      if (output.written || output.remove_final) names.push_back(PathOf(output.final_entry));
    }
    return names;
  }

  std::unique_ptr<ByteSource> OpenNew(const std::string& name) override {
    const std::size_t found = FindOutput(name);
    if (found == kNone || !outputs_[found].written) return nullptr;
    return std::make_unique<HeldSource>(*this, outputs_[found].held, name);
  }

  std::unique_ptr<ByteSource> OpenInPlace(const std::string& name) override {
    const std::string entry = EntryInPlace(name);
    if (entry.empty()) return nullptr;
    const HostOpenResult opened = OpenRegularEntry(entry);
    if (opened.fault != HostFault::kNone) ReadFailed(true, opened.fault, name);
    if (opened.handle < 0) return nullptr;
    return std::make_unique<InPlaceSource>(*this, opened.handle, name);
  }

  void LeaveInPlace(const std::string& name) override {
    const std::size_t found = FindOutput(name);
    if (found != kNone && outputs_[found].written) outputs_[found].left_in_place = true;
  }

  // A file the run did not write gets a record of its own, found by its
  // entry only: the run writes nothing more after the change set is read.
  void RemoveAtCommit(const std::string& name) override {
    const std::size_t found = FindOutput(name);
    if (found != kNone) {
      if (!outputs_[found].written) outputs_[found].remove_final = true;
      return;
    }
    const std::string entry = EntryOf(name);
    if (entry.empty()) return;
    Output output;
    output.final_entry = entry;
    output.remove_final = true;
    output.stale = true;
    outputs_.push_back(std::move(output));
    order_.push_back(outputs_.size() - 1);
  }

  // Undoes what a commit did, newest first, and removes what the run
  // created; gives the files it could not put back.
  std::vector<RollbackLeft> RollBack() {
    std::vector<RollbackLeft> left;
    // Without its journal a commit cut short is no longer completed: from
    // here the files go back. (A journal that stays names temporaries that
    // are gone, and the next run leaves the files as they are.)
    if (journal_written_ && inner_.RemoveEntry(directory_, Journal()) == HostFault::kNone) {
      inner_.SyncHandle(directory_);
    }
    for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
      Output& output = outputs_[*it];
      const std::string file = directory_path_ + "/" + output.final_entry;
      if (output.removed) {
        if (inner_.RenameEntry(directory_, output.kept, output.final_entry) != HostFault::kNone) {
          left.push_back({file, false, output.kept});
        }
      } else if (output.renamed) {
        HostFault fault = output.kept.empty() ? RemoveIfOurs(output, output.final_entry)
                                              : inner_.RenameEntry(directory_, output.kept, output.final_entry);
        if (fault != HostFault::kNone) left.push_back({file, true, output.kept});
      } else if (!output.kept.empty()) {
        inner_.RemoveEntry(directory_, output.kept);
      }
      if (output.written && !output.renamed) RemoveIfOurs(output, output.temporary);
      CloseHeld(output);
    }
    for (Output& output : outputs_) CloseHeld(output);  // outputs the commit had not reached
    outputs_.clear();
    order_.clear();
    by_key_.clear();
    return left;
  }

  // Closes the directory's and the lock's handles: the lock ends with the transaction.
  void Release() {
    served_.clear();  // handles the run still holds are its own to close
    inner_.Close(directory_);
    inner_.Close(lock_);
  }

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  struct Output {
    std::string final_entry;  // its name in the directory, as it is there or as a new file gets it
    std::string temporary;    // the temporary's entry, while written
    int held = -1;            // the temporary's handle, kept until the commit
    HostFileInfo identity;    // the temporary as it was created
    std::int64_t offset = 0;  // where the handle's shared position stands
    std::string kept;         // the entry that keeps the file it replaces or removes, during the commit
    bool written = false;       // the temporary exists and holds the file's new text
    bool remove_final = false;  // deleted in the run: the file goes at the commit
    bool renamed = false;       // the temporary is in place
    bool removed = false;       // the file deleted in the run is gone
    bool left_in_place = false;  // its new bytes equal the file in place, which the commit leaves
    bool stale = false;          // a file the run did not write, removed at the commit where it is a regular file
  };
  // A handle the run was given on an output, and where it stands: every
  // handle on one output shares one position, set afresh where another
  // handle moved it.
  struct Served {
    std::size_t output;
    std::int64_t position;
  };

  // A temporary's new bytes, read through its held handle at offsets of
  // its own, so that no handle of the run moves.
  class HeldSource final : public ByteSource {
   public:
    HeldSource(Transaction& transaction, int handle, std::string path)
        : transaction_(transaction), handle_(handle), path_(std::move(path)) {}
    std::size_t Read(char* buffer, std::size_t size) override {
      transaction_.CheckTermination();
      const HostTransferResult got = transaction_.inner_.ReadAt(handle_, buffer, size, offset_);
      if (got.fault != HostFault::kNone) {
        transaction_.ReadFailed(false, got.fault, path_);
        return 0;
      }
      offset_ += static_cast<std::int64_t>(got.bytes);
      return got.bytes;
    }

   private:
    Transaction& transaction_;
    int handle_;
    std::string path_;
    std::int64_t offset_ = 0;
  };

  // The file in place, on a handle of its own, closed at its end (or,
  // left before it, unheard).
  class InPlaceSource final : public ByteSource {
   public:
    InPlaceSource(Transaction& transaction, int handle, std::string path)
        : transaction_(transaction), handle_(handle), path_(std::move(path)) {}
    ~InPlaceSource() override {
      if (handle_ >= 0) transaction_.inner_.Close(handle_);
    }
    std::size_t Read(char* buffer, std::size_t size) override {
      if (handle_ < 0) return 0;
      transaction_.CheckTermination();
      const HostTransferResult got = transaction_.inner_.Read(handle_, buffer, size);
      HostFault fault = got.fault;
      if (fault != HostFault::kNone || got.bytes == 0) {
        const HostFault closed = transaction_.inner_.Close(std::exchange(handle_, -1));
        if (fault == HostFault::kNone) fault = closed;
      }
      if (fault != HostFault::kNone) {
        transaction_.ReadFailed(false, fault, path_);
        return 0;
      }
      return got.bytes;
    }

   private:
    Transaction& transaction_;
    int handle_;
    std::string path_;
  };

  // A signal that asks the process to end: the run ends without its outputs.
  void CheckTermination();

  std::size_t Find(const HostFileName& name) {
    // Asked at every open: the key is formed in storage kept for it.
    FormKey(name, find_key_);
    auto found = by_key_.find(find_key_);
    return found == by_key_.end() ? kNone : found->second;
  }

  std::size_t Add(const HostFileName& name, std::string final_entry) {
    std::string key;
    FormKey(name, key);
    by_key_[key] = outputs_.size();
    Output output;
    output.final_entry = std::move(final_entry);
    outputs_.push_back(std::move(output));
    order_.push_back(outputs_.size() - 1);
    return outputs_.size() - 1;
  }

  // Drops the output added last, index.
  void Forget(std::size_t index) {
    for (auto it = by_key_.begin(); it != by_key_.end(); ++it) {
      if (it->second == index) {
        by_key_.erase(it);
        break;
      }
    }
    outputs_.pop_back();
    order_.pop_back();
  }

  Served* ServedOf(int handle) {
    if (served_.empty()) return nullptr;
    auto found = served_.find(handle);
    return found == served_.end() ? nullptr : &found->second;
  }

  std::string PathOf(const std::string& entry) const { return directory_path_ + "/" + entry; }

  // The entry of a final host path in the output directory; empty for any
  // other path.
  std::string EntryOf(const std::string& path) const {
    if (path.size() <= directory_path_.size() + 1 || path.compare(0, directory_path_.size(), directory_path_) != 0 ||
        path[directory_path_.size()] != '/') {
      return {};
    }
    std::string entry = path.substr(directory_path_.size() + 1);
    if (entry.find('/') != std::string::npos || entry == "." || entry == "..") return {};
    return entry;
  }

  // The output whose final path is path (its entry in any case of a-z).
  std::size_t FindOutput(const std::string& path) const {
    const std::string entry = EntryOf(path);
    if (entry.empty()) return kNone;
    for (std::size_t index : order_) {
      if (SameEntry(outputs_[index].final_entry, entry)) return index;
    }
    return kNone;
  }

  static bool SameEntry(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
    }
    return true;
  }

  // The entry that holds the file in place at path: an output's as the
  // transaction resolved it, else the path's own.
  std::string EntryInPlace(const std::string& path) const {
    const std::size_t found = FindOutput(path);
    return found != kNone ? outputs_[found].final_entry : EntryOf(path);
  }

  void ReadFailed(bool opening, HostFault fault, const std::string& path) const {
    if (on_failure_ != nullptr) on_failure_(OutputReadFault{opening, fault, path});
  }

  // The regular file at entry, opened for reading without following a
  // symbolic link: handle -1 and no fault where there is none (nothing, a
  // link, a directory, a pipe).
  HostOpenResult OpenRegularEntry(const std::string& entry) {
    HostOpenResult opened = inner_.OpenEntry(directory_, entry, HostEntryOpen::kReadOnly);
    if (opened.fault == HostFault::kNotFound || opened.fault == HostFault::kPathNotFound) return {};
    if (opened.fault != HostFault::kNone) return opened;
    const HostFileInfo info = inner_.StatHandle(opened.handle);
    if (info.fault == HostFault::kNone && info.type == HostFileType::kRegular) return opened;
    inner_.Close(opened.handle);
    return {-1, info.fault};
  }

  // Sets the shared position where served stands, where another handle moved it.
  HostFault Position(Served& served) {
    Output& output = outputs_[served.output];
    if (output.offset == served.position) return HostFault::kNone;
    HostFault fault = inner_.Seek(output.held, served.position);
    if (fault == HostFault::kNone) output.offset = served.position;
    return fault;
  }

  void Moved(Served& served, std::size_t bytes) {
    served.position += static_cast<std::int64_t>(bytes);
    outputs_[served.output].offset = served.position;
  }

  // A second handle on the output's temporary, standing where the open
  // asks: at the end for kReadWrite, else at the start.
  HostOpenResult Serve(std::size_t index, HostAccess access, bool truncate) {
    Output& output = outputs_[index];
    HostOpenResult opened = inner_.Duplicate(output.held, access);
    if (opened.fault != HostFault::kNone) return opened;
    HostFault fault = HostFault::kNone;
    if (truncate && access != HostAccess::kRead && opened.size != 0) {
      fault = inner_.Truncate(opened.handle, 0);
      opened.size = 0;
    }
    const std::int64_t position = access == HostAccess::kReadWrite ? opened.size : 0;
    if (fault == HostFault::kNone && output.offset != position) {
      fault = inner_.Seek(opened.handle, position);
      if (fault == HostFault::kNone) output.offset = position;
    }
    if (fault != HostFault::kNone) {
      inner_.Close(opened.handle);
      return {-1, fault};
    }
    opened.position = position;
    opened.disk_file = true;
    served_[opened.handle] = Served{index, position};
    return opened;
  }

  // Copies the bytes of the file as the last run left it into the
  // temporary just created; a file that is not there, or no regular file
  // (a symbolic link is not followed), leaves it empty.
  HostFault CopyFinal(Output& output) {
    HostOpenResult source = OpenRegularEntry(output.final_entry);
    if (source.handle < 0) return source.fault;
    HostFault fault = HostFault::kNone;
    char buffer[4096];
    while (fault == HostFault::kNone) {
      HostTransferResult got = inner_.Read(source.handle, buffer, sizeof buffer);
      if (got.fault != HostFault::kNone) fault = got.fault;
      if (got.fault != HostFault::kNone || got.bytes == 0) break;
      HostTransferResult put = inner_.Write(output.held, buffer, got.bytes);
      output.offset += static_cast<std::int64_t>(put.bytes);
      if (put.fault != HostFault::kNone || put.bytes < got.bytes) {
        fault = put.fault != HostFault::kNone ? put.fault : HostFault::kDiskFull;
      }
    }
    inner_.Close(source.handle);
    return fault;
  }

  // Whether the temporary's entry is still the file the run created: kNone,
  // kNotFound where it is gone, kAccessDenied where another file took its
  // place, else the fault of the look.
  HostFault CheckTemporary(const Output& output) {
    const HostFileInfo now = inner_.StatEntry(directory_, output.temporary);
    if (now.fault != HostFault::kNone) return now.fault;
    return now.SameFile(output.identity) ? HostFault::kNone : HostFault::kAccessDenied;
  }

  // Removes entry where it is the output's temporary, never another file.
  HostFault RemoveIfOurs(const Output& output, const std::string& entry) {
    const HostFileInfo now = inner_.StatEntry(directory_, entry);
    if (now.fault != HostFault::kNone) return now.fault == HostFault::kNotFound ? HostFault::kNone : now.fault;
    if (!now.SameFile(output.identity)) return HostFault::kNone;
    return inner_.RemoveEntry(directory_, entry);
  }

  void CloseHeld(Output& output) {
    if (output.held < 0) return;
    inner_.Close(output.held);
    output.held = -1;
  }

  void DropTemporary(Output& output) {
    RemoveIfOurs(output, output.temporary);
    CloseHeld(output);
    output.written = false;
  }

  std::string Journal() const { return names_.prefix + "journal"; }

  TransactionFailure Failed(TransactionStep step, HostFault fault, const std::string& entry) const {
    TransactionFailure failure;
    failure.step = step;
    failure.fault = fault;
    failure.file = entry.empty() ? directory_path_ : directory_path_ + "/" + entry;
    return failure;
  }

  // The order of the commit's renames: every written output as the run
  // first wrote it, the index file last; none of an output left in place.
  std::vector<std::size_t> RenameOrder() const {
    std::vector<std::size_t> renames;
    std::vector<std::size_t> last;
    for (std::size_t index : order_) {
      const Output& output = outputs_[index];
      if (!output.written || output.left_in_place) continue;
      (AsciiUpperCased(output.final_entry) == names_.index_file ? last : renames).push_back(index);
    }
    renames.insert(renames.end(), last.begin(), last.end());
    return renames;
  }

  // Gives a temporary the mode and owner of the regular file it replaces.
  TransactionFailure Prepare(Output& output) {
    const HostFileInfo replaced = inner_.StatEntry(directory_, output.final_entry);
    if (replaced.fault != HostFault::kNone && replaced.fault != HostFault::kNotFound) {
      return Failed(TransactionStep::kKeep, replaced.fault, output.final_entry);
    }
    const bool regular = replaced.fault == HostFault::kNone && replaced.type == HostFileType::kRegular;
    if (regular && (replaced.owner != output.identity.owner || replaced.group != output.identity.group)) {
      // As sed -i keeps them: both where the process may set them, else the
      // group where it may, else neither; a refusal for another reason fails.
      HostFault fault = inner_.SetOwner(output.held, replaced.owner, replaced.group);
      if (fault == HostFault::kAccessDenied) {
        fault = inner_.SetOwner(output.held, static_cast<unsigned>(-1), replaced.group);
      }
      if (fault != HostFault::kNone && fault != HostFault::kAccessDenied) {
        return Failed(TransactionStep::kMode, fault, output.final_entry);
      }
    }
    const unsigned mode = regular ? replaced.mode & 0777 : DefaultMode();
    if (HostFault fault = inner_.SetMode(output.held, mode); fault != HostFault::kNone) {
      return Failed(TransactionStep::kMode, fault, output.final_entry);
    }
    if (HostFault fault = inner_.SyncHandle(output.held); fault != HostFault::kNone) {
      return Failed(TransactionStep::kSync, fault, output.final_entry);
    }
    if (replaced.fault == HostFault::kNone) {
      const std::string kept = output.temporary + ".old";
      if (HostFault fault = inner_.LinkEntry(directory_, output.final_entry, kept); fault != HostFault::kNone) {
        return Failed(TransactionStep::kKeep, fault, output.final_entry);
      }
      output.kept = kept;
    }
    return {};
  }

  // A file deleted in the run gets an entry of its own to be moved to; a
  // stale file only where it is still a regular file (never a link put there).
  TransactionFailure PrepareRemoval(Output& output) {
    const HostFileInfo listed = inner_.StatEntry(directory_, output.final_entry);
    if (listed.fault == HostFault::kNotFound) return {};
    if (listed.fault != HostFault::kNone) return Failed(TransactionStep::kKeep, listed.fault, output.final_entry);
    if (output.stale && listed.type != HostFileType::kRegular) return {};
    HostCreateResult keep = inner_.CreateUnique(directory_, names_.prefix);
    if (keep.fault != HostFault::kNone) return Failed(TransactionStep::kKeep, keep.fault, output.final_entry);
    output.kept = keep.entry;
    inner_.Close(keep.handle);
    return {};
  }

  TransactionFailure WriteJournal(const std::vector<std::size_t>& renames) {
    std::vector<JournalRecord> records;
    for (std::size_t index : renames) {
      const Output& output = outputs_[index];
      records.push_back({true, output.temporary, output.final_entry, output.identity.device, output.identity.inode});
    }
    for (std::size_t index : order_) {
      const Output& output = outputs_[index];
      if (!output.written && !output.kept.empty()) records.push_back({false, output.final_entry, output.kept});
    }
    const std::string bytes = FormatJournal(records);
    HostCreateResult created = inner_.CreateUnique(directory_, names_.prefix);
    if (created.fault != HostFault::kNone) return Failed(TransactionStep::kJournal, created.fault, Journal());
    HostTransferResult put = inner_.Write(created.handle, bytes.data(), bytes.size());
    HostFault fault = put.fault != HostFault::kNone ? put.fault
                      : put.bytes < bytes.size()    ? HostFault::kDiskFull
                                                    : inner_.SyncHandle(created.handle);
    inner_.Close(created.handle);
    if (fault == HostFault::kNone) fault = inner_.RenameEntry(directory_, created.entry, Journal());
    if (fault != HostFault::kNone) {
      inner_.RemoveEntry(directory_, created.entry);
      return Failed(TransactionStep::kJournal, fault, Journal());
    }
    journal_written_ = true;
    if (HostFault synced = inner_.SyncHandle(directory_); synced != HostFault::kNone) {
      return Failed(TransactionStep::kSync, synced, Journal());
    }
    return {};
  }

  // The commit's steps up to the last removal; the first failure stops them.
  // Nothing to rename or remove: nothing to do.
  TransactionFailure PutInPlace() {
    const std::vector<std::size_t> renames = RenameOrder();
    if (renames.empty() && std::none_of(outputs_.begin(), outputs_.end(), [](const Output& output) {
          return !output.written && output.remove_final;
        })) {
      return {};
    }
    for (std::size_t index : renames) {
      if (TransactionFailure failure = Prepare(outputs_[index]); failure.step != TransactionStep::kNone) return failure;
    }
    for (std::size_t index : order_) {
      Output& output = outputs_[index];
      if (output.written || !output.remove_final) continue;
      if (TransactionFailure failure = PrepareRemoval(output); failure.step != TransactionStep::kNone) return failure;
    }
    if (TransactionFailure failure = WriteJournal(renames); failure.step != TransactionStep::kNone) return failure;
    for (std::size_t i = 0; i < renames.size(); ++i) {
      Output& output = outputs_[renames[i]];
      // Every file the last one names is on the disk before it is renamed.
      if (i + 1 == renames.size() && i > 0) {
        if (HostFault fault = inner_.SyncHandle(directory_); fault != HostFault::kNone) {
          return Failed(TransactionStep::kSync, fault, output.final_entry);
        }
      }
      if (HostFault fault = CheckTemporary(output); fault != HostFault::kNone) {
        const bool replaced = fault == HostFault::kAccessDenied || fault == HostFault::kNotFound;
        return Failed(replaced ? TransactionStep::kReplaced : TransactionStep::kRename, fault, output.temporary);
      }
      if (HostFault fault = inner_.RenameEntry(directory_, output.temporary, output.final_entry);
          fault != HostFault::kNone) {
        return Failed(TransactionStep::kRename, fault, output.final_entry);
      }
      output.renamed = true;
      const HostFileInfo now = inner_.StatEntry(directory_, output.final_entry);
      if (now.fault != HostFault::kNone || !now.SameFile(output.identity)) {
        return Failed(TransactionStep::kReplaced, now.fault == HostFault::kNone ? HostFault::kAccessDenied : now.fault,
                      output.final_entry);
      }
    }
    for (std::size_t index : order_) {
      Output& output = outputs_[index];
      if (output.written || output.kept.empty()) continue;
      HostFault fault = inner_.RenameEntry(directory_, output.final_entry, output.kept);
      if (fault != HostFault::kNone) {
        return Failed(TransactionStep::kRename, fault, output.final_entry);
      }
      output.removed = true;
    }
    if (HostFault fault = inner_.SyncHandle(directory_); fault != HostFault::kNone) {
      return Failed(TransactionStep::kSync, fault, "");
    }
    return {};
  }

  TransactionNames names_;
  int directory_;
  std::string directory_path_;  // its host path, without a trailing "/"
  int lock_;
  bool journal_written_ = false;
  std::vector<Output> outputs_;
  std::vector<std::size_t> order_;  // the outputs in the order the run first wrote or deleted them
  std::unordered_map<std::string, std::size_t> by_key_;
  std::unordered_map<int, Served> served_;
  std::string find_key_;
  OutputReadFailure on_failure_ = nullptr;
};

std::optional<Transaction> open_transaction;

void CloseTransaction() {
  open_transaction->Release();
  SetActiveFileSystem(&open_transaction->inner() == &PosixFileSystem() ? nullptr : &open_transaction->inner());
  open_transaction.reset();
  RestoreTerminationSignals();
}

// The one end of a run by a termination signal: the files of the last run
// stay, and the process ends as the signal asked (by its earlier action, the
// default where the caller set none), which the shell shows as 128 + n.
[[noreturn]] void EndBySignal(int signal) {
  open_transaction->RollBack();
  CloseTransaction();
  sigset_t unblocked;
  sigemptyset(&unblocked);
  sigaddset(&unblocked, signal);
  sigprocmask(SIG_UNBLOCK, &unblocked, nullptr);
  raise(signal);
  _exit(128 + signal);
}

void Transaction::CheckTermination() {
  if (termination_signal == 0) return;
  EndBySignal(termination_signal);
}

// Removes the entries of directory that begin with prefix: regular files and
// links only (a directory of that name is refused and stays); what cannot be
// removed now is removed by a later run.
void RemoveLeftovers(HostFileSystem& fs, int directory, const std::string& prefix) {
  HostListResult listed = fs.ListEntries(directory, prefix);
  for (const std::string& entry : listed.entries) fs.RemoveEntry(directory, entry);
}

}  // namespace

TransactionFailure BeginOutputTransaction(const HostFileName& directory, const TransactionNames& names) {
  HostFileSystem& fs = ActiveFileSystem();
  TransactionFailure failure;
  HostLocateResult where = fs.Locate(directory);
  const std::string path = WithoutTrailingSlash(where.path);
  HostOpenResult opened =
      where.fault != HostFault::kNone ? HostOpenResult{-1, where.fault} : fs.OpenDirectory(directory);
  if (opened.fault != HostFault::kNone) {
    failure.step = TransactionStep::kOpenDirectory;
    failure.fault = opened.fault;
    failure.file = path;
    return failure;
  }
  const int dir = opened.handle;
  failure.file = path + "/" + names.lock_file;
  HostLockResult lock = LockOutputDirectory(fs, dir, names.lock_file);
  if (lock.handle < 0) {
    failure.fault = lock.fault;
    failure.holder = lock.holder;
    failure.step = lock.not_regular  ? TransactionStep::kLockNotRegular
                   : lock.held_by_other ? TransactionStep::kLockHeld
                   : lock.fault == HostFault::kNone ? TransactionStep::kLock
                                                    : TransactionStep::kLockFile;
    if (lock.not_regular) failure.type = *lock.not_regular;
    fs.Close(dir);
    return failure;
  }
  RecoveryResult recovered = CompleteInterruptedCommit(fs, dir, names.prefix, names.prefix + "journal");
  if (recovered.fault != HostFault::kNone) {
    failure.step = TransactionStep::kRecovery;
    failure.fault = recovered.fault;
    failure.file = path + "/" + recovered.entry;
    fs.Close(lock.handle);
    fs.Close(dir);
    return failure;
  }
  RemoveLeftovers(fs, dir, names.prefix);
  termination_signal = 0;
  NoteTerminationSignals(names.interrupt_ends_run);
  open_transaction.emplace(fs, names, dir, path, lock.handle);
  SetActiveFileSystem(&*open_transaction);
  return {};
}

bool OutputTransactionOpen() { return open_transaction.has_value(); }

CommitResult CommitOutputTransaction() {
  if (!open_transaction) return {};
  CommitResult result = open_transaction->Commit();
  CloseTransaction();
  return result;
}

PendingOutputs* OutputTransactionOutputs(OutputReadFailure on_failure) {
  if (!open_transaction) return nullptr;
  open_transaction->SetReadFailure(on_failure);
  return &*open_transaction;
}

void AbandonOutputTransaction() {
  if (!open_transaction) return;
  open_transaction->RollBack();
  CloseTransaction();
}

}  // namespace korvelin
