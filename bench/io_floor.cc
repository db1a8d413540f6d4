// The I/O floor of a run over the benchmark mailbox: the system calls the run
// must make, with no logic between them, writing the same bytes. Run in the
// mailbox directory with standard output redirected, as the program is run.
//
//   the working directory, asked once
//   KORVELIN.CFG, SQUISH.CFG and SQAFIX.CFG read whole
//   each group file created with its division header
//   NOGROUP.LOG created
//   for each area: its screen written to standard output; its group file
//     opened, the end sought, the last 128 bytes read (where a Ctrl-Z would
//     move the end), the block written, the file closed
//   each group file's division end appended the same way
//   ECHOAREA.CTL created; each group file copied into it, followed by two
//     empty lines, and deleted
//
// With "whole" (the Linux build, whose outputs replace the last run's whole)
// the run also must, and the floor does:
//   before the first output: KORVELIX.LCK in CTL opened (created) and locked
//     (flock), CTL listed for a killed run's leftovers
//   every output looked for before it is first written (whether its file
//     would refuse writing) and written under its temporary name
//     .korvelix.NAME.PID, the group files read back and deleted under theirs
//   at the end: each remaining temporary synced; a second link tried for
//     each file the run replaces or removes (there is none: CTL starts
//     empty, as in the benchmark); each temporary renamed into place,
//     ECHOAREA.CTL last after a sync of CTL, and CTL synced again
//
// Usage: io_floor AREAS[xGROUPS] LINE_END SEPARATOR [in-place|whole]
// (the first three as for make_mailbox; in-place unless given).
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bench/mailbox_shape.h"

namespace {

using korvelin::bench::MailboxShape;
using korvelin::bench::ScreenText;

// Reads and copies move this much per call: the program's file buffer.
constexpr std::size_t kTransferBytes = 512;
// How far back from the end an append looks for a Ctrl-Z.
constexpr off_t kTailBytes = 128;
constexpr char kCtrlZ = 0x1A;

[[noreturn]] void Fail(const char* what, const std::string& name) {
  std::fprintf(stderr, "io_floor: %s %s: %s\n", what, name.c_str(), std::strerror(errno));
  std::exit(1);
}

int OpenOrFail(const std::string& name, int flags) {
  int fd = open(name.c_str(), flags, 0644);
  if (fd < 0) Fail("cannot open", name);
  return fd;
}

void CloseOrFail(int fd, const std::string& name) {
  if (close(fd) != 0) Fail("cannot close", name);
}

void WriteAll(int fd, std::string_view bytes, const std::string& name) {
  while (!bytes.empty()) {
    ssize_t put = write(fd, bytes.data(), bytes.size());
    if (put <= 0) Fail("cannot write", name);
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
}

// Reads the open file to its end, handing each piece to take.
template <typename Take>
void ReadPieces(int fd, const std::string& name, Take take) {
  char buffer[kTransferBytes];
  for (;;) {
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0) Fail("cannot read", name);
    if (got == 0) return;
    take(std::string_view(buffer, static_cast<std::size_t>(got)));
  }
}

void ReadWhole(const std::string& name) {
  int fd = OpenOrFail(name, O_RDONLY);
  ReadPieces(fd, name, [](std::string_view) {});
  CloseOrFail(fd, name);
}

void CreateWith(const std::string& name, std::string_view bytes) {
  int fd = OpenOrFail(name, O_WRONLY | O_CREAT | O_TRUNC);
  WriteAll(fd, bytes, name);
  CloseOrFail(fd, name);
}

// Opens, seeks to the end, reads the last 128 bytes, writes, closes. The
// floor's own files hold no Ctrl-Z, so the write goes at the end.
void Append(const std::string& name, std::string_view bytes) {
  int fd = OpenOrFail(name, O_RDWR);
  off_t size = lseek(fd, 0, SEEK_END);
  if (size < 0) Fail("cannot seek", name);
  off_t tail = std::min(size, kTailBytes);
  char buffer[kTailBytes];
  if (tail > 0) {
    ssize_t got = pread(fd, buffer, static_cast<std::size_t>(tail), size - tail);
    if (got != tail) Fail("cannot read the tail of", name);
    if (std::memchr(buffer, kCtrlZ, static_cast<std::size_t>(tail)) != nullptr) {
      std::fprintf(stderr, "io_floor: %s holds a Ctrl-Z\n", name.c_str());
      std::exit(1);
    }
  }
  WriteAll(fd, bytes, name);
  CloseOrFail(fd, name);
}

// The names the run writes its outputs under, and what it must do to put
// them in place: nothing for a run that writes in place.
class Outputs {
 public:
  explicit Outputs(bool whole) : whole_(whole) {}

  void Begin() {
    if (!whole_) return;
    const std::string lock = MailboxShape::OutputFile("KORVELIX.LCK");
    int fd = OpenOrFail(lock, O_RDWR | O_CREAT);
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) Fail("cannot lock", lock);
    DIR* listing = opendir(korvelin::bench::kEchoCtlPath);
    if (listing == nullptr) Fail("cannot list", korvelin::bench::kEchoCtlPath);
    while (readdir(listing) != nullptr) {
    }
    closedir(listing);
  }

  // The name the output final_name is written under, once the file it
  // replaces is known to take writing (there is none: CTL starts empty).
  std::string Written(const std::string& final_name) {
    if (!whole_) return final_name;
    struct stat info;
    if (stat(final_name.c_str(), &info) == 0 || errno != ENOENT) Fail("found a file at", final_name);
    const std::size_t slash = final_name.rfind('/') + 1;
    std::string temporary =
        final_name.substr(0, slash) + ".korvelix." + final_name.substr(slash) + "." + std::to_string(getpid());
    in_order_.push_back({final_name, temporary, false});
    return temporary;
  }
  // The output written under temporary is deleted.
  void Deleted(const std::string& temporary) {
    for (Output& output : in_order_) output.deleted = output.deleted || output.temporary == temporary;
  }

  void Commit() {
    if (!whole_) return;
    std::vector<const Output*> in_place;
    for (const Output& output : in_order_) {
      if (output.deleted) continue;
      int fd = OpenOrFail(output.temporary, O_RDONLY);
      if (fsync(fd) != 0) Fail("cannot sync", output.temporary);
      CloseOrFail(fd, output.temporary);
      in_place.push_back(&output);
    }
    for (const Output& output : in_order_) TryLink(output.final_name);
    for (const Output* output : in_place) {
      if (output == in_place.back()) SyncDirectory();
      if (rename(output->temporary.c_str(), output->final_name.c_str()) != 0) Fail("cannot rename", output->temporary);
    }
    SyncDirectory();
  }

 private:
  struct Output {
    std::string final_name;
    std::string temporary;
    bool deleted;
  };

  // The second link that keeps a file the commit replaces; CTL starts empty.
  static void TryLink(const std::string& final_name) {
    const std::string second = final_name + ".old";
    if (link(final_name.c_str(), second.c_str()) == 0 || errno != ENOENT) Fail("found a file at", final_name);
  }

  static void SyncDirectory() {
    int fd = OpenOrFail(korvelin::bench::kEchoCtlPath, O_RDONLY);
    if (fsync(fd) != 0) Fail("cannot sync", korvelin::bench::kEchoCtlPath);
    CloseOrFail(fd, korvelin::bench::kEchoCtlPath);
  }

  bool whole_;
  std::vector<Output> in_order_;
};

std::string WorkingDirectory() {
  std::vector<char> buffer(4096);
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) Fail("cannot read", "the working directory");
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

void Run(const MailboxShape& shape, Outputs& outputs) {
  const std::string cwd = WorkingDirectory();
  const std::string sqafix_cfg = cwd + "/" + korvelin::bench::kSqaFixCfg;
  ReadWhole(cwd + "/" + korvelin::bench::kKorvelinCfg);
  ReadWhole(cwd + "/" + korvelin::bench::kSquishCfg);

  outputs.Begin();
  std::vector<std::string> group_files;
  for (int group = 0; group < shape.Groups(); ++group) {
    group_files.push_back(outputs.Written(shape.GroupFile(group)));
    CreateWith(group_files.back(), shape.DivisionBegin(group));
  }

  int sqafix = OpenOrFail(sqafix_cfg, O_RDONLY);
  const std::string no_group_log = outputs.Written(MailboxShape::OutputFile(korvelin::bench::kNoGroupLog));
  int no_group = OpenOrFail(no_group_log, O_WRONLY | O_CREAT | O_TRUNC);
  ReadPieces(sqafix, sqafix_cfg, [](std::string_view) {});

  const std::string standard_output = "standard output";
  ScreenText screen(shape.LineEnd());
  korvelin::bench::AreaFields fields;
  std::string block;
  for (int area = 0; area < shape.Areas(); ++area) {
    shape.FillAreaFields(area, fields);
    screen.Clear();
    shape.AppendAreaScreen(fields, screen);
    WriteAll(STDOUT_FILENO, screen.Bytes(), standard_output);
    block.clear();
    shape.AppendAreaBlock(fields, block);
    Append(group_files[fields.group], block);
  }
  CloseOrFail(sqafix, sqafix_cfg);
  CloseOrFail(no_group, no_group_log);

  for (const std::string& group_file : group_files) Append(group_file, shape.DivisionEnd());

  const std::string echo_area_ctl = outputs.Written(MailboxShape::OutputFile(korvelin::bench::kEchoAreaCtl));
  const std::string two_empty_lines = shape.LineEnd() + shape.LineEnd();
  int echo_area = OpenOrFail(echo_area_ctl, O_WRONLY | O_CREAT | O_TRUNC);
  for (const std::string& group_file : group_files) {
    int fd = OpenOrFail(group_file, O_RDONLY);
    ReadPieces(fd, group_file, [&](std::string_view piece) { WriteAll(echo_area, piece, echo_area_ctl); });
    CloseOrFail(fd, group_file);
    WriteAll(echo_area, two_empty_lines, echo_area_ctl);
    if (unlink(group_file.c_str()) != 0) Fail("cannot delete", group_file);
    outputs.Deleted(group_file);
  }
  CloseOrFail(echo_area, echo_area_ctl);
  outputs.Commit();
}

}  // namespace

int main(int argc, char** argv) {
  const bool outputs_given = argc == 5 && (std::strcmp(argv[4], "in-place") == 0 || std::strcmp(argv[4], "whole") == 0);
  if (argc != 4 && !outputs_given) {
    std::fprintf(stderr, "usage: io_floor AREAS[xGROUPS] crlf|lf backslash|slash [in-place|whole]\n");
    return 2;
  }
  std::optional<MailboxShape> shape = korvelin::bench::ShapeFromArguments(argv[1], argv[2], argv[3]);
  if (!shape) return 2;
  // The runs name no directory: KORVELIN.CFG lies in the working directory.
  shape->SetConfigDir(WorkingDirectory());
  Outputs outputs(outputs_given && std::strcmp(argv[4], "whole") == 0);
  Run(*shape, outputs);
  return 0;
}
