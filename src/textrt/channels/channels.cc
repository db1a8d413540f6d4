// The BASIC run time's sequential files: channels 1 to 255 over the host file
// system, 512-byte buffers, the line rules of LINE INPUT and the codes of
// every refusal. What the builds do differently comes from ActiveRules();
// the codes of a failed transfer are the same in every build and live here.
// POSIX has no sharing modes: every file is open to other processes, as the
// OS/2 build asks for and as DOS's default mode allows on one machine.
#include "textrt/channels/channels.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "host/host_file_system.h"
#include "platform/platform_rules.h"
#include "textrt/channels/channels_testing.h"
#include "textrt/names/file_names.h"
#include "textrt/text/byte_scan.h"
#include "textrt/text/run_error.h"
#include "textrt/text/string_space.h"

namespace korvelin {

namespace {

constexpr unsigned char kCtrlZ = 0x1A;
constexpr int kNoByte = -1;
// OpenAppend looks for a Ctrl-Z this far back from the end of the file.
constexpr std::int64_t kCtrlZSearchBytes = 128;

struct Channel {
  bool open = false;
  OpenMode mode = OpenMode::kInput;
  std::string full_name;  // the completed name, for the same-file check
  int handle = -1;
  // Input: the bytes last read (filled of them) and the position in them.
  // Output: the filled bytes not yet written.
  std::array<char, kChannelBufferBytes> buffer;
  std::size_t filled = 0;
  std::size_t read_pos = 0;
  // DOS cuts an output file no later than its first write or its close.
  bool truncate_pending = false;
  // For the diagnostics of a failure: the file's host path, the
  // configuration keyword that named it, and the lines read so far.
  std::string name;
  const char* keyword = nullptr;
  int lines_read = 0;
};

std::array<Channel, kLastChannel + 1> channels;
// How many of them are open, so that a search of the open ones ends there.
int open_channels = 0;
// Set by the first open for writing: a run that writes nothing wrote no file.
bool file_opened_for_writing = false;

FailedFile FileOf(const Channel& ch, int line = 0) { return FailedFile{ch.name, ch.keyword, line}; }

// Raises code for an operation on the channel's file.
[[noreturn]] void RaiseOn(const Channel& ch, int code, int line = 0) { RaiseOnFile(code, FileOf(ch, line)); }

// The line a read on the channel fails in.
int NextLine(const Channel& ch) { return ch.lines_read + 1; }

// Runs an operation on the named file, which completes the name and points
// completed at the completion; a failure raised without a file (the name
// refused while it was completed, the open refused) gets this one: its host
// path once completed, the name as given before.
template <typename Operation>
auto OnNamedFile(const Text& name, const char* keyword, Operation operation) {
  const CompletedName* completed = nullptr;
  try {
    return operation(completed);
  } catch (RunError& failure) {
    failure.NameFileUnlessNamed(
        FailedFile{completed != nullptr ? completed->host_path : std::string(name.view()), keyword, 0});
    throw;
  }
}

bool InRange(int channel) { return channel >= kFirstChannel && channel <= kLastChannel; }

// The open channel for a read, a write or AtEnd; 52 when it is not open.
Channel& OpenChannel(int channel) {
  if (!InRange(channel) || !channels[channel].open) Raise(kBadFileNameOrNumber);
  return channels[channel];
}

// The open channel for a write; 54 when it is open for input.
Channel& OutputChannel(int channel) {
  Channel& ch = OpenChannel(channel);
  if (ch.mode == OpenMode::kInput) RaiseOn(ch, kBadFileMode);
  return ch;
}

// Forgets the channel after its handle is gone. The buffer's bytes stay:
// nothing reads them before they are filled again.
void Forget(Channel& ch) {
  if (ch.open) --open_channels;
  ch.open = false;
  ch.mode = OpenMode::kInput;
  ch.full_name.clear();
  ch.handle = -1;
  ch.filled = 0;
  ch.read_pos = 0;
  ch.truncate_pending = false;
  ch.name.clear();
  ch.keyword = nullptr;
  ch.lines_read = 0;
}

// Whether an open channel holds the file of the completed name full in a way
// that conflicts: any way when writing, else only where that channel writes.
bool HeldOpen(const std::string& full, bool writing) {
  int seen = 0;
  for (const Channel& ch : channels) {
    if (seen == open_channels) break;
    if (!ch.open) continue;
    ++seen;
    if (ch.full_name == full && (writing || ch.mode != OpenMode::kInput)) return true;
  }
  return false;
}

// Reads the next bytes of an input channel whose buffer is used up; the
// first of them, or kNoByte at the end.
int Refill(Channel& ch) {
  ch.read_pos = 0;
  ch.filled = 0;
  HostTransferResult got = ActiveFileSystem().Read(ch.handle, ch.buffer.data(), ch.buffer.size());
  if (got.fault != HostFault::kNone) RaiseOn(ch, TransferFailureCode(got.fault), NextLine(ch));
  ch.filled = got.bytes;
  if (ch.filled == 0) return kNoByte;
  return static_cast<unsigned char>(ch.buffer[0]);
}

// The next byte of an input channel without consuming it; kNoByte at the end.
int Peek(Channel& ch) {
  if (ch.read_pos < ch.filled) return static_cast<unsigned char>(ch.buffer[ch.read_pos]);
  return Refill(ch);
}

bool EndsFile(int byte) { return byte == kNoByte || byte == kCtrlZ; }

// The bytes a line rule looks at; every other byte is text wherever it stands.
bool IsRuleByte(char byte) { return byte == '\r' || byte == '\n' || byte == '\0' || byte == static_cast<char>(kCtrlZ); }

// How many bytes from the read position on, within the buffer, are text
// whatever stands before them.
std::size_t TextRun(const Channel& ch) {
  std::size_t end = ch.read_pos;
  for (;; ++end) {
    end = FirstByteAtMost(std::string_view(ch.buffer.data(), ch.filled), end, kCtrlZ);
    if (end == ch.filled || IsRuleByte(ch.buffer[end])) return end - ch.read_pos;
  }
}

// Writes out an output channel's buffer. A write the host takes only in part
// closes the file and raises 61, as DOS BASIC does; a refused write raises
// its code and the bytes are dropped, so that a later close does not fail again.
void WriteOut(Channel& ch) {
  HostFileSystem& fs = ActiveFileSystem();
  if (ch.truncate_pending) {
    ch.truncate_pending = false;
    HostFault fault = fs.Truncate(ch.handle, 0);
    if (fault != HostFault::kNone) {
      ch.filled = 0;
      RaiseOn(ch, TransferFailureCode(fault));
    }
  }
  if (ch.filled == 0) return;
  HostTransferResult put = fs.Write(ch.handle, ch.buffer.data(), ch.filled);
  std::size_t wanted = ch.filled;
  ch.filled = 0;
  if (put.fault == HostFault::kNone && put.bytes == wanted) return;
  if (put.fault == HostFault::kNone || put.fault == HostFault::kDiskFull) {
    FailedFile file = FileOf(ch);
    fs.Close(ch.handle);
    Forget(ch);
    RaiseOnFile(kDiskFull, std::move(file));
  }
  RaiseOn(ch, TransferFailureCode(put.fault));
}

// Appends bytes to an output channel, writing out every full buffer.
void Append(Channel& ch, std::string_view bytes) {
  if (bytes.size() < ch.buffer.size() - ch.filled) {
    std::memcpy(ch.buffer.data() + ch.filled, bytes.data(), bytes.size());
    ch.filled += bytes.size();
    return;
  }
  while (!bytes.empty()) {
    std::size_t take = std::min(bytes.size(), ch.buffer.size() - ch.filled);
    std::memcpy(ch.buffer.data() + ch.filled, bytes.data(), take);
    ch.filled += take;
    bytes.remove_prefix(take);
    if (ch.filled == ch.buffer.size()) WriteOut(ch);
  }
}

// The line end's one or two bytes are put by hand where they fit: the
// library's copy costs more than they.
void AppendLine(Channel& ch, std::string_view bytes) {
  Append(ch, bytes);
  const std::string_view line_end = ActiveRules().files.line_end;
  if (line_end.size() < ch.buffer.size() - ch.filled) {
    for (char byte : line_end) ch.buffer[ch.filled++] = byte;
  } else {
    Append(ch, line_end);
  }
}

// Where OpenAppend starts writing: at the first Ctrl-Z of the last 128 bytes,
// else at the end. A file opened for writing only cannot be searched: its end.
// The length is the open's, and the tail is read where it lies without moving
// the handle; where the open left the handle at the end, most appends need
// no seek of their own.
HostFault SeekAppendPosition(const HostOpenResult& opened, bool readable) {
  HostFileSystem& fs = ActiveFileSystem();
  std::int64_t position = opened.size;
  std::int64_t tail = std::min(opened.size, kCtrlZSearchBytes);
  if (readable && tail > 0) {
    const std::int64_t start = opened.size - tail;
    char bytes[kCtrlZSearchBytes];
    const std::size_t wanted = static_cast<std::size_t>(tail);
    std::size_t have = 0;
    while (have < wanted) {
      HostTransferResult got =
          fs.ReadAt(opened.handle, bytes + have, wanted - have, start + static_cast<std::int64_t>(have));
      if (got.fault != HostFault::kNone) return got.fault;
      if (got.bytes == 0) break;
      have += got.bytes;
    }
    std::size_t ctrl_z = std::string_view(bytes, have).find(static_cast<char>(kCtrlZ));
    if (ctrl_z != std::string_view::npos) position = start + static_cast<std::int64_t>(ctrl_z);
  }
  if (opened.disk_file && opened.position == position) return HostFault::kNone;
  return fs.Seek(opened.handle, position);
}

void Open(const Text& name, int channel, OpenMode mode, const char* keyword, const CompletedName*& completion) {
  if (!InRange(channel) || name.length() == 0) Raise(kBadFileNameOrNumber);
  const CompletedName& completed = CompleteFileName(name, NameUse::kOpen);
  completion = &completed;
  if (channels[channel].open) Raise(kFileAlreadyOpen);
  if (HeldOpen(completed.full, mode != OpenMode::kInput)) Raise(kFileAlreadyOpen);

  const PlatformRules& rules = ActiveRules();
  HostFileSystem& fs = ActiveFileSystem();
  HostOpenResult opened;
  bool readable = true;
  switch (mode) {
    case OpenMode::kInput:
      opened = fs.Open(completed.host, HostAccess::kRead, false);
      break;
    case OpenMode::kOutput:
      opened = fs.Open(completed.host, HostAccess::kWrite, rules.files.truncate_output_at_open);
      break;
    case OpenMode::kAppend:
      opened = fs.Open(completed.host, HostAccess::kReadWrite, false);
      if (opened.fault == HostFault::kAccessDenied && rules.files.retry_append_for_writing_only) {
        opened = fs.Open(completed.host, HostAccess::kWrite, false);
        readable = false;
      }
      break;
  }
  if (opened.fault != HostFault::kNone) Raise(OpenFailureCode(rules, opened.fault, mode));
  // A device or a pipe is no file to read lines from: it may never end (the
  // zero device, a FIFO nobody writes to). The open refuses it with the code
  // BASIC gives a device that cannot be opened for input: bad file mode.
  if (mode == OpenMode::kInput && !opened.disk_file) {
    fs.Close(opened.handle);
    Raise(kBadFileMode);
  }
  if (mode == OpenMode::kAppend) {
    HostFault fault = SeekAppendPosition(opened, readable);
    if (fault != HostFault::kNone) {
      fs.Close(opened.handle);
      Raise(OpenFailureCode(rules, fault, mode));
    }
  }

  Channel& ch = channels[channel];
  ch.open = true;
  ++open_channels;
  ch.mode = mode;
  ch.full_name = completed.full;
  ch.handle = opened.handle;
  ch.filled = 0;
  ch.read_pos = 0;
  ch.truncate_pending = mode == OpenMode::kOutput && !rules.files.truncate_output_at_open;
  ch.name = completed.host_path;
  ch.keyword = keyword;
  if (mode != OpenMode::kInput) file_opened_for_writing = true;
}

void OpenNamed(const Text& name, int channel, OpenMode mode, const char* keyword) {
  OnNamedFile(name, keyword, [&](const CompletedName*& completed) { Open(name, channel, mode, keyword, completed); });
}

}  // namespace

int TransferFailureCode(HostFault fault) {
  switch (fault) {
    case HostFault::kHeldByOther:
    case HostFault::kWriteProtected:
      return kPermissionDenied;
    case HostFault::kNotReady:
      return kDiskNotReady;
    case HostFault::kMediaError:
      return kDiskMediaError;
    case HostFault::kDeviceFault:
      return kDeviceIoError;
    case HostFault::kDiskFull:
      return kDiskFull;
    default:
      return kPathFileAccessError;
  }
}

void OpenInput(const Text& name, int channel, const char* keyword) {
  OpenNamed(name, channel, OpenMode::kInput, keyword);
}

void OpenOutput(const Text& name, int channel) { OpenNamed(name, channel, OpenMode::kOutput, nullptr); }

void OpenAppend(const Text& name, int channel) { OpenNamed(name, channel, OpenMode::kAppend, nullptr); }

namespace {

// The input channel of a line read; 62 when nothing is left to read.
Channel& LineChannel(int channel) {
  Channel& ch = OpenChannel(channel);
  if (ch.mode != OpenMode::kInput) RaiseOn(ch, kInputPastEndOfFile);
  if (EndsFile(Peek(ch))) RaiseOn(ch, kInputPastEndOfFile, NextLine(ch));
  return ch;
}

// The longest line that can be read now: the line is built in the string
// space, so 14 comes when the space runs out before the line reaches its
// limit, 5 when the line passes 32766 bytes (5 first where both fail).
std::size_t LongestLine() {
  std::size_t used = StringSpaceUsed();
  std::size_t space_left = StringSpaceSize() > used ? StringSpaceSize() - used : 0;
  return std::min(static_cast<std::size_t>(kMaxLineLength), space_left);
}

// Most lines lie whole in the buffer: a run of text no longer than longest,
// then CR LF (or LF in the Linux build). Such a line is taken at once, as the
// rules of ReadLine take it: true, with its text in line and the channel past
// its line end. Every other line is left for the rules.
bool TakeWholeLine(Channel& ch, std::size_t longest, std::string_view& line) {
  const std::size_t run = TextRun(ch);
  if (run > longest) return false;
  const std::size_t end = ch.read_pos + run;
  std::size_t line_end_bytes = 0;
  if (end + 1 < ch.filled && ch.buffer[end] == '\r' && ch.buffer[end + 1] == '\n') {
    line_end_bytes = 2;
  } else if (end < ch.filled && ch.buffer[end] == '\n' && ActiveRules().files.line_feed_ends_line) {
    line_end_bytes = 1;
  }
  if (line_end_bytes == 0) return false;
  line = std::string_view(ch.buffer.data() + ch.read_pos, run);
  ch.read_pos = end + line_end_bytes;
  return true;
}

// ReadLine by the line rules byte by byte, for a line TakeWholeLine leaves.
Text ReadLineByTheRules(Channel& ch, std::size_t longest) {
  const int too_long_code = longest == static_cast<std::size_t>(kMaxLineLength) ? kIllegalFunctionCall : kOutOfStringSpace;
  const bool line_feed_ends_line = ActiveRules().files.line_feed_ends_line;
  TextBytes line;
  bool after_text_line_feed = false;
  for (;;) {
    int byte = Peek(ch);
    if (EndsFile(byte)) break;
    // A run of text bytes is taken whole; it is consumed up to the byte that
    // fails, as byte by byte.
    if (std::size_t run = TextRun(ch); run > 0) {
      if (line.size() + run > longest) {
        ch.read_pos += longest - line.size() + 1;
        RaiseOn(ch, too_long_code, NextLine(ch));
      }
      if (line.empty()) {
        line = TextBytes(ch.buffer.data() + ch.read_pos, run);  // made at its length
      } else {
        line.append(ch.buffer.data() + ch.read_pos, run);
      }
      ch.read_pos += run;
      after_text_line_feed = false;
      continue;
    }
    ++ch.read_pos;
    if (byte == '\r' && !after_text_line_feed) {
      if (Peek(ch) == '\n') ++ch.read_pos;
      break;
    }
    // The Linux build: a LF ends a line too (CR LF being one line end).
    if (byte == '\n' && line_feed_ends_line) break;
    // A dropped NUL is as if it had never been there, also for the LF CR rule.
    if (byte == 0) continue;
    if (line.size() + 1 > longest) RaiseOn(ch, too_long_code, NextLine(ch));
    line += static_cast<char>(byte);
    after_text_line_feed = byte == '\n';
  }
  return Text(std::move(line));
}

}  // namespace

Text ReadLine(int channel) {
  Channel& ch = LineChannel(channel);
  const std::size_t longest = LongestLine();
  std::string_view whole;
  Text line = TakeWholeLine(ch, longest, whole) ? Text(whole) : ReadLineByTheRules(ch, longest);
  ++ch.lines_read;
  return line;
}

void CopyLine(int from_channel, int to_channel) {
  Channel& from = LineChannel(from_channel);
  Channel& to = OutputChannel(to_channel);
  const std::size_t longest = LongestLine();
  // A whole line fits the string space as its text would, so the copy
  // needs none.
  if (std::string_view whole; TakeWholeLine(from, longest, whole)) {
    ++from.lines_read;
    AppendLine(to, whole);
    return;
  }
  const Text line = ReadLineByTheRules(from, longest);
  ++from.lines_read;
  AppendLine(to, line.view());
}

bool AtEnd(int channel) {
  Channel& ch = OpenChannel(channel);
  if (ch.mode != OpenMode::kInput) RaiseOn(ch, kBadFileMode);
  return EndsFile(Peek(ch));
}

void WriteText(int channel, const Text& text) { Append(OutputChannel(channel), text.view()); }

void WriteLine(int channel, const Text& text) { AppendLine(OutputChannel(channel), text.view()); }

void WriteText(int channel, const char* fixed) { Append(OutputChannel(channel), fixed); }

void WriteLine(int channel, const char* fixed) { AppendLine(OutputChannel(channel), fixed); }

void CloseChannel(int channel) {
  if (!InRange(channel) || !channels[channel].open) return;
  Channel& ch = channels[channel];
  std::optional<RunError> failure;
  if (ch.mode != OpenMode::kInput) {
    try {
      WriteOut(ch);
    } catch (const RunError& error) {
      failure = error;
    }
  }
  if (ch.open) {
    HostFault fault = ActiveFileSystem().Close(ch.handle);
    if (!failure && fault != HostFault::kNone) failure = RunError(TransferFailureCode(fault), FileOf(ch));
    Forget(ch);
  }
  if (failure) throw *failure;
}

void DeleteFile(const Text& name) {
  OnNamedFile(name, nullptr, [&](const CompletedName*& completion) {
    const CompletedName& completed = CompleteFileName(name, NameUse::kDelete);
    completion = &completed;
    if (HeldOpen(completed.full, true)) Raise(kFileAlreadyOpen);
    HostFault fault = ActiveFileSystem().Delete(completed.host);
    if (fault == HostFault::kNone) return;
    // DOS reports a missing directory of the path as a missing file here.
    if (fault == HostFault::kNotFound || fault == HostFault::kPathNotFound) Raise(kFileNotFound);
    Raise(kPathFileAccessError);
  });
}

Text FileReference(const Text& name) {
  if (!ActiveRules().names.include_lines_name_host_paths) return name;
  return HostPathOnDisk(name);
}

Text HostPathOnDisk(const Text& name) {
  return OnNamedFile(name, nullptr, [&](const CompletedName*& completion) {
    const CompletedName& completed = CompleteFileName(name, NameUse::kOpen);
    completion = &completed;
    HostLocateResult where = ActiveFileSystem().Locate(completed.host);
    if (where.fault != HostFault::kNone) Raise(OpenFailureCode(ActiveRules(), where.fault, OpenMode::kInput));
    return Text(where.path);
  });
}

void CloseAllChannels() {
  std::optional<RunError> first_failure;
  for (int channel = kFirstChannel; channel <= kLastChannel; ++channel) {
    try {
      CloseChannel(channel);
    } catch (const RunError& error) {
      if (!first_failure) first_failure = error;
    }
  }
  if (first_failure) throw *first_failure;
}

bool AnyFileOpenedForWriting() { return file_opened_for_writing; }

int ChannelHostHandle(int channel) { return OpenChannel(channel).handle; }

void ResetChannelsForTesting() {
  for (Channel& ch : channels) {
    if (ch.open) ActiveFileSystem().Close(ch.handle);
    Forget(ch);
  }
  file_opened_for_writing = false;
}

}  // namespace korvelin
