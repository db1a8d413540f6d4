/*
 * Compares a run's pending files with those in place and turns the result into one record of file
 * and area changes. CompareOutputs reads ECHOAREA.CTL first, because its Include lines on each
 * side decide which group files count as compiled; then it reads the remaining outputs and the
 * stale group files, both versions side by side. The scans fill one area list per side, and
 * CompareAreas pairs these by tag at the end. PassToCommit and ChangeSummaryText only read the
 * finished record, so they come after the comparison.
 */
#include "changes/change_set.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "changes/control_file_names.h"
#include "changes/control_file_scan.h"
#include "host/ascii_case.h"
#include "textrt/text/translation.h"

namespace korvelin {

namespace {

// The directory part of a host path, with its final "/".
std::string_view DirectoryPrefix(std::string_view path) {
  // A path without a slash gives an empty prefix, and GroupFileKey then accepts no name at all.
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
}

// The identity of a group file of this run: its name folded to upper case
// (the transaction takes names that differ in case for one file), where the
// name lies directly in directory and is NAME.CTL; empty for any other name.
std::string GroupFileKey(std::string_view name, std::string_view directory) {
  // Only the entry name is folded; the directory has to match byte for byte. With directory /ctl/
  // the name /ctl/a.ctl gives A.CTL, while /CTL/a.ctl gives an empty key.
  if (directory.empty() || name.substr(0, directory.size()) != directory) return {};
  const std::string entry = AsciiUpperCased(name.substr(directory.size()));
  const std::string_view extension = kGroupFileExtension;
  // The length test has to come before the suffix comparison below, whose start position would
  // wrap around for a shorter name.
  if (entry.size() <= extension.size() || entry.find('/') != std::string::npos || entry[0] == '.') return {};
  if (entry.compare(entry.size() - extension.size(), extension.size(), extension) != 0 || entry == kEchoAreaName) {
    return {};
  }
  return entry;
}

constexpr std::size_t kPiece = 1 << 16;

// Fills buffer from source as far as it goes; 0 at the end.
std::size_t ReadPiece(ByteSource* source, char* buffer) {
  if (source == nullptr) return 0;
  std::size_t filled = 0;
  // A source may deliver less than asked for before its end. Filling the piece completely lets
  // ReadVersions take a short piece as the end of the file.
  while (filled < kPiece) {
    const std::size_t got = source->Read(buffer + filled, kPiece - filled);
    if (got == 0) break;
    filled += got;
  }
  return filled;
}

// Both versions of one file, read side by side into their scans.
struct Versions {
  // Presence is tested before equality, so equal matters only where both versions exist. With
  // neither version Kind would say new, which is why CompareOutputs checks for that before it adds
  // an entry for a group file.
  bool had_old = false;
  bool has_new = false;
  bool equal = true;

  FileChange Kind() const {
    if (!had_old) return FileChange::kNew;
    if (!has_new) return FileChange::kRemoved;
    return equal ? FileChange::kUnchanged : FileChange::kChanged;
  }
};

Versions ReadVersions(std::unique_ptr<ByteSource> old_source, std::unique_ptr<ByteSource> new_source,
                      ControlFileScan& old_scan, ControlFileScan& new_scan) {
  Versions versions;
  versions.had_old = old_source != nullptr;
  versions.has_new = new_source != nullptr;
  versions.equal = versions.had_old == versions.has_new;
  std::string old_piece(kPiece, '\0');
  std::string new_piece(kPiece, '\0');
  for (;;) {
    const std::size_t old_size = ReadPiece(old_source.get(), old_piece.data());
    const std::size_t new_size = ReadPiece(new_source.get(), new_piece.data());
    // The sizes are compared first, so memcmp sees only bytes that both pieces hold.
    if (old_size != new_size || std::memcmp(old_piece.data(), new_piece.data(), old_size) != 0) versions.equal = false;
    old_scan.Feed(std::string_view(old_piece.data(), old_size));
    new_scan.Feed(std::string_view(new_piece.data(), new_size));
    // Goes on until both sides are short, so the longer file is scanned to its end. With 70000 old
    // and 65536 new bytes, the second round compares 4464 with 0 bytes, marks the files as
    // different and stops.
    if (old_size < kPiece && new_size < kPiece) break;
  }
  old_scan.Finish();
  new_scan.Finish();
  return versions;
}

// The areas of both sides by tag: the k-th area of a tag in the last run
// pairs with its k-th in this one.
// Both sides number the files alike (files: the names by number).
void CompareAreas(const AreaList& old_areas, const AreaList& new_areas, const std::vector<std::string>& files,
                  ChangeSet& changes) {
  // Sorts positions, not areas, so the lists keep their file order for the listing below. The sort
  // must be stable: equal tags stay in list order, and the pairing by k-th occurrence rests on
  // that.
  auto by_key = [](const AreaList& list) {
    std::vector<std::uint32_t> order(list.areas.size());
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
      return list.KeyOf(a) < list.KeyOf(b);
    });
    return order;
  };
  const std::vector<std::uint32_t> old_order = by_key(old_areas);
  const std::vector<std::uint32_t> new_order = by_key(new_areas);
  constexpr std::int8_t kSame = -1;
  // Each area starts out as removed or new, and the merge below changes only those that find a
  // partner. With X twice in the old list and once in the new, the second old X stays removed.
  std::vector<std::int8_t> old_kind(old_areas.areas.size(), static_cast<std::int8_t>(AreaChange::kRemoved));
  std::vector<std::int8_t> new_kind(new_areas.areas.size(), static_cast<std::int8_t>(AreaChange::kNew));
  std::vector<std::uint32_t> new_partner(new_areas.areas.size(), 0);
  std::size_t o = 0;
  std::size_t n = 0;
  while (o < old_order.size() && n < new_order.size()) {
    const AreaList::Area& old_area = old_areas.areas[old_order[o]];
    const AreaList::Area& new_area = new_areas.areas[new_order[n]];
    const int order = old_areas.KeyOf(old_order[o]).compare(new_areas.KeyOf(new_order[n]));
    if (order < 0) {
      ++o;
    } else if (order > 0) {
      ++n;
    } else {
      std::int8_t kind = kSame;
      // A change of file outranks a change of content: an area that moved and also has a different
      // block counts once, as moved.
      if (old_area.file != new_area.file) {
        kind = static_cast<std::int8_t>(AreaChange::kMoved);
      } else if (old_area.block_hash != new_area.block_hash) {
        kind = static_cast<std::int8_t>(AreaChange::kChanged);
      }
      old_kind[old_order[o]] = kSame;
      new_kind[new_order[n]] = kind;
      // Kept so that a moved area can name its old file; for a new area the entry stays 0 and must
      // not be used.
      new_partner[new_order[n]] = old_order[o];
      ++o;
      ++n;
    }
  }
  int listed[kAreaChangeCount] = {};
  auto note = [&](int kind, std::string_view tag, std::string old_file, std::string new_file) {
    // The count goes on past the listing limit: 25 new areas give a count of 25 and 20 entries.
    ++changes.counts[kind];
    if (listed[kind] == ChangeSet::kListedAreas) return;
    ++listed[kind];
    changes.listed.push_back(
        AreaChangeEntry{static_cast<AreaChange>(kind), std::string(tag), std::move(old_file), std::move(new_file)});
  };
  for (std::size_t i = 0; i < old_areas.areas.size(); ++i) {
    if (old_kind[i] == kSame) continue;
    const AreaList::Area& area = old_areas.areas[i];
    note(old_kind[i], old_areas.KeyOf(i), files[area.file], std::string());
  }
  for (std::size_t i = 0; i < new_areas.areas.size(); ++i) {
    if (new_kind[i] == kSame) continue;
    const AreaList::Area& area = new_areas.areas[i];
    const std::string old_file =
        new_kind[i] == static_cast<std::int8_t>(AreaChange::kNew) ? std::string()
                                                                  : files[old_areas.areas[new_partner[i]].file];
    note(new_kind[i], new_areas.KeyOf(i), old_file, files[area.file]);
  }
}

}  // namespace

bool ChangeSet::AnyFileChanged() const {
  // Stale group files are in this list too, so a run that merely drops one still counts as a
  // change.
  return std::any_of(files.begin(), files.end(), [](const FileChangeEntry& f) { return f.kind != FileChange::kUnchanged; });
}

ChangeSet CompareOutputs(PendingOutputs& outputs, const std::string& echo_area) {
  ChangeSet changes;
  const std::string_view directory = DirectoryPrefix(echo_area);
  // Files by number: ECHOAREA.CTL first, then the outputs, then the stale group files.
  std::vector<std::string> files{echo_area};
  AreaList old_areas;
  AreaList new_areas;

  // Without an ECHOAREA.CTL in place nothing was compiled: every area is
  // new, and this run's are only counted.
  std::unique_ptr<ByteSource> old_echo_source = outputs.OpenInPlace(echo_area);
  // Has to be taken before the source is moved into ReadVersions, which leaves the pointer null.
  const bool compared = old_echo_source != nullptr;
  AreaList* new_side = compared ? &new_areas : nullptr;
  // Number 0 is the place of ECHOAREA.CTL in files; areas merged into it carry that number on both
  // sides.
  ControlFileScan old_echo(&old_areas, 0);
  ControlFileScan new_echo(new_side, 0);
  const Versions echo_versions =
      ReadVersions(std::move(old_echo_source), outputs.OpenNew(echo_area), old_echo, new_echo);
  changes.files.push_back(FileChangeEntry{echo_area, echo_versions.Kind()});
  int old_compiled = old_echo.area_count();
  int new_compiled = new_echo.area_count();

  auto keys_of = [&](const ControlFileScan& scan) {
    std::vector<std::string> keys;
    for (const std::string& name : scan.includes()) {
      std::string key = GroupFileKey(name, directory);
      // A file included twice gives one key, also when the two names differ only in case.
      if (!key.empty() && std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(std::move(key));
    }
    return keys;
  };
  const std::vector<std::string> old_included = keys_of(old_echo);
  const std::vector<std::string> new_included = keys_of(new_echo);
  auto included = [](const std::vector<std::string>& keys, const std::string& key) {
    // An empty key stands for a name that is no group file of this run, so it must not match.
    return !key.empty() && std::find(keys.begin(), keys.end(), key) != keys.end();
  };

  // The other outputs, then what the last run included and this one does not write.
  struct Pending {
    std::string name;
    std::string key;
    bool is_output;
  };
  std::vector<Pending> pending;
  std::vector<std::string> output_keys;
  for (std::string& name : outputs.Names()) {
    if (name == echo_area) continue;
    std::string key = GroupFileKey(name, directory);
    // The key is copied here because the next statement moves it away.
    if (!key.empty()) output_keys.push_back(key);
    pending.push_back(Pending{std::move(name), std::move(key), true});
  }
  for (const std::string& name : old_echo.includes()) {
    const std::string key = GroupFileKey(name, directory);
    // Skips what this run writes itself. Adding the key afterwards also keeps a second Include
    // line for the same file from queueing it again.
    if (key.empty() || included(output_keys, key)) continue;
    output_keys.push_back(key);
    pending.push_back(Pending{name, key, false});
  }

  const bool merged_away = !old_included.empty() && new_included.empty();
  for (const Pending& file : pending) {
    // Taken before the name is appended, so that files[number] is this file's name when
    // CompareAreas looks it up.
    const std::uint32_t number = static_cast<std::uint32_t>(files.size());
    files.push_back(file.name);
    const bool was_compiled = included(old_included, file.key);
    const bool is_compiled = included(new_included, file.key);
    // Each side goes by its own ECHOAREA.CTL. A file that is not included there is still compared
    // byte by byte, but its areas enter no list.
    ControlFileScan old_scan(was_compiled ? &old_areas : nullptr, number);
    ControlFileScan new_scan(is_compiled ? new_side : nullptr, number);
    std::unique_ptr<ByteSource> old_source = outputs.OpenInPlace(file.name);
    std::unique_ptr<ByteSource> new_source = file.is_output ? outputs.OpenNew(file.name) : nullptr;
    const Versions versions = ReadVersions(std::move(old_source), std::move(new_source), old_scan, new_scan);
    // A file the last run included that is not what this program writes as
    // a group file is the sysop's: its areas leave the compiled set, the
    // file stays.
    const bool removable = file.is_output || old_scan.opens_division();
    if (removable && (versions.had_old || versions.has_new)) {
      changes.files.push_back(FileChangeEntry{file.name, versions.Kind()});
      if (!file.is_output) changes.stale_group_files.push_back(file.name);
    }
    if (was_compiled) old_compiled += old_scan.area_count();
    if (is_compiled) new_compiled += new_scan.area_count();
    if (was_compiled && old_scan.area_count() > 0) {
      ++changes.group_files_with_areas;
      // Areas that went elsewhere count here as well: when A.CTL is merged into ECHOAREA.CTL,
      // A.CTL is emptied although CompareAreas reports its areas as moved.
      if (!is_compiled || new_scan.area_count() == 0) ++changes.group_files_emptied;
    }
    if (merged_away && was_compiled && versions.had_old && !versions.has_new) ++changes.group_files_merged_away;
  }
  changes.areas_in_place = old_compiled;
  changes.areas_compiled = new_compiled;
  if (compared) {
    CompareAreas(old_areas, new_areas, files, changes);
  } else {
    // With nothing in place the count stands alone, and listed stays empty.
    changes.counts[static_cast<int>(AreaChange::kNew)] = new_compiled;
  }
  return changes;
}

// The two loops do not name the same file: a stale group file is read without a new version, so
// its kind is never unchanged.
void PassToCommit(const ChangeSet& changes, PendingOutputs& outputs) {
  for (const FileChangeEntry& file : changes.files) {
    if (file.kind == FileChange::kUnchanged) outputs.LeaveInPlace(file.name);
  }
  for (const std::string& name : changes.stale_group_files) outputs.RemoveAtCommit(name);
}

std::string ChangeSummaryText(const ChangeSet& changes) {
  // Decided by files, not by areas: if only text outside the areas differs, the summary shows four
  // zeros instead.
  if (!changes.AnyFileChanged()) return Translated("unveraendert");
  return FillIn(
      Translated("{1} neu, {2} entfernt, {3} verschoben, {4} geaendert"),
      {std::to_string(changes.Count(AreaChange::kNew)), std::to_string(changes.Count(AreaChange::kRemoved)),
       std::to_string(changes.Count(AreaChange::kMoved)), std::to_string(changes.Count(AreaChange::kChanged))});
}

// Reads from the source's current position until Read gives 0, so a source that was already read
// yields only its rest.
std::string ReadAll(ByteSource& source) {
  std::string bytes;
  char buffer[1 << 14];
  while (const std::size_t got = source.Read(buffer, sizeof buffer)) bytes.append(buffer, got);
  return bytes;
}

}  // namespace korvelin
