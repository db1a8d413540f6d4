// The whole program on the example mailbox, failing one host call at a time:
// call N of each kind with each fault a host can report, for N = 1, 2, 3 ...
// up to the first N that no run reaches, in every build, in include and in
// merge mode. Each run is a forked child that runs the program in-process
// over the fault-injecting file system, its standard output on a pipe. A
// clean run of the same build on the same mailbox records every call: it
// tells how many calls of each kind a run makes, what the faulted run had
// done before its failing call, and what each file holds when the run is
// complete.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "driver/config_dir.h"
#include "driver/program.h"
#include "host/ascii_case.h"
#include "host/host_file_system.h"
#include "host/host_process.h"
#include "platform/platform_rules.h"
#include "support/expected_screens.h"
#include "support/fault_injecting_file_system.h"
#include "support/files_test_env.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "support/worked_example.h"
#include "textrt/channels/channels.h"
#include "textrt/channels/channels_testing.h"
#include "textrt/process/process.h"
#include "textrt/screen/active_console_device.h"
#include "textrt/screen/redirected_console.h"
#include "textrt/text/run_error.h"

namespace korvelin {
namespace {

using testing::DosPath;
using testing::FaultInjectingFileSystem;
using testing::HostCall;
using testing::HostCallRecord;
using testing::WithLineEnds;

// A build as the sweep runs it: its rules, and what the checks must know of
// how it writes lines and how it ends.
struct SweptBuild {
  const PlatformRules& (*rules)();
  const char* line_end;   // of every line it writes, to files and to standard output
  int fatal_exit_status;  // after the fatal message
  int usage_exit_status;  // after a usage screen that follows a failure
  bool writes_diagnostics;  // on standard error: the failure, or the summary of a clean run
};

// The Linux build's rules with its outputs written in place, as the DOS and
// OS/2 builds write theirs: the files such a run leaves are what a Linux run
// gave before it replaced its outputs whole, and must still give.
const PlatformRules& LinuxRulesWritingInPlace() {
  static const PlatformRules rules = [] {
    PlatformRules in_place = LinuxRules();
    in_place.tool.outputs = {.commit = OutputCommit::kInPlace, .lock_file = nullptr, .temporary_prefix = nullptr};
    return in_place;
  }();
  return rules;
}

const SweptBuild kBuilds[] = {
    {DosRules, "\r\n", 0, 0, false},
    {Os2Rules, "\r\n", 0, 0, false},
    {LinuxRules, "\n", 1, 2, true},
    {LinuxRulesWritingInPlace, "\n", 1, 2, true},
};
// The builds whose files are written in place, where what was written stays.
const int kInPlaceBuilds[] = {0, 1};
constexpr int kLinuxBuild = 2;
constexpr int kLinuxWritingInPlace = 3;

// The example as shipped (include mode), and in merge mode, where every group
// file is copied into ECHOAREA.CTL and then deleted. The first is swept from
// its first call; each other one from its first call that differs from the
// first one's: a run that fails an earlier call repeats a run of the first
// variant call for call, and a failed run never reaches the step where the
// variants differ.
struct MailboxVariant {
  const char* name;
  const char* use_include;
};

const MailboxVariant kVariants[] = {{"include", "ja"}, {"merge", "nein"}};

const HostCall kSweptKinds[] = {HostCall::kOpen, HostCall::kRead, HostCall::kWrite, HostCall::kClose,
                                HostCall::kDelete};
// The Linux build also locates the group files for its Include lines; its
// transaction opens the directory and the lock file, locks, looks for a
// journal and for leftovers, creates the temporaries, serves the run's
// opens from their handles, and its commit stats, sets modes, syncs,
// links, writes its journal, renames and removes.
const HostCall kTransactionKinds[] = {
    HostCall::kOpen,       HostCall::kRead,          HostCall::kWrite,        HostCall::kSeek,
    HostCall::kClose,      HostCall::kDelete,        HostCall::kLocate,       HostCall::kRename,
    HostCall::kLink,       HostCall::kSync,          HostCall::kOpenDirectory, HostCall::kCreateUnique,
    HostCall::kOpenEntry,  HostCall::kStatEntry,     HostCall::kStatHandle,   HostCall::kListEntries,
    HostCall::kSetMode,    HostCall::kSetOwner,      HostCall::kDuplicate,    HostCall::kLockHandle};

const char* KindName(HostCall kind) {
  switch (kind) {
    case HostCall::kOpen:
      return "open";
    case HostCall::kRead:
      return "read";
    case HostCall::kWrite:
      return "write";
    case HostCall::kClose:
      return "close";
    case HostCall::kDelete:
      return "delete";
    case HostCall::kRename:
      return "rename";
    case HostCall::kLink:
      return "link";
    case HostCall::kSync:
      return "sync";
    case HostCall::kLocate:
      return "locate";
    case HostCall::kSeek:
      return "seek";
    case HostCall::kOpenDirectory:
      return "open-directory";
    case HostCall::kCreateUnique:
      return "create-unique";
    case HostCall::kOpenEntry:
      return "open-entry";
    case HostCall::kStatEntry:
      return "stat-entry";
    case HostCall::kStatHandle:
      return "stat-handle";
    case HostCall::kListEntries:
      return "list";
    case HostCall::kSetMode:
      return "set-mode";
    case HostCall::kSetOwner:
      return "set-owner";
    case HostCall::kDuplicate:
      return "duplicate";
    case HostCall::kLockHandle:
      return "lock";
    default:
      return "other";
  }
}

// Children that run side by side, each on a slot of its own: a mailbox, the
// memory its run is reported in, and the process that forks it.
constexpr int kSlots = 6;

// Files by their path below the mailbox, upper-cased, with "\" between components.
using Files = std::map<std::string, std::string>;

bool StartsWith(const std::string& s, const std::string& head) { return s.compare(0, head.size(), head) == 0; }

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

void WriteHostFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// The example mailbox as the whole of a scratch disk (thousands of runs
// create and delete its files: a small tmpfs where one can be mounted), its
// KORVELIN.CFG naming that copy, written afresh before every run.
class ExampleMailbox {
 public:
  // edit, when given, changes the example's KORVELIN.CFG before the mode is set.
  explicit ExampleMailbox(const MailboxVariant& variant, void (*edit)(std::string&) = nullptr)
      : disk_("size=4m"), path_(disk_.path()) {
    const std::filesystem::path source = std::filesystem::path(KORVELIN_SOURCE_DIR) / "examples" / "mailbox";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(source)) {
      std::string relative = std::filesystem::relative(entry.path(), source).generic_string();
      if (entry.is_directory()) directories_.push_back(relative);
      if (entry.is_regular_file()) files_[relative] = testing::ReadFileAt(entry.path().string());
    }
    std::string& cfg = files_.at("KORVELIN.CFG");
    const std::string placeholder = "@MAILBOX@";
    for (std::size_t at; (at = cfg.find(placeholder)) != std::string::npos;) {
      cfg.replace(at, placeholder.size(), DosName());
    }
    if (edit != nullptr) edit(cfg);
    const std::string shipped = "USEINCLUDE ja\r\n";
    std::size_t at = cfg.find(shipped);
    if (at == std::string::npos) throw std::runtime_error("the example's KORVELIN.CFG has no " + shipped);
    cfg.replace(at, shipped.size(), std::string("USEINCLUDE ") + variant.use_include + "\r\n");
  }

  // The mailbox directory in the DOS form the program is given.
  std::string DosName() const { return DosPath(path_); }

  void Reset() const {
    for (const auto& entry : std::filesystem::directory_iterator(path_)) std::filesystem::remove_all(entry.path());
    for (const std::string& dir : directories_) std::filesystem::create_directories(path_ + "/" + dir);
    for (const auto& [relative, bytes] : files_) WriteHostFile(path_ + "/" + relative, bytes);
    for (const auto& [key, bytes] : earlier_outputs_) {
      std::string relative = key;
      std::replace(relative.begin(), relative.end(), '\\', '/');
      WriteHostFile(path_ + "/" + relative, bytes);
    }
    if (!leftover_.first.empty()) WriteHostFile(path_ + "/" + leftover_.first, leftover_.second);
  }

  // A file every Reset writes under its name as given (its case kept):
  // what a killed run left.
  void SetLeftover(std::string relative, std::string bytes) { leftover_ = {std::move(relative), std::move(bytes)}; }

  // Files, by their key, that every Reset writes beside the example's own:
  // the outputs an earlier run left. Their names are upper case.
  void SetEarlierOutputs(Files outputs) { earlier_outputs_ = std::move(outputs); }

  // The files of files that the example does not ship.
  Files OutputsAmong(const Files& files) const {
    std::set<std::string> shipped;
    for (const auto& file : files_) {
      std::string key = AsciiUpperCased(file.first);
      std::replace(key.begin(), key.end(), '/', '\\');
      shipped.insert(key);
    }
    Files outputs;
    for (const auto& file : files) {
      if (shipped.count(file.first) == 0) outputs.insert(file);
    }
    return outputs;
  }

  Files Snapshot() const {
    Files files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path_)) {
      if (!entry.is_regular_file()) continue;
      std::string key = entry.path().string().substr(path_.size() + 1);
      std::replace(key.begin(), key.end(), '/', '\\');
      files[AsciiUpperCased(key)] = testing::ReadFileAt(entry.path().string());
    }
    return files;
  }

  // The key of a file the program named (as the fault-injecting file system
  // records it); empty for a file outside the mailbox.
  std::string KeyOf(const std::string& dos_name) const {
    const std::string name = AsciiUpperCased(dos_name);
    const std::string prefix = AsciiUpperCased(DosName()) + "\\";
    return StartsWith(name, prefix) ? name.substr(prefix.size()) : std::string();
  }

 private:
  testing::ScratchDisk disk_;
  std::string path_;
  std::vector<std::string> directories_;
  std::map<std::string, std::string> files_;
  Files earlier_outputs_;
  std::pair<std::string, std::string> leftover_;
};

struct FaultPlan {
  HostCall kind;
  int n;
  HostFault fault;
};

// One run as the test and the processes that make it share it, in memory
// mapped before any of them is forked. The test sets the job; the child
// reports the failed call and, in a clean run, a journal of every call; the
// launcher keeps the child's standard output and its exit status.
constexpr std::size_t kArgumentCapacity = 512;
constexpr std::size_t kOutputCapacity = 1 << 20;
constexpr int kJournalCapacity = 4096;
constexpr std::size_t kFileNameCapacity = 256;
constexpr std::size_t kWrittenCapacity = 1 << 20;
constexpr std::size_t kDiagnosticsCapacity = 4096;
constexpr int kNoAccess = -1;

struct JournalEntry {
  HostCall kind;
  int access;  // a HostAccess, or kNoAccess
  char file[kFileNameCapacity];
  std::size_t written_at;  // the bytes a write placed, in SharedRun::written
  std::size_t written_size;
};

struct SharedRun {
  // The job.
  int build;  // in kBuilds
  char argument[kArgumentCapacity];
  bool has_plan;  // none: a clean run, which keeps a journal
  FaultPlan plan;
  // What the child reports.
  bool failed;                          // the planned call was made, and failed
  int failed_access;                    // the access of that call, or kNoAccess
  char failed_file[kFileNameCapacity];  // the file of that call, as the wrapper names it
  int handles_open;                     // handles the host gave out and the run has not closed
  bool journal_full;
  int journal_size;
  std::size_t written_size;
  JournalEntry journal[kJournalCapacity];
  char written[kWrittenCapacity];
  // What the launcher reports.
  int exit_status;  // -1 when the child did not end normally
  bool output_full;
  std::size_t output_size;
  char output[kOutputCapacity];
  std::size_t diagnostics_size;  // what it wrote to standard error, cut to the capacity
  char diagnostics[kDiagnosticsCapacity];
};

void Journal(SharedRun& run, const HostCallRecord& call) {
  if (run.journal_size == kJournalCapacity || call.file.size() >= kFileNameCapacity ||
      run.written_size + call.written.size() > kWrittenCapacity) {
    run.journal_full = true;
    return;
  }
  JournalEntry& entry = run.journal[run.journal_size++];
  entry.kind = call.kind;
  entry.access = call.access ? static_cast<int>(*call.access) : kNoAccess;
  std::memcpy(entry.file, call.file.c_str(), call.file.size() + 1);
  entry.written_at = run.written_size;
  entry.written_size = call.written.size();
  if (!call.written.empty()) std::memcpy(run.written + run.written_size, call.written.data(), call.written.size());
  run.written_size += call.written.size();
}

// The program in this forked child, with standard output already on the pipe.
[[noreturn]] void RunProgramInChild(SharedRun& run) {
  SetActiveRules(kBuilds[run.build].rules());
  ResetChannelsForTesting();
  const PlatformRules& rules = ActiveRules();
  RedirectedConsole console([](std::string_view bytes) { static_cast<void>(WriteStandardOutput(bytes)); },
                            rules.files.line_end, rules.screen.text);
  SetConsoleDevice(&console);
  const char* argv[] = {run.argument};
  SetCommandArguments(1, argv);
  FaultInjectingFileSystem file_system;
  if (run.has_plan) file_system.FailCall(run.plan.kind, run.plan.n, run.plan.fault);
  file_system.SetObserver([&run](const HostCallRecord& call) {
    if (call.injected != HostFault::kNone) {
      run.failed = true;
      run.failed_access = call.access ? static_cast<int>(*call.access) : kNoAccess;
      std::snprintf(run.failed_file, kFileNameCapacity, "%s", call.file.c_str());
    }
    if (call.gave_handle && call.result == HostFault::kNone) ++run.handles_open;
    if (call.kind == HostCall::kClose) --run.handles_open;
    if (!run.has_plan) Journal(run, call);
  });
  SetActiveFileSystem(&file_system);
  RunProgram();
}

// The process that forks the children of one slot, one at a time. The
// launchers are forked when the test starts and allocate nothing afterwards:
// under AddressSanitizer a fork costs in proportion to the memory the forking
// process has touched, and the test's own bookkeeping soon touches much.
class Launcher {
 public:
  explicit Launcher(SharedRun& run) {
    int request[2];
    int reply[2];
    if (pipe(request) != 0 || pipe(reply) != 0) throw std::runtime_error("pipe failed");
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
      // Ends with the test, even where the test cannot say so.
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      close(request[1]);
      close(reply[0]);
      Serve(run, request[0], reply[1]);
    }
    close(request[0]);
    close(reply[1]);
    request_ = request[1];
    reply_ = reply[0];
  }
  ~Launcher() {
    static_cast<void>(write(request_, &kQuit, 1));
    close(request_);
    close(reply_);
    while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  Launcher(const Launcher&) = delete;
  Launcher& operator=(const Launcher&) = delete;

  // Starts the job its shared run holds.
  void Start() const {
    if (write(request_, &kRun, 1) != 1) throw std::runtime_error("the launcher has gone");
  }
  // Readable once the job has ended.
  int done_fd() const { return reply_; }
  // Waits until the job has ended.
  void Finish() const {
    char done = 0;
    if (read(reply_, &done, 1) != 1) throw std::runtime_error("the launcher has gone");
  }

 private:
  static constexpr char kRun = 'r';
  static constexpr char kQuit = 'q';

  [[noreturn]] static void Serve(SharedRun& run, int request, int reply) {
    char command = 0;
    while (read(request, &command, 1) == 1 && command == kRun) {
      run.output_size = 0;
      run.output_full = false;
      int out[2];
      int err[2];
      if (pipe(out) != 0 || pipe(err) != 0) _exit(1);
      pid_t child = fork();
      if (child < 0) _exit(1);
      if (child == 0) {
        testing::RedirectChildStreams(out);
        dup2(err[1], STDERR_FILENO);
        close(err[0]);
        close(err[1]);
        RunProgramInChild(run);
      }
      close(out[1]);
      close(err[1]);
      for (;;) {
        char spill[4096];
        bool room = run.output_size < kOutputCapacity;
        ssize_t got = room ? read(out[0], run.output + run.output_size, kOutputCapacity - run.output_size)
                           : read(out[0], spill, sizeof spill);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        if (room) {
          run.output_size += static_cast<std::size_t>(got);
        } else {
          run.output_full = true;
        }
      }
      close(out[0]);
      // A run writes a few lines there at most, which the pipe holds while
      // standard output is read.
      const std::string diagnostics = testing::ReadAll(err[0]);
      close(err[0]);
      run.diagnostics_size = std::min(diagnostics.size(), kDiagnosticsCapacity);
      std::memcpy(run.diagnostics, diagnostics.data(), run.diagnostics_size);
      int status = 0;
      while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
      }
      run.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      if (write(reply, &kRun, 1) != 1) _exit(1);
    }
    _exit(0);
  }

  pid_t pid_;
  int request_ = -1;
  int reply_ = -1;
};

// The memory of kSlots runs, shared with every process forked after it.
class SharedRuns {
 public:
  SharedRuns() {
    void* memory = mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) throw std::runtime_error("mmap failed");
    runs_ = static_cast<SharedRun*>(memory);
  }
  ~SharedRuns() { munmap(runs_, kBytes); }
  SharedRuns(const SharedRuns&) = delete;
  SharedRuns& operator=(const SharedRuns&) = delete;
  SharedRun& operator[](int i) const { return runs_[i]; }

 private:
  static constexpr std::size_t kBytes = sizeof(SharedRun) * kSlots;
  SharedRun* runs_;
};

struct RunOutcome {
  std::string output;
  int exit_status;
  Files files;
  std::string diagnostics;
};

// One call of the clean run.
struct CleanCall {
  HostCall kind;
  std::optional<HostAccess> access;
  std::string file;  // its key, as in Files
  std::string written;

  bool operator==(const CleanCall&) const = default;
};

// The clean run and its journal: what a faulted run must agree with.
class CleanRun {
 public:
  CleanRun(RunOutcome run, const SharedRun& report, const ExampleMailbox& mailbox) : run_(std::move(run)) {
    for (int i = 0; i < report.journal_size; ++i) {
      const JournalEntry& entry = report.journal[i];
      CleanCall call{entry.kind, std::nullopt, std::string(),
                     std::string(report.written + entry.written_at, entry.written_size)};
      if (entry.access != kNoAccess) call.access = static_cast<HostAccess>(entry.access);
      if (entry.file[0] != '\0') {
        call.file = mailbox.KeyOf(entry.file);
        if (call.file.empty()) outside_.push_back(entry.file);
      }
      calls_.push_back(std::move(call));
    }
    for (std::size_t i = 0; i < calls_.size(); ++i) numbered_[calls_[i].kind].push_back(static_cast<int>(i));
  }

  const RunOutcome& run() const { return run_; }
  // Files the run named outside the mailbox (none for the example).
  const std::vector<std::string>& outside() const { return outside_; }
  int Calls(HostCall kind) const {
    auto found = numbered_.find(kind);
    return found == numbered_.end() ? 0 : static_cast<int>(found->second.size());
  }
  // The position in the journal of call n of kind.
  int IndexOf(HostCall kind, int n) const { return numbered_.at(kind)[static_cast<std::size_t>(n - 1)]; }

  // Every file the run named.
  std::set<std::string> NamedFiles() const {
    std::set<std::string> files;
    for (const CleanCall& call : calls_) {
      if (!call.file.empty()) files.insert(call.file);
    }
    return files;
  }
  // Whether file was opened for writing before position end.
  bool OpenedForWriting(const std::string& file, int end) const {
    return Any(file, end,
               [](const CleanCall& c) { return c.kind == HostCall::kOpen && c.access != HostAccess::kRead; });
  }
  bool Deleted(const std::string& file, int end) const {
    return Any(file, end, [](const CleanCall& c) { return c.kind == HostCall::kDelete; });
  }
  // Whether the run changes file at or after position from: an open that may
  // write, a call on such a handle, or a delete.
  bool ChangedFrom(const std::string& file, int from) const {
    for (std::size_t i = static_cast<std::size_t>(from); i < calls_.size(); ++i) {
      const CleanCall& c = calls_[i];
      if (c.file == file && (c.kind == HostCall::kDelete || (c.access && *c.access != HostAccess::kRead))) return true;
    }
    return false;
  }
  // The bytes the writes before position end placed in file. Every file the
  // run writes is new and only ever extended, so they are its contents then.
  std::string WrittenBefore(const std::string& file, int end) const {
    std::string bytes;
    for (int i = 0; i < end && i < static_cast<int>(calls_.size()); ++i) {
      if (calls_[static_cast<std::size_t>(i)].file == file) bytes += calls_[static_cast<std::size_t>(i)].written;
    }
    return bytes;
  }
  int End() const { return static_cast<int>(calls_.size()); }
  // The call at position i, which is below End().
  const CleanCall& CallAt(int i) const { return calls_[static_cast<std::size_t>(i)]; }
  // The calls of kind among those the two runs make alike before they first differ.
  int CallsInCommon(const CleanRun& other, HostCall kind) const {
    int calls = 0;
    for (std::size_t i = 0; i < calls_.size() && i < other.calls_.size() && calls_[i] == other.calls_[i]; ++i) {
      if (calls_[i].kind == kind) ++calls;
    }
    return calls;
  }
  // The files the run left that do not hold exactly what its writes placed
  // in them: WrittenBefore would not describe them.
  std::vector<std::string> NotAsWritten() const {
    std::vector<std::string> files;
    for (const auto& [file, bytes] : run_.files) {
      if (OpenedForWriting(file, End()) && bytes != WrittenBefore(file, End())) files.push_back(file);
    }
    return files;
  }

 private:
  template <typename Pred>
  bool Any(const std::string& file, int end, Pred pred) const {
    for (int i = 0; i < end && i < static_cast<int>(calls_.size()); ++i) {
      if (calls_[static_cast<std::size_t>(i)].file == file && pred(calls_[static_cast<std::size_t>(i)])) return true;
    }
    return false;
  }

  RunOutcome run_;
  std::vector<CleanCall> calls_;
  std::map<HostCall, std::vector<int>> numbered_;
  std::vector<std::string> outside_;
};

// The code the failed call must end the run with; none where the build takes
// the failure in its stride (OS/2 opens a file for appending once more, for
// writing only).
std::optional<int> ExpectedCode(const PlatformRules& rules, HostCall kind, std::optional<HostAccess> access,
                                HostFault fault) {
  switch (kind) {
    case HostCall::kOpen: {
      // The access each open mode asks for first.
      OpenMode mode = access == HostAccess::kRead    ? OpenMode::kInput
                      : access == HostAccess::kWrite ? OpenMode::kOutput
                                                     : OpenMode::kAppend;
      if (mode == OpenMode::kAppend && fault == HostFault::kAccessDenied && rules.files.retry_append_for_writing_only) {
        return std::nullopt;
      }
      return OpenFailureCode(rules, fault, mode);
    }
    case HostCall::kRead:
      // A handle open for reading and writing is read only by an append
      // looking for the end of its file: that is part of the open.
      if (access == HostAccess::kReadWrite) return OpenFailureCode(rules, fault, OpenMode::kAppend);
      return TransferFailureCode(fault);
    case HostCall::kDelete:
      return fault == HostFault::kNotFound || fault == HostFault::kPathNotFound ? kFileNotFound : kPathFileAccessError;
    default:
      return TransferFailureCode(fault);
  }
}

// The end of the screen after a trapped failure with code: the usage screen
// for a missing file or path, as the dispatch chooses, else the fatal message.
std::string ExpectedScreenEnd(int code, const std::string& config_dir) {
  if (code == kFileNotFound) return testing::kUsageScreen + testing::kFileMissingLine;
  if (code == kPathNotFound) return testing::PathNotFoundScreen(config_dir);
  return testing::Fatal(std::to_string(code));
}

std::string Tail(const std::string& s) { return s.size() > 120 ? "..." + s.substr(s.size() - 120) : s; }

// What is wrong with the screen and the exit status of a run that was to end
// with code after it had shown what the clean run showed.
std::vector<std::string> ProblemsOfEnd(const SweptBuild& build, const CleanRun& clean, const RunOutcome& run,
                                       int code, const std::string& config_dir) {
  std::vector<std::string> problems;
  const std::string line_end(build.line_end);
  const std::string end = WithLineEnds(ExpectedScreenEnd(code, config_dir), line_end);
  if (!EndsWith(run.output, end)) {
    problems.push_back("the screen does not end with the message of " + std::to_string(code) + ": " +
                       ::testing::PrintToString(Tail(run.output)));
  } else if (!StartsWith(clean.run().output, run.output.substr(0, run.output.size() - end.size()))) {
    problems.push_back("the screen before the message is not the clean run's");
  }
  bool usage = code == kFileNotFound || code == kPathNotFound;
  int status = usage ? build.usage_exit_status : build.fatal_exit_status;
  if (run.exit_status != status) problems.push_back("exit status " + std::to_string(run.exit_status));
  // Standard error names the failure by its code and meaning; the DOS and
  // OS/2 builds write nothing there.
  if (build.writes_diagnostics) {
    // An error line that ends with the code's meaning and the code; the
    // configuration check may say first which setting led to it.
    const std::string failure = std::string(ErrorMeaning(code)) + " (" + std::to_string(code) + ")";
    bool named = false;
    std::istringstream lines(run.diagnostics);
    for (std::string line; std::getline(lines, line);) {
      named = named || (line.find(": Fehler: ") != std::string::npos && EndsWith(line, failure));
    }
    if (!named) {
      problems.push_back("standard error does not name the failure " + std::to_string(code) + ": " +
                         ::testing::PrintToString(run.diagnostics));
    }
  } else if (!run.diagnostics.empty()) {
    problems.push_back("standard error holds " + ::testing::PrintToString(run.diagnostics));
  }
  return problems;
}

// Everything wrong with a run whose call at position fault_at of the clean
// journal failed and was to end it with code; refused_file is the file of
// that call when it was a write.
std::vector<std::string> ProblemsOfFaultedRun(const SweptBuild& build, const CleanRun& clean, const RunOutcome& run,
                                              int code, int fault_at, const std::string& config_dir,
                                              const std::string& refused_file) {
  std::vector<std::string> problems = ProblemsOfEnd(build, clean, run, code, config_dir);
  // A refused write names its file on standard error.
  const std::string refused_name = refused_file.substr(refused_file.find_last_of('\\') + 1);
  if (build.writes_diagnostics && !refused_file.empty() &&
      AsciiUpperCased(run.diagnostics).find(refused_name) == std::string::npos) {
    problems.push_back("standard error does not name " + refused_file + ": " + ::testing::PrintToString(run.diagnostics));
  }
  const std::string line_end(build.line_end);
  std::set<std::string> files = clean.NamedFiles();
  for (const auto& entry : run.files) files.insert(entry.first);
  for (const auto& entry : clean.run().files) files.insert(entry.first);
  for (const std::string& file : files) {
    auto now = run.files.find(file);
    bool present = now != run.files.end();
    if (!clean.ChangedFrom(file, fault_at)) {
      auto done = clean.run().files.find(file);
      bool clean_present = done != clean.run().files.end();
      if (present != clean_present || (present && now->second != done->second)) {
        problems.push_back(file + " was finished before the fault but differs from the clean run's");
      }
    }
    if (file == refused_file) {
      // The run time writes a channel's text in buffers of 512 bytes, drops
      // the buffer the host refused, and rolls nothing back: the file holds
      // exactly the buffers taken before, and may end inside a line.
      if (!present || now->second != clean.WrittenBefore(file, fault_at)) {
        problems.push_back(file + ", whose write failed, does not hold exactly what was written before");
      }
    } else if (clean.OpenedForWriting(file, clean.End())) {
      if (present && !now->second.empty() && !EndsWith(now->second, line_end)) {
        problems.push_back(file + " ends inside a line: " + ::testing::PrintToString(Tail(now->second)));
      }
    }
    if (clean.OpenedForWriting(file, clean.End())) {
      const std::string whole = clean.WrittenBefore(file, clean.End());
      if (present && !StartsWith(whole, now->second)) {
        problems.push_back(file + " holds what the clean run never wrote there");
      }
      if (present && now->second.size() < clean.WrittenBefore(file, fault_at).size()) {
        problems.push_back(file + " lost bytes written before the fault");
      }
      if (!present && clean.OpenedForWriting(file, fault_at) && !clean.Deleted(file, fault_at)) {
        problems.push_back(file + " is gone");
      }
    }
    // A file deleted before the fault (a group file in merge mode) must have
    // left its whole text in a file that remains.
    if (clean.Deleted(file, fault_at)) {
      const std::string text = clean.WrittenBefore(file, fault_at);
      bool kept = std::any_of(run.files.begin(), run.files.end(),
                              [&](const auto& other) { return other.second.find(text) != std::string::npos; });
      if (!kept) problems.push_back("the text of " + file + ", deleted before the fault, is in no file");
    }
  }
  return problems;
}

// A run that must be the clean run over again: the fault was never reached,
// or the build took it in its stride.
std::vector<std::string> ProblemsOfRunLikeClean(const CleanRun& clean, const RunOutcome& run) {
  std::vector<std::string> problems;
  if (run.output != clean.run().output) problems.push_back("the screen is not the clean run's");
  if (run.exit_status != clean.run().exit_status) problems.push_back("exit status " + std::to_string(run.exit_status));
  if (run.files != clean.run().files) problems.push_back("the files are not the clean run's");
  if (run.diagnostics != clean.run().diagnostics) problems.push_back("standard error is not the clean run's");
  return problems;
}

// A slot: the mailbox one child at a time runs on, its shared run and its
// launcher, and the clean run on that mailbox (the screens name the
// mailbox's directory).
struct Slot {
  Slot(const MailboxVariant& variant, SharedRun& shared, Launcher& forker, void (*edit)(std::string&) = nullptr)
      : mailbox(variant, edit), run(shared), launcher(forker) {}
  ExampleMailbox mailbox;
  SharedRun& run;
  Launcher& launcher;
  std::unique_ptr<CleanRun> clean;
  std::string config_dir;         // as the program forms it from the argument
  std::optional<FaultPlan> plan;  // of the job it runs
};

// Writes the slot's mailbox afresh and starts a run with plan on it (none: a clean run).
void StartRun(Slot& slot, int build, const std::optional<FaultPlan>& plan) {
  slot.mailbox.Reset();
  SharedRun& run = slot.run;
  run.build = build;
  const std::string argument = slot.mailbox.DosName();
  if (argument.size() >= kArgumentCapacity) throw std::runtime_error("the mailbox's name is too long");
  std::memcpy(run.argument, argument.c_str(), argument.size() + 1);
  run.has_plan = plan.has_value();
  if (plan) run.plan = *plan;
  run.failed = false;
  run.failed_access = kNoAccess;
  run.failed_file[0] = '\0';
  run.handles_open = 0;
  run.journal_full = false;
  run.journal_size = 0;
  run.written_size = 0;
  slot.plan = plan;
  slot.launcher.Start();
}

// What the slot's run, now ended, showed and left.
RunOutcome FinishRun(Slot& slot) {
  slot.launcher.Finish();
  const SharedRun& run = slot.run;
  if (run.output_full) throw std::runtime_error("a run wrote more than the test keeps");
  return RunOutcome{std::string(run.output, run.output_size), run.exit_status, slot.mailbox.Snapshot(),
                    std::string(run.diagnostics, run.diagnostics_size)};
}

// Runs every plan, each on the next free slot, keeping every slot busy, and
// hands each ended run to check.
void RunAll(int build, const std::vector<Slot*>& slots, const std::vector<FaultPlan>& plans,
            const std::function<void(const Slot&, const FaultPlan&, const RunOutcome&)>& check) {
  std::size_t next = 0;
  std::vector<Slot*> busy;
  while (next < plans.size() || !busy.empty()) {
    for (Slot* slot : slots) {
      if (next == plans.size()) break;
      if (std::find(busy.begin(), busy.end(), slot) != busy.end()) continue;
      StartRun(*slot, build, plans[next++]);
      busy.push_back(slot);
    }
    std::vector<pollfd> done;
    for (Slot* slot : busy) done.push_back(pollfd{slot->launcher.done_fd(), POLLIN, 0});
    if (poll(done.data(), done.size(), -1) < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("poll failed");
    }
    std::vector<Slot*> still_busy;
    for (std::size_t i = 0; i < busy.size(); ++i) {
      if (done[i].revents == 0) {
        still_busy.push_back(busy[i]);
        continue;
      }
      RunOutcome outcome = FinishRun(*busy[i]);
      check(*busy[i], *busy[i]->plan, outcome);
    }
    busy = still_busy;
  }
}

// What every run of a plan is judged by first: it made the planned call
// exactly when the clean run did, and closed every file. A run whose call
// was not reached must be the clean run over again. None when the call
// failed and the rest of the run is still to be judged.
std::optional<std::vector<std::string>> ProblemsOfUnfailedRun(const Slot& slot, const FaultPlan& plan,
                                                              const RunOutcome& run) {
  const SharedRun& report = slot.run;
  const CleanRun& clean = *slot.clean;
  const bool reachable = plan.n <= clean.Calls(plan.kind);
  if (report.failed != reachable) {
    return std::vector<std::string>{std::string("the run ") + (report.failed ? "made" : "did not make") +
                                    " the call, the clean run " + (reachable ? "did" : "did not")};
  }
  // Every file still open at the fault is written out and closed at the end.
  if (report.handles_open != 0) {
    return std::vector<std::string>{std::to_string(report.handles_open) + " files left open at the end"};
  }
  if (!report.failed) return ProblemsOfRunLikeClean(clean, run);
  return std::nullopt;
}

// Everything wrong with the run of plan on slot.
std::vector<std::string> ProblemsOfRun(const SweptBuild& build, const Slot& slot, const FaultPlan& plan,
                                       const RunOutcome& run) {
  if (std::optional<std::vector<std::string>> judged = ProblemsOfUnfailedRun(slot, plan, run)) return *judged;
  const SharedRun& report = slot.run;
  const CleanRun& clean = *slot.clean;
  std::optional<HostAccess> access;
  if (report.failed_access != kNoAccess) access = static_cast<HostAccess>(report.failed_access);
  std::optional<int> code = ExpectedCode(build.rules(), plan.kind, access, plan.fault);
  if (!code) return ProblemsOfRunLikeClean(clean, run);
  const std::string refused_file = plan.kind == HostCall::kWrite ? slot.mailbox.KeyOf(report.failed_file) : "";
  return ProblemsOfFaultedRun(build, clean, run, *code, clean.IndexOf(plan.kind, plan.n), slot.config_dir,
                              refused_file);
}

// The runs of a sweep that went wrong, by kind and fault: how many, and the
// problems of the first few, reported as one failure per series.
class WrongRuns {
 public:
  void Note(const FaultPlan& plan, const std::vector<std::string>& problems) {
    if (problems.empty()) return;
    Series& series = series_[std::make_pair(plan.kind, static_cast<int>(plan.fault))];
    ++series.count;
    if (series.first.size() == 3) return;
    std::string finding = "N=" + std::to_string(plan.n) + ":";
    for (const std::string& problem : problems) finding += "\n    " + problem;
    series.first.push_back(finding);
  }
  void Report() const {
    for (const auto& [key, series] : series_) {
      std::string first;
      for (const std::string& finding : series.first) first += "\n  " + finding;
      ADD_FAILURE() << KindName(key.first) << " failing with host fault " << key.second << ": " << series.count
                    << " runs wrong, first:" << first;
    }
  }

 private:
  struct Series {
    int count = 0;
    std::vector<std::string> first;
  };
  std::map<std::pair<HostCall, int>, Series> series_;
};

TEST(WholeRunFaultSweepTest, EveryFailingCallEndsThroughTheTrapAndKeepsWhatWasWritten) {
  SharedRuns shared;
  std::vector<std::unique_ptr<Launcher>> launchers;
  for (int i = 0; i < kSlots; ++i) launchers.push_back(std::make_unique<Launcher>(shared[i]));
  std::vector<std::unique_ptr<CleanRun>> first_variant_clean(std::size(kBuilds));  // by build

  for (const MailboxVariant& variant : kVariants) {
    std::vector<std::unique_ptr<Slot>> owned;
    std::vector<Slot*> slots;
    for (int i = 0; i < kSlots; ++i) {
      owned.push_back(std::make_unique<Slot>(variant, shared[i], *launchers[static_cast<std::size_t>(i)]));
      slots.push_back(owned.back().get());
    }
    for (int build : kInPlaceBuilds) {
      const SweptBuild& swept_build = kBuilds[build];
      const PlatformRules& rules = swept_build.rules();
      SCOPED_TRACE(std::string(rules.name) + ", " + variant.name + " mode");

      for (Slot* slot : slots) {
        SetActiveRules(rules);
        const std::string argument = slot->mailbox.DosName();
        const char* argv[] = {argument.c_str()};
        SetCommandArguments(1, argv);
        slot->config_dir = FormConfigDir(CommandTail(), CurrentDir).bytes();
        StartRun(*slot, build, std::nullopt);
      }
      for (Slot* slot : slots) {
        RunOutcome outcome = FinishRun(*slot);
        ASSERT_FALSE(slot->run.journal_full);
        ASSERT_EQ(slot->run.handles_open, 0);
        slot->clean = std::make_unique<CleanRun>(std::move(outcome), slot->run, slot->mailbox);
        ASSERT_EQ(slot->clean->run().exit_status, 0) << slot->clean->run().output;
        ASSERT_TRUE(slot->clean->outside().empty()) << slot->clean->outside()[0];
        ASSERT_TRUE(slot->clean->NotAsWritten().empty()) << slot->clean->NotAsWritten()[0];
      }
      const CleanRun& clean = *slots[0]->clean;
      std::unique_ptr<CleanRun>& first_clean = first_variant_clean[static_cast<std::size_t>(build)];
      if (!first_clean) first_clean = std::make_unique<CleanRun>(clean);

      // Call n of each kind with each fault, from the first call where this
      // variant differs from the first to one past the last of the clean
      // run, which no run may reach.
      std::map<HostCall, int> first_swept;
      std::map<HostCall, int> last_reached;
      std::vector<FaultPlan> plans;
      for (HostCall kind : kSweptKinds) {
        first_swept[kind] = &variant == &kVariants[0] ? 1 : clean.CallsInCommon(*first_clean, kind) + 1;
        last_reached[kind] = first_swept[kind] - 1;
        for (int n = first_swept[kind]; n <= clean.Calls(kind) + 1; ++n) {
          for (int fault = 1; fault < kHostFaultCount; ++fault)
            plans.push_back({kind, n, static_cast<HostFault>(fault)});
        }
      }
      WrongRuns wrong_runs;
      RunAll(build, slots, plans, [&](const Slot& slot, const FaultPlan& plan, const RunOutcome& outcome) {
        if (slot.run.failed) last_reached[plan.kind] = std::max(last_reached[plan.kind], plan.n);
        wrong_runs.Note(plan, ProblemsOfRun(swept_build, slot, plan, outcome));
      });
      wrong_runs.Report();
      std::string swept;
      for (HostCall kind : kSweptKinds) {
        EXPECT_EQ(last_reached[kind], clean.Calls(kind)) << KindName(kind);
        swept += std::string(" ") + KindName(kind) + " " +
                 (last_reached[kind] < first_swept[kind]
                      ? "none"
                      : std::to_string(first_swept[kind]) + ".." + std::to_string(last_reached[kind]));
      }
      std::cout << rules.name << ", " << variant.name << " mode, calls failed in turn:" << swept << "\n";
    }
  }
}

// The configuration of the earlier run the Linux sweep starts from: the
// example in include mode without group S and with another division text
// for group A, so that the new run changes files the old one left and
// leaves others as they are, writes one (S.CTL) it did not, and in merge
// mode has old group files to remove.
void EditToEarlierConfiguration(std::string& cfg) {
  const std::string division = "GROUPMSGDIVISION german Normal . Deutschsprachige Echos";
  std::size_t at = cfg.find(division);
  std::size_t group_s = cfg.find("; S: sysop echos");
  if (at == std::string::npos || group_s == std::string::npos) throw std::runtime_error("the example has changed");
  cfg.resize(group_s);
  cfg.replace(at, division.size(), "GROUPMSGDIVISION german Normal . Deutsche Echos, alte Liste");
}

// The entries the transaction makes begin with this, as the mailbox's keys
// spell them: temporaries, second links, the journal.
const char kTemporaryKeyPrefix[] = "CTL\\.KORVELIX.";

// The keys whose files differ between two sets of files.
std::string Differing(const Files& found, const Files& expected) {
  std::string keys;
  std::set<std::string> all;
  for (const auto& entry : found) all.insert(entry.first);
  for (const auto& entry : expected) all.insert(entry.first);
  for (const std::string& key : all) {
    auto a = found.find(key);
    auto b = expected.find(key);
    if (a == found.end() || b == expected.end() || a->second != b->second) keys += " " + key;
  }
  return keys;
}

// A temporary a killed run left, which the start of every Linux run removes,
// by its name and its key.
const char kLeftover[] = "CTL/.korvelix.left";
const char kLeftoverKey[] = "CTL\\.KORVELIX.LEFT";
const char kLeftoverText[] = "cut\n";

// files without the leftover; a problem where it is there and holds anything else.
Files WithoutLeftover(Files files, std::vector<std::string>& problems) {
  auto left = files.find(kLeftoverKey);
  if (left == files.end()) return files;
  if (left->second != kLeftoverText) problems.push_back("the leftover holds " + left->second);
  files.erase(left);
  return files;
}

// The first call of kind at or after position from; End() where none.
int NextOf(const CleanRun& clean, HostCall kind, int from) {
  while (from < clean.End() && clean.CallAt(from).kind != kind) ++from;
  return from;
}

// Where the clean run's commit begins: the look at the first file it is to
// replace, just before the first mode it sets after the start (begin_end).
int CommitStart(const CleanRun& clean, int begin_end) {
  int at = NextOf(clean, HostCall::kSetMode, begin_end);
  while (at > begin_end && clean.CallAt(at).kind != HostCall::kStatEntry) --at;
  return at;
}

// The code an open of the run with access ends with where the host refuses fault.
std::optional<int> OpenCode(const CleanRun& clean, int duplicate_at, HostFault fault) {
  if (duplicate_at >= clean.End()) return std::nullopt;
  return ExpectedCode(LinuxRules(), HostCall::kOpen, clean.CallAt(duplicate_at).access, fault);
}

// Everything wrong with a faulted run of the Linux build, which started from
// the files start: a failure leaves them exactly, with the screen and code of
// the same failure in place; a fault the run takes in its stride (a leftover
// that cannot be removed once every file is in place, a leftover listing
// that cannot be read, a handle that cannot be closed) leaves the clean
// run's files, and at most that leftover for the next run to remove.
std::vector<std::string> ProblemsOfTransactionRun(const Slot& slot, const FaultPlan& plan, const RunOutcome& run,
                                                  const Files& start) {
  if (std::optional<std::vector<std::string>> judged = ProblemsOfUnfailedRun(slot, plan, run)) return *judged;
  const SharedRun& report = slot.run;
  const CleanRun& clean = *slot.clean;
  const int at = clean.IndexOf(plan.kind, plan.n);
  // The start ends with the listing of leftovers and their removal.
  int begin_end = NextOf(clean, HostCall::kListEntries, 0);
  while (begin_end + 1 < clean.End() && clean.CallAt(begin_end + 1).kind == HostCall::kDelete) ++begin_end;
  const bool in_begin = at <= begin_end && at >= clean.IndexOf(HostCall::kOpenDirectory, 1) - 1;
  const bool in_commit = at >= CommitStart(clean, begin_end);
  const bool after_commit = at > clean.IndexOf(HostCall::kSync, clean.Calls(HostCall::kSync));
  const std::string file = slot.mailbox.KeyOf(report.failed_file);
  const HostCall before = at > 0 ? clean.CallAt(at - 1).kind : HostCall::kDriveExists;
  const HostCall next = at + 1 < clean.End() ? clean.CallAt(at + 1).kind : HostCall::kDriveExists;
  // A look that finds nothing where the transaction asks only whether a
  // file is there: the lock file, the journal, a file the commit replaces.
  const bool nothing_there =
      plan.kind == HostCall::kStatEntry && plan.fault == HostFault::kNotFound &&
      (in_begin || (in_commit && !StartsWith(file, kTemporaryKeyPrefix) && before != HostCall::kRename));
  // The handle of a temporary the run deleted, closed after its entry is gone.
  const bool closing_deleted = plan.kind == HostCall::kClose && before == HostCall::kDelete;
  // Between the run and the commit the change set opens the files in place
  // (entry, then what it is; ECHOAREA.CTL first) and reads them and the
  // temporaries.
  const bool in_review = at >= NextOf(clean, HostCall::kOpenEntry, begin_end + 1) && !in_commit;
  const bool reading_in_place =
      in_review && (plan.kind == HostCall::kOpenEntry || plan.kind == HostCall::kStatHandle);
  // A file in place that the change set finds gone is new: the run replaces
  // it as the clean run did.
  const bool in_place_gone = reading_in_place && plan.kind == HostCall::kOpenEntry &&
                             (plan.fault == HostFault::kNotFound || plan.fault == HostFault::kPathNotFound);
  const bool tolerated = plan.kind == HostCall::kListEntries || (in_commit && plan.kind == HostCall::kClose) ||
                         (after_commit && plan.kind == HostCall::kDelete) || closing_deleted || nothing_there ||
                         (in_begin && plan.kind == HostCall::kDelete) || in_place_gone;
  if (tolerated) {
    std::vector<std::string> problems;
    if (run.output != clean.run().output) problems.push_back("the screen is not the clean run's");
    if (run.exit_status != 0) problems.push_back("exit status " + std::to_string(run.exit_status));
    Files files = WithoutLeftover(run.files, problems);
    if (plan.kind == HostCall::kDelete && !in_begin) {
      // The journal, or a second link that keeps a file of the earlier run.
      auto left = files.find(file);
      const bool kept = left != files.end() && (StartsWith(left->second, std::string("KORVELIX-JOURNAL 1\0", 19)) ||
                                                std::any_of(start.begin(), start.end(), [&](const auto& earlier) {
                                                  return earlier.second == left->second;
                                                }));
      if (!StartsWith(file, kTemporaryKeyPrefix) || !kept) {
        problems.push_back(file + " is neither the journal nor a file of the earlier run");
      } else {
        files.erase(left);
      }
    }
    // A file to be removed that the commit found gone stays as it was.
    if (nothing_there && next == HostCall::kCreateUnique && start.count(file) != 0 &&
        clean.run().files.count(file) == 0) {
      if (files.count(file) == 0 || files.at(file) != start.at(file)) {
        problems.push_back(file + " does not hold what it held before");
      }
      files.erase(file);
    }
    const Files& expected = clean.run().files;
    if (files != expected) problems.push_back("the files differ from the clean run's:" + Differing(files, expected));
    return problems;
  }
  std::vector<std::string> problems;
  const Files earlier = WithoutLeftover(start, problems);
  const Files now = WithoutLeftover(run.files, problems);
  if (plan.kind == HostCall::kLockHandle && plan.fault == HostFault::kHeldByOther) {
    const int held = LinuxRules().process.exit_status[static_cast<int>(ProgramEnd::kOutputsHeld)];
    if (run.exit_status != held) problems.push_back("exit status " + std::to_string(run.exit_status));
    if (run.diagnostics.find("ein anderer Lauf schreibt gerade") == std::string::npos) {
      problems.push_back("standard error does not say that the lock is held: " + run.diagnostics);
    }
    if (now != earlier) problems.push_back("the files of the earlier run changed:" + Differing(now, earlier));
    return problems;
  }
  std::optional<HostAccess> access;
  if (report.failed_access != kNoAccess) access = static_cast<HostAccess>(report.failed_access);
  std::optional<int> code;
  if (in_commit) {
    code = TransferFailureCode(plan.fault);
  } else if (in_begin) {
    code = OpenFailureCode(LinuxRules(), plan.fault, OpenMode::kOutput);
  } else if (plan.kind == HostCall::kLocate) {
    // A file is located before its temporary is created, and fails as the
    // open that creates it; an Include line's file is located as an input is opened.
    if (clean.CallAt(at + 1).kind == HostCall::kCreateUnique) {
      code = OpenCode(clean, NextOf(clean, HostCall::kDuplicate, at), plan.fault);
    } else {
      code = OpenFailureCode(LinuxRules(), plan.fault, OpenMode::kInput);
    }
  } else if (plan.kind == HostCall::kCreateUnique) {
    code = OpenCode(clean, NextOf(clean, HostCall::kDuplicate, at), plan.fault);
  } else if (plan.kind == HostCall::kDuplicate) {
    code = OpenCode(clean, at, plan.fault);
  } else if (plan.kind == HostCall::kSeek && clean.CallAt(at - 1).kind == HostCall::kDuplicate) {
    code = OpenCode(clean, at - 1, plan.fault);  // where the open sets its handle
  } else if (plan.kind == HostCall::kStatEntry) {
    code = ExpectedCode(LinuxRules(), HostCall::kDelete, std::nullopt, plan.fault);  // the look before a delete
  } else if (reading_in_place) {
    code = OpenFailureCode(LinuxRules(), plan.fault, OpenMode::kInput);
  } else if (in_review && plan.kind == HostCall::kRead) {
    code = TransferFailureCode(plan.fault);  // not a look for the end of a file the run appends to
  } else {
    code = ExpectedCode(LinuxRules(), plan.kind, access, plan.fault);
  }
  if (!code) return ProblemsOfRunLikeClean(clean, run);
  for (std::string& problem : ProblemsOfEnd(kBuilds[kLinuxBuild], clean, run, *code, slot.config_dir)) {
    problems.push_back(std::move(problem));
  }
  if (now != earlier) problems.push_back("the files of the earlier run changed:" + Differing(now, earlier));
  return problems;
}

TEST(WholeRunFaultSweepTest, InTheLinuxBuildEveryFailingCallLeavesTheEarlierRunsFiles) {
  SharedRuns shared;
  std::vector<std::unique_ptr<Launcher>> launchers;
  for (int i = 0; i < kSlots; ++i) launchers.push_back(std::make_unique<Launcher>(shared[i]));
  const PlatformRules& rules = LinuxRules();

  Files earlier;
  {
    Slot slot(kVariants[0], shared[0], *launchers[0], EditToEarlierConfiguration);
    StartRun(slot, kLinuxBuild, std::nullopt);
    RunOutcome outcome = FinishRun(slot);
    ASSERT_EQ(outcome.exit_status, 0) << outcome.output;
    earlier = slot.mailbox.OutputsAmong(outcome.files);
    ASSERT_EQ(earlier.count("CTL\\S.CTL"), 0u);
    ASSERT_EQ(earlier.count("CTL\\KORVELIX.LCK"), 1u);
  }

  for (const MailboxVariant& variant : kVariants) {
    SCOPED_TRACE(std::string(rules.name) + ", " + variant.name + " mode");
    std::vector<std::unique_ptr<Slot>> owned;
    std::vector<Slot*> slots;
    for (int i = 0; i < kSlots; ++i) {
      owned.push_back(std::make_unique<Slot>(variant, shared[i], *launchers[static_cast<std::size_t>(i)]));
      owned.back()->mailbox.SetEarlierOutputs(earlier);
      owned.back()->mailbox.SetLeftover(kLeftover, kLeftoverText);
      slots.push_back(owned.back().get());
    }
    // Per slot: the files it starts from, the clean run, and the run that
    // writes in place, whose files are the ones a Linux run always gave.
    std::map<const Slot*, Files> start;
    std::map<const Slot*, RunOutcome> in_place;
    for (Slot* slot : slots) {
      SetActiveRules(rules);
      const std::string argument = slot->mailbox.DosName();
      const char* argv[] = {argument.c_str()};
      SetCommandArguments(1, argv);
      slot->config_dir = FormConfigDir(CommandTail(), CurrentDir).bytes();
      slot->mailbox.Reset();
      start[slot] = slot->mailbox.Snapshot();
      StartRun(*slot, kLinuxBuild, std::nullopt);
      RunOutcome outcome = FinishRun(*slot);
      ASSERT_FALSE(slot->run.journal_full);
      ASSERT_EQ(slot->run.handles_open, 0);
      slot->clean = std::make_unique<CleanRun>(std::move(outcome), slot->run, slot->mailbox);
      StartRun(*slot, kLinuxWritingInPlace, std::nullopt);
      in_place[slot] = FinishRun(*slot);
      in_place[slot].files.erase(kLeftoverKey);  // only a transaction's start removes it
      const RunOutcome& clean = slot->clean->run();
      ASSERT_EQ(clean.exit_status, 0) << clean.output;
      ASSERT_EQ(clean.output, in_place[slot].output);
      ASSERT_EQ(clean.files, in_place[slot].files) << Differing(clean.files, in_place[slot].files);
      ASSERT_NE(clean.files, start[slot]) << "the earlier files do not differ from the new ones";
      // An output the run leaves in place, so that leaving one is swept too.
      ASSERT_TRUE(std::any_of(clean.files.begin(), clean.files.end(), [&](const auto& file) {
        const auto earlier_file = start[slot].find(file.first);
        return file.first != "CTL\\KORVELIX.LCK" && StartsWith(file.first, "CTL\\") &&
               earlier_file != start[slot].end() && earlier_file->second == file.second;
      })) << "the new run changes every file the earlier one left";
    }
    const CleanRun& clean = *slots[0]->clean;
    ASSERT_GT(clean.Calls(HostCall::kSync), 0);


    std::map<HostCall, int> last_reached;
    std::vector<FaultPlan> plans;
    for (HostCall kind : kTransactionKinds) {
      last_reached[kind] = 0;
      for (int n = 1; n <= clean.Calls(kind) + 1; ++n) {
        for (int fault = 1; fault < kHostFaultCount; ++fault) plans.push_back({kind, n, static_cast<HostFault>(fault)});
      }
    }
    WrongRuns wrong_runs;
    RunAll(kLinuxBuild, slots, plans, [&](const Slot& slot, const FaultPlan& plan, const RunOutcome& outcome) {
      if (slot.run.failed) last_reached[plan.kind] = std::max(last_reached[plan.kind], plan.n);
      wrong_runs.Note(plan, ProblemsOfTransactionRun(slot, plan, outcome, start.at(&slot)));
    });
    wrong_runs.Report();
    std::string swept;
    for (HostCall kind : kTransactionKinds) {
      EXPECT_EQ(last_reached[kind], clean.Calls(kind)) << KindName(kind);
      swept += std::string(" ") + KindName(kind) + " " +
               (last_reached[kind] == 0 ? "none" : "1.." + std::to_string(last_reached[kind]));
    }
    std::cout << rules.name << ", " << variant.name << " mode, from an earlier run's files, calls failed in turn:"
              << swept << "\n";

    // After every failure, a run that fails nothing still gives those files.
    StartRun(*slots[0], kLinuxBuild, std::nullopt);
    RunOutcome last = FinishRun(*slots[0]);
    EXPECT_EQ(last.exit_status, 0);
    EXPECT_EQ(last.files, in_place[slots[0]].files) << Differing(last.files, in_place[slots[0]].files);
  }
}

}  // namespace
}  // namespace korvelin
