// POSIX side of the commit's journal.
#include "host/output_journal.h"

#include <unistd.h>

#include <charconv>

namespace korvelin {

namespace {

// ParseJournal compares this header whole, so a changed text makes a journal left by an earlier
// program unreadable: its commit is not completed, and its temporaries go as leftovers.
constexpr std::string_view kHeader = "KORVELIX-JOURNAL 1";
// 67108864 bytes, checked against the listed size and again while reading, as the file may grow in
// between.
constexpr std::int64_t kMaxJournalBytes = 64 << 20;

// One directory entry's name, as a journal may hold it.
bool IsEntryName(std::string_view name) {
  // Names read from a journal go to rename and remove calls relative to the directory's handle;
  // without "/", "." and ".." they cannot lead out of it.
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

// A name shorter than prefix compares unequal, as substr stops at its end. An empty prefix matches
// every name, and ParseJournal then refuses every record.
bool BeginsWith(std::string_view name, std::string_view prefix) { return name.substr(0, prefix.size()) == prefix; }

bool ParseNumber(std::string_view field, std::uint64_t& value) {
  // from_chars stops at the first character that is no digit, so "12x" parses as 12 and only the
  // end check refuses it; a value past 64 bits gives an error.
  auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
  return error == std::errc() && end == field.data() + field.size() && !field.empty();
}

}  // namespace

// A rename takes five fields and a removal three. Each field, the last included, ends in NUL,
// which no POSIX file name can contain, so names need no escaping.
std::string FormatJournal(const std::vector<JournalRecord>& records) {
  std::string bytes(kHeader);
  // Appended as a character: as a C string it would add nothing.
  bytes += '\0';
  auto field = [&bytes](std::string_view text) {
    bytes += text;
    bytes += '\0';
  };
  for (const JournalRecord& record : records) {
    field(record.rename ? "R" : "D");
    field(record.from);
    field(record.to);
    if (record.rename) {
      // Device and inode let a later run tell this temporary from another file that has its name.
      field(std::to_string(record.device));
      field(std::to_string(record.inode));
    }
  }
  return bytes;
}

// All or nothing: one bad field refuses the whole journal, so no part of a damaged list is carried
// out. A header alone gives an empty list, which is not a refusal.
std::optional<std::vector<JournalRecord>> ParseJournal(std::string_view bytes, const std::string& prefix) {
  std::vector<std::string_view> fields;
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\0');
    // Bytes after the last NUL are a field that was cut short.
    if (end == std::string_view::npos) return std::nullopt;
    fields.push_back(bytes.substr(0, end));
    bytes.remove_prefix(end + 1);
  }
  if (fields.empty() || fields[0] != kHeader) return std::nullopt;
  std::vector<JournalRecord> records;
  for (std::size_t i = 1; i < fields.size();) {
    JournalRecord record;
    record.rename = fields[i] == "R";
    if (!record.rename && fields[i] != "D") return std::nullopt;
    // The count includes the tag. A header and one "R" make 6 fields: at i = 1, 1 + 5 fits; with
    // one field fewer, 6 > 5 refuses it.
    const std::size_t count = record.rename ? 5 : 3;
    if (i + count > fields.size()) return std::nullopt;
    record.from = std::string(fields[i + 1]);
    record.to = std::string(fields[i + 2]);
    if (!IsEntryName(record.from) || !IsEntryName(record.to)) return std::nullopt;
    // The temporary side is from in a rename but to in a removal. Requiring the prefix there and
    // forbidding it on the other side keeps a record from naming two temporaries or two final
    // files.
    const std::string_view& temporary = record.rename ? record.from : record.to;
    const std::string_view& final_name = record.rename ? record.to : record.from;
    if (!BeginsWith(temporary, prefix) || BeginsWith(final_name, prefix)) return std::nullopt;
    if (record.rename && (!ParseNumber(fields[i + 3], record.device) || !ParseNumber(fields[i + 4], record.inode))) {
      return std::nullopt;
    }
    records.push_back(std::move(record));
    i += count;
  }
  return records;
}

namespace {

// The journal's bytes where it may be trusted, else none.
std::optional<std::string> ReadTrustedJournal(HostFileSystem& fs, int directory, const std::string& journal,
                                              RecoveryResult& result) {
  const HostFileInfo listed = fs.StatEntry(directory, journal);
  if (listed.fault == HostFault::kNotFound) return std::nullopt;
  if (listed.fault != HostFault::kNone) {
    result = {listed.fault, journal};
    return std::nullopt;
  }
  // 022 is the write permission of group and others: 0644 passes, 0664 does not. The result stays
  // kNone here, so the caller goes on and removes the file as a leftover.
  if (listed.type != HostFileType::kRegular || listed.owner != static_cast<unsigned>(geteuid()) ||
      (listed.mode & 022) != 0 || listed.size > kMaxJournalBytes) {
    return std::nullopt;
  }
  HostOpenResult opened = fs.OpenEntry(directory, journal, HostEntryOpen::kReadOnly);
  if (opened.fault != HostFault::kNone) {
    result = {opened.fault, journal};
    return std::nullopt;
  }
  std::optional<std::string> bytes;
  const HostFileInfo info = fs.StatHandle(opened.handle);
  if (info.fault != HostFault::kNone) result = {info.fault, journal};
  // The name may have come to mean another file between the look and the open; then nothing is
  // read and no fault is reported.
  if (info.fault == HostFault::kNone && info.SameFile(listed)) {
    bytes.emplace();
    char buffer[4096];
    for (;;) {
      HostTransferResult got = fs.Read(opened.handle, buffer, sizeof buffer);
      if (got.fault != HostFault::kNone) {
        result = {got.fault, journal};
        bytes.reset();
        break;
      }
      if (got.bytes == 0) break;
      bytes->append(buffer, got.bytes);
      if (static_cast<std::int64_t>(bytes->size()) > kMaxJournalBytes) {
        bytes.reset();
        break;
      }
    }
  }
  fs.Close(opened.handle);
  return bytes;
}

}  // namespace

// The journal goes last, so a recovery that is itself cut short can run again: renames already
// made are recognised by the identity of the final file.
RecoveryResult CompleteInterruptedCommit(HostFileSystem& fs, int directory, const std::string& prefix,
                                         const std::string& journal) {
  RecoveryResult result;
  const std::optional<std::string> bytes = ReadTrustedJournal(fs, directory, journal, result);
  if (!bytes) return result;
  const std::optional<std::vector<JournalRecord>> records = ParseJournal(*bytes, prefix);
  if (!records) return result;
  bool undone = false;
  for (const JournalRecord& record : *records) {
    if (!record.rename) continue;
    HostFileInfo recorded;
    recorded.device = record.device;
    recorded.inode = record.inode;
    const HostFileInfo temporary = fs.StatEntry(directory, record.from);
    if (temporary.fault == HostFault::kNone && temporary.type == HostFileType::kRegular &&
        temporary.SameFile(recorded)) {
      if (HostFault fault = fs.RenameEntry(directory, record.from, record.to); fault != HostFault::kNone) {
        return {fault, record.from};
      }
      continue;
    }
    // With inode 7 recorded and its temporary gone, a final file with inode 7 means the rename was
    // made; inode 9, or no file, means it was undone.
    const HostFileInfo in_place = fs.StatEntry(directory, record.to);
    if (in_place.fault != HostFault::kNone || !in_place.SameFile(recorded)) undone = true;
  }
  // Removals wait until every rename has been looked at, since a single undone one cancels them
  // all.
  for (const JournalRecord& record : *records) {
    if (record.rename || undone) continue;
    HostFault fault = fs.RemoveEntry(directory, record.from);
    // Not found counts as done: the commit may have moved the file to its keep entry before it was
    // cut short.
    if (fault != HostFault::kNone && fault != HostFault::kNotFound) return {fault, record.from};
  }
  // The renames must be on the disk before the journal goes; otherwise a crash could lose both
  // them and the record needed to repeat them.
  if (HostFault fault = fs.SyncHandle(directory); fault != HostFault::kNone) return {fault, journal};
  if (HostFault fault = fs.RemoveEntry(directory, journal); fault != HostFault::kNone) return {fault, journal};
  return result;
}

}  // namespace korvelin
