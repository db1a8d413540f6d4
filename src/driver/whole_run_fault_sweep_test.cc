// The whole program on the example mailbox, failing one host call at a time:
// call N of each kind with each fault a host can report, for N = 1, 2, 3 ...
// until a run no longer reaches call N. Each run is a forked child that runs
// the program in-process over the fault-injecting file system, its standard
// output on a pipe. A clean run of the same build on the same mailbox records
// every call; it tells what the faulted run had done before its failing call
// and what each file holds when the run is complete.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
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
#include "host/host_file_system.h"
#include "host/host_process.h"
#include "platform/platform_rules.h"
#include "support/expected_screens.h"
#include "support/fault_injecting_file_system.h"
#include "support/files_test_env.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "textrt/channels.h"
#include "textrt/channels_testing.h"
#include "textrt/console_device.h"
#include "textrt/process.h"
#include "textrt/redirected_console.h"
#include "textrt/run_error.h"

namespace korvelin {
namespace {

using testing::DosPath;
using testing::FaultInjectingFileSystem;
using testing::HostCall;
using testing::HostCallRecord;
using testing::Upper;

// A build as the sweep runs it: its rules, and what the checks must know of
// how it writes lines and how it ends.
struct SweptBuild {
  const PlatformRules& (*rules)();
  const char* line_end;     // of every line it writes, to files and to standard output
  int fatal_exit_status;    // after the fatal message
  int usage_exit_status;    // after a usage screen that follows a failure
};

const SweptBuild kBuilds[] = {
    {DosRules, "\r\n", 0, 0},
    {Os2Rules, "\r\n", 0, 0},
};

// The example as shipped (include mode), and in merge mode, where every group
// file is copied into ECHOAREA.CTL and then deleted.
struct MailboxVariant {
  const char* name;
  const char* use_include;
};

const MailboxVariant kVariants[] = {{"include", "ja"}, {"merge", "nein"}};

const HostCall kSweptKinds[] = {HostCall::kOpen, HostCall::kRead, HostCall::kWrite, HostCall::kClose,
                                HostCall::kDelete};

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
    default:
      return "other";
  }
}

// Files by their path below the mailbox, upper-cased, with "\" between components.
using Files = std::map<std::string, std::string>;

bool StartsWith(const std::string& s, const std::string& head) { return s.compare(0, head.size(), head) == 0; }

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string ReadHostFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteHostFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// The example mailbox on a small tmpfs of its own (thousands of runs create
// and delete its files), its KORVELIN.CFG naming that copy, written afresh
// before every run.
class ExampleMailbox {
 public:
  explicit ExampleMailbox(const MailboxVariant& variant) : disk_("size=4m") {
    if (!disk_.mounted()) throw std::runtime_error(disk_.error());
    path_ = disk_.path() + "/MAILBOX";
    const std::filesystem::path source = std::filesystem::path(KORVELIN_SOURCE_DIR) / "examples" / "mailbox";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(source)) {
      std::string relative = std::filesystem::relative(entry.path(), source).generic_string();
      if (entry.is_directory()) directories_.push_back(relative);
      if (entry.is_regular_file()) files_[relative] = ReadHostFile(entry.path());
    }
    std::string& cfg = files_.at("KORVELIN.CFG");
    for (std::size_t at; (at = cfg.find("@MAILBOX@")) != std::string::npos;) cfg.replace(at, 9, DosName());
    const std::string shipped = "USEINCLUDE ja\r\n";
    std::size_t at = cfg.find(shipped);
    if (at == std::string::npos) throw std::runtime_error("the example's KORVELIN.CFG has no " + shipped);
    cfg.replace(at, shipped.size(), std::string("USEINCLUDE ") + variant.use_include + "\r\n");
  }

  // The mailbox directory in the DOS form the program is given.
  std::string DosName() const { return DosPath(path_); }

  void Reset() const {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
    for (const std::string& dir : directories_) std::filesystem::create_directories(path_ + "/" + dir);
    for (const auto& [relative, bytes] : files_) WriteHostFile(path_ + "/" + relative, bytes);
  }

  Files Snapshot() const {
    Files files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path_)) {
      if (!entry.is_regular_file()) continue;
      std::string key = std::filesystem::relative(entry.path(), path_).generic_string();
      std::replace(key.begin(), key.end(), '/', '\\');
      files[Upper(key)] = ReadHostFile(entry.path());
    }
    return files;
  }

  // The key of a file the program named (as the fault-injecting file system
  // records it); empty for a file outside the mailbox.
  std::string KeyOf(const std::string& dos_name) const {
    const std::string prefix = Upper(DosName()) + "\\";
    return StartsWith(dos_name, prefix) ? dos_name.substr(prefix.size()) : std::string();
  }

 private:
  testing::SmallTmpfs disk_;
  std::string path_;
  std::vector<std::string> directories_;
  std::map<std::string, std::string> files_;
};

// What a child reports, in memory mapped before the fork. Only the clean run
// keeps a journal of its calls.
constexpr int kJournalCapacity = 4096;
constexpr int kFileNameCapacity = 256;
constexpr std::size_t kWrittenCapacity = 1 << 20;
constexpr int kNoAccess = -1;

struct JournalEntry {
  HostCall kind;
  int access;  // a HostAccess, or kNoAccess
  char file[kFileNameCapacity];
  std::size_t written_at;  // the bytes a write placed, in ChildReport::written
  std::size_t written_size;
};

struct ChildReport {
  bool failed;        // the planned call was made, and failed
  int failed_access;  // the access of that call, or kNoAccess
  bool journal_full;
  int journal_size;
  std::size_t written_size;
  JournalEntry journal[kJournalCapacity];
  char written[kWrittenCapacity];
};

class SharedReport {
 public:
  SharedReport() {
    void* memory = mmap(nullptr, sizeof(ChildReport), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) throw std::runtime_error("mmap failed");
    report_ = static_cast<ChildReport*>(memory);
  }
  ~SharedReport() { munmap(report_, sizeof(ChildReport)); }
  SharedReport(const SharedReport&) = delete;
  SharedReport& operator=(const SharedReport&) = delete;
  ChildReport& operator*() const { return *report_; }
  ChildReport* operator->() const { return report_; }

 private:
  ChildReport* report_;
};

void Journal(ChildReport& report, const HostCallRecord& call) {
  if (report.journal_size == kJournalCapacity || call.file.size() >= kFileNameCapacity ||
      report.written_size + call.written.size() > kWrittenCapacity) {
    report.journal_full = true;
    return;
  }
  JournalEntry& entry = report.journal[report.journal_size++];
  entry.kind = call.kind;
  entry.access = call.access ? static_cast<int>(*call.access) : kNoAccess;
  std::memcpy(entry.file, call.file.c_str(), call.file.size() + 1);
  entry.written_at = report.written_size;
  entry.written_size = call.written.size();
  if (!call.written.empty()) std::memcpy(report.written + report.written_size, call.written.data(), call.written.size());
  report.written_size += call.written.size();
}

struct FaultPlan {
  HostCall kind;
  int n;
  HostFault fault;
};

// The program in this forked child, with standard output already on the pipe.
[[noreturn]] void RunProgramInChild(const SweptBuild& build, const std::string& argument,
                                    const std::optional<FaultPlan>& plan, bool journal, ChildReport& report) {
  SetActiveRules(build.rules());
  ResetChannelsForTesting();
  RedirectedConsole console([](std::string_view bytes) { static_cast<void>(WriteStandardOutput(bytes)); });
  SetConsoleDevice(&console);
  const char* argv[] = {argument.c_str()};
  SetCommandArguments(1, argv);
  FaultInjectingFileSystem file_system;
  if (plan) file_system.FailCall(plan->kind, plan->n, plan->fault);
  file_system.SetObserver([&report, journal](const HostCallRecord& call) {
    if (call.injected != HostFault::kNone) {
      report.failed = true;
      report.failed_access = call.access ? static_cast<int>(*call.access) : kNoAccess;
    }
    if (journal) Journal(report, call);
  });
  SetActiveFileSystem(&file_system);
  RunProgram();
}

struct RunOutcome {
  std::string output;
  int exit_status;
  Files files;
};

// Where one child runs at a time: its mailbox, the memory it reports in, and
// the clean run on that mailbox (the screens name the mailbox's directory).
class CleanRun;
struct Slot {
  explicit Slot(const MailboxVariant& variant) : mailbox(variant) {}
  ExampleMailbox mailbox;
  SharedReport report;
  std::unique_ptr<CleanRun> clean;
  std::string config_dir;  // as the program forms it from the argument
};

struct Job {
  Slot* slot;
  std::optional<FaultPlan> plan;
  bool journal;
};

// Runs the jobs side by side, each in a child on its own slot, reading every
// child's standard output as it comes.
std::vector<RunOutcome> RunSideBySide(const SweptBuild& build, const std::vector<Job>& jobs) {
  std::vector<pid_t> children;
  std::vector<pollfd> outputs;
  for (const Job& job : jobs) {
    job.slot->mailbox.Reset();
    ChildReport& report = *job.slot->report;
    report.failed = false;
    report.failed_access = kNoAccess;
    report.journal_full = false;
    report.journal_size = 0;
    report.written_size = 0;
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe failed");
    pid_t child = fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
      testing::RedirectChildStreams(out);
      RunProgramInChild(build, job.slot->mailbox.DosName(), job.plan, job.journal, report);
    }
    close(out[1]);
    children.push_back(child);
    outputs.push_back(pollfd{out[0], POLLIN, 0});
  }
  std::vector<RunOutcome> outcomes(jobs.size(), RunOutcome{std::string(), -1, Files()});
  for (std::size_t open = outputs.size(); open > 0;) {
    if (poll(outputs.data(), outputs.size(), -1) < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("poll failed");
    }
    for (std::size_t i = 0; i < outputs.size(); ++i) {
      if (outputs[i].fd < 0 || outputs[i].revents == 0) continue;
      char buffer[4096];
      ssize_t got = read(outputs[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        outcomes[i].output.append(buffer, static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        close(outputs[i].fd);
        outputs[i].fd = -1;
        --open;
      }
    }
  }
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    int status = 0;
    while (waitpid(children[i], &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) outcomes[i].exit_status = WEXITSTATUS(status);
    outcomes[i].files = jobs[i].slot->mailbox.Snapshot();
  }
  return outcomes;
}

// One call of the clean run.
struct CleanCall {
  HostCall kind;
  std::optional<HostAccess> access;
  std::string file;  // its key, as in Files
  std::string written;
};

// The clean run and its journal: what a faulted run must agree with.
class CleanRun {
 public:
  CleanRun(RunOutcome run, const ChildReport& report, const ExampleMailbox& mailbox) : run_(std::move(run)) {
    for (int i = 0; i < report.journal_size; ++i) {
      const JournalEntry& entry = report.journal[i];
      CleanCall call{entry.kind, std::nullopt, std::string(), std::string(report.written + entry.written_at, entry.written_size)};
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
  // Whether the call is an open of file for writing, before position end.
  bool OpenedForWriting(const std::string& file, int end) const {
    return Any(file, end, [](const CleanCall& c) { return c.kind == HostCall::kOpen && c.access != HostAccess::kRead; });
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
      if (mode == OpenMode::kAppend && fault == HostFault::kAccessDenied && rules.retry_append_for_writing_only) {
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

std::string WithLineEnds(std::string text, const std::string& line_end) {
  std::string out;
  for (std::size_t at = 0;;) {
    std::size_t crlf = text.find("\r\n", at);
    out += text.substr(at, crlf - at);
    if (crlf == std::string::npos) return out;
    out += line_end;
    at = crlf + 2;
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

// Everything wrong with a run whose call at position fault_at of the clean
// journal failed and was to end it with code.
std::vector<std::string> ProblemsOfFaultedRun(const SweptBuild& build, const CleanRun& clean, const RunOutcome& run,
                                              int code, int fault_at, const std::string& config_dir) {
  std::vector<std::string> problems;
  const std::string line_end = build.line_end;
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
    if (clean.OpenedForWriting(file, clean.End())) {
      if (present && !now->second.empty() && !EndsWith(now->second, line_end)) {
        problems.push_back(file + " ends inside a line: " + ::testing::PrintToString(Tail(now->second)));
      }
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
  return problems;
}

// Children that run side by side: the twelve faults of one call are run in
// rounds of kSlots.
constexpr int kSlots = 4;

// Everything wrong with the run where call n of kind was to fail with fault.
std::vector<std::string> ProblemsOfRun(const SweptBuild& build, const Slot& slot, HostCall kind, int n,
                                       HostFault fault, const RunOutcome& run) {
  const ChildReport& report = *slot.report;
  const CleanRun& clean = *slot.clean;
  if (!report.failed) return ProblemsOfRunLikeClean(clean, run);
  if (n > clean.Calls(kind)) return {"the run made more calls of this kind than the clean run"};
  std::optional<HostAccess> access;
  if (report.failed_access != kNoAccess) access = static_cast<HostAccess>(report.failed_access);
  std::optional<int> code = ExpectedCode(build.rules(), kind, access, fault);
  if (!code) return ProblemsOfRunLikeClean(clean, run);
  return ProblemsOfFaultedRun(build, clean, run, *code, clean.IndexOf(kind, n), slot.config_dir);
}

TEST(WholeRunFaultSweepTest, EveryFailingCallEndsThroughTheTrapAndKeepsWhatWasWritten) {
  for (const MailboxVariant& variant : kVariants) {
    std::vector<std::unique_ptr<Slot>> slots;
    for (int i = 0; i < kSlots; ++i) slots.push_back(std::make_unique<Slot>(variant));
    for (const SweptBuild& build : kBuilds) {
      const PlatformRules& rules = build.rules();
      SCOPED_TRACE(std::string(rules.name) + ", " + variant.name + " mode");
      std::vector<Job> clean_jobs;
      for (auto& slot : slots) {
        SetActiveRules(rules);
        const std::string argument = slot->mailbox.DosName();
        const char* argv[] = {argument.c_str()};
        SetCommandArguments(1, argv);
        slot->config_dir = FormConfigDir(CommandTail(), CurrentDir).bytes();
        clean_jobs.push_back(Job{slot.get(), std::nullopt, /*journal=*/true});
      }
      std::vector<RunOutcome> clean_runs = RunSideBySide(build, clean_jobs);
      for (std::size_t i = 0; i < slots.size(); ++i) {
        Slot& slot = *slots[i];
        ASSERT_FALSE(slot.report->journal_full);
        slot.clean = std::make_unique<CleanRun>(std::move(clean_runs[i]), *slot.report, slot.mailbox);
        ASSERT_EQ(slot.clean->run().exit_status, 0) << slot.clean->run().output;
        ASSERT_TRUE(slot.clean->outside().empty()) << slot.clean->outside()[0];
      }
      const CleanRun& clean = *slots[0]->clean;

      std::string swept;
      for (HostCall kind : kSweptKinds) {
        std::map<int, std::vector<std::string>> findings;  // by fault: the first few
        std::map<int, int> wrong_runs;                     // by fault
        int last_reached = 0;
        for (int n = 1;; ++n) {
          int reached = 0;
          for (int first = 1; first < kHostFaultCount; first += kSlots) {
            std::vector<Job> jobs;
            for (int fault = first; fault < kHostFaultCount && fault < first + kSlots; ++fault) {
              jobs.push_back(Job{slots[jobs.size()].get(), FaultPlan{kind, n, static_cast<HostFault>(fault)}, false});
            }
            std::vector<RunOutcome> runs = RunSideBySide(build, jobs);
            for (std::size_t i = 0; i < jobs.size(); ++i) {
              const HostFault fault = jobs[i].plan->fault;
              const int fault_number = static_cast<int>(fault);
              if (jobs[i].slot->report->failed) ++reached;
              std::vector<std::string> problems = ProblemsOfRun(build, *jobs[i].slot, kind, n, fault, runs[i]);
              if (problems.empty()) continue;
              ++wrong_runs[fault_number];
              if (findings[fault_number].size() < 3) {
                findings[fault_number].push_back("N=" + std::to_string(n) + ": " + problems[0]);
              }
            }
          }
          if (reached == 0 || n > clean.Calls(kind)) break;
          // The run up to call n does not depend on the fault it is to fail with.
          EXPECT_EQ(reached, kHostFaultCount - 1) << KindName(kind) << " call " << n;
          last_reached = n;
        }
        for (const auto& [fault_number, count] : wrong_runs) {
          std::string first;
          for (const std::string& finding : findings[fault_number]) first += "\n  " + finding;
          ADD_FAILURE() << KindName(kind) << " failing with host fault " << fault_number << ": " << count
                        << " runs wrong, first:" << first;
        }
        // Every call of the clean run was failed in turn.
        EXPECT_EQ(last_reached, clean.Calls(kind)) << KindName(kind);
        swept += std::string(" ") + KindName(kind) + " 1-" + std::to_string(last_reached);
      }
      std::cout << rules.name << ", " << variant.name << " mode, calls swept:" << swept << "\n";
    }
  }
}

}  // namespace
}  // namespace korvelin
