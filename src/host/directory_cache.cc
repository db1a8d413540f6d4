// POSIX side of the directory cache: listings read with readdir, names probed
// with lstat where a directory is not listed.
#include "host/directory_cache.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>

#include "host/ascii_case.h"

namespace korvelin {

namespace {

// The order of a listing: by name with A-Z folded to a-z, then byte by byte,
// so that names equal ignoring case stand together, in byte order.
int CompareFolded(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  std::size_t i = 0;
  // Bytes equal as they stand are equal folded: a shared prefix (the
  // temporaries' ".korvelix.") is passed eight bytes at a time.
  for (; i + 8 <= common; i += 8) {
    std::uint64_t x;
    std::uint64_t y;
    std::memcpy(&x, a.data() + i, 8);
    std::memcpy(&y, b.data() + i, 8);
    if (x != y) break;
  }
  for (; i < common; ++i) {
    const unsigned char x = static_cast<unsigned char>(AsciiLower(a[i]));
    const unsigned char y = static_cast<unsigned char>(AsciiLower(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool ListedBefore(std::string_view a, std::string_view b) {
  const int folded = CompareFolded(a, b);
  return folded != 0 ? folded < 0 : a < b;
}

// FNV-1a of the name with A-Z folded: equal for names equal ignoring case.
std::uint32_t FoldedHash(std::string_view name) {
  std::uint32_t hash = 2166136261u;
  for (const char c : name) hash = (hash ^ static_cast<unsigned char>(AsciiLower(c))) * 16777619u;
  return hash;
}

// The program's own additions to an indexed directory are kept apart, in
// the order added, until this many are merged into the sorted hashes.
constexpr std::size_t kAddedHashesMerged = 256;

// Sets found to the entry spelled exactly name, where directory has one.
bool ExactEntry(const std::string& directory, const std::string& name, DirectoryLookup& found) {
  struct stat info;
  if (lstat(JoinHostPath(directory, name).c_str(), &info) != 0) return false;
  found = {name, 0, false, S_ISREG(info.st_mode)};
  return true;
}

bool IsDotEntry(const char* name) { return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)); }

// The best of the entries equal to one form ignoring case: the one equal
// byte for byte, else the first in byte order.
struct Candidate {
  char bytes[NAME_MAX + 1];  // a directory entry's name is at most NAME_MAX bytes
  std::size_t length = 0;
  bool found = false;
  bool exact = false;
  bool regular_file = false;

  std::string_view name() const { return std::string_view(bytes, length); }
  void Offer(std::string_view wanted, std::string_view name_seen, bool regular) {
    if (exact || name_seen.size() > NAME_MAX || CompareFolded(wanted, name_seen) != 0) return;
    const bool is_exact = name_seen == wanted;
    if (found && !is_exact && !(name_seen < name())) return;
    std::memcpy(bytes, name_seen.data(), name_seen.size());
    length = name_seen.size();
    found = true;
    exact = is_exact;
    regular_file = regular;
  }
};

}  // namespace

void JoinHostPathInto(std::string& path, const std::string& directory, const std::string& entry) {
  // Built by appends: GCC 12 warns falsely (-Wrestrict) about "/" + entry at -O3.
  path.clear();
  path.reserve(directory.size() + 1 + entry.size());
  path.append(directory);
  if (directory != "/") path.push_back('/');
  path.append(entry);
}

std::string JoinHostPath(const std::string& directory, const std::string& entry) {
  std::string path;
  JoinHostPathInto(path, directory, entry);
  return path;
}

DirectoryLookup DirectoryCache::Find(const std::string& directory, const HostNameComponent& component) {
  Listing* listing = Held(directory);
  const bool fresh = listing == nullptr;
  if (fresh) {
    int error = 0;
    listing = Load(directory, error);
    if (error != 0) return {std::nullopt, error};
  }
  if (listing != nullptr && listing->indexed) return LookUpIndexed(*listing, directory, component);
  if (listing != nullptr && listing->listed) {
    Choice choice = Choose(*listing, component);
    if (choice.certain) return {std::move(choice.entry), 0, true, choice.regular_file};
    if (fresh) return {std::move(choice.entry), 0, false, choice.regular_file};
    // Not held for certain: the directory itself is asked once more.
    int error = 0;
    listing = Load(directory, error);
    if (error != 0) return {std::nullopt, error};
    if (listing != nullptr && listing->listed) {
      choice = Choose(*listing, component);
      return {std::move(choice.entry), 0, false, choice.regular_file};
    }
  }
  return LookUpOnDisk(directory, component);
}

void DirectoryCache::Added(const std::string& directory, const std::string& entry) {
  walk_.held = false;
  Listing* listing = Held(directory);
  // An index that cannot take the entry is dropped, to be read again when
  // needed, and so is a listing.
  if (listing != nullptr && listing->indexed && !AddHash(*listing, FoldedHash(entry))) Free(*listing);
  if (listing != nullptr && listing->listed && !Insert(*listing, entry, true)) Free(*listing);
}

void DirectoryCache::Removed(const std::string& directory, const std::string& entry) {
  walk_.held = false;
  Listing* listing = Held(directory);
  if (listing == nullptr || !listing->listed) return;
  const std::size_t at = LowerBound(*listing, entry);
  if (at < listing->entries.size() && NameOf(*listing, listing->entries[at]) == entry) listing->entries.Erase(at);
}

void DirectoryCache::ForgetPath(const std::string& directory) {
  walk_.held = false;
  std::string_view path = directory;
  for (;;) {
    if (Listing* listing = Held(path)) Free(*listing);
    std::size_t slash = path.rfind('/');
    if (path == "/" || slash == std::string_view::npos) return;
    path = path.substr(0, slash == 0 ? 1 : slash);
  }
}

bool DirectoryCache::Holds(const std::string& directory) const {
  return std::any_of(std::begin(slots_), std::end(slots_), [&](const Listing& listing) {
    return listing.listed && std::string_view(listing.path.data(), listing.path.size()) == directory;
  });
}

const std::string* DirectoryCache::WalkedDirectory(const std::vector<HostNameComponent>& components,
                                                   std::size_t count) const {
  if (!walk_.held || walk_.components.size() != count) return nullptr;
  for (std::size_t i = 0; i < count; ++i) {
    if (walk_.components[i].completed != components[i].completed || walk_.components[i].given != components[i].given) {
      return nullptr;
    }
  }
  return &walk_.directory;
}

void DirectoryCache::RememberWalk(const std::vector<HostNameComponent>& components, std::size_t count,
                                  const std::string& directory) {
  walk_.held = false;
  walk_.components.assign(components.begin(), components.begin() + static_cast<std::ptrdiff_t>(count));
  walk_.directory = directory;
  walk_.held = true;
}

DirectoryCache::Listing* DirectoryCache::Held(std::string_view directory) {
  for (Listing& listing : slots_) {
    if (!listing.path.empty() && std::string_view(listing.path.data(), listing.path.size()) == directory) {
      listing.last_use = ++uses_;
      return &listing;
    }
  }
  return nullptr;
}

DirectoryCache::Listing* DirectoryCache::Load(const std::string& directory, int& error) {
  walk_.held = false;
  error = 0;
  Listing* slot = Held(directory);
  if (slot == nullptr) {
    slot = std::min_element(std::begin(slots_), std::end(slots_),
                            [](const Listing& a, const Listing& b) { return a.last_use < b.last_use; });
  }
  Free(*slot);
  // Without room even for the path, the directory is looked up on the disk.
  if (!slot->path.Append(directory.data(), directory.size())) return nullptr;
  slot->last_use = ++uses_;
  DIR* dir = opendir(directory.c_str());
  if (dir == nullptr) {
    // Searchable but not listable: looked up on the disk, by exact spelling.
    if (errno == EACCES) return slot;
    error = errno;
    Free(*slot);
    return nullptr;
  }
  const std::size_t indexes = static_cast<std::size_t>(
      std::count_if(std::begin(slots_), std::end(slots_), [](const Listing& held) { return held.indexed; }));
  const bool kept = ReadEntries(dir, *slot, indexes < kHeldIndexes);
  closedir(dir);
  if (!kept) {
    // Too large to keep, or the memory refused: looked up on the disk.
    slot->names.Clear();
    slot->entries.Clear();
    slot->hashes.Clear();
    slot->indexed = false;
    return slot;
  }
  if (slot->indexed) {
    std::sort(slot->hashes.data(), slot->hashes.data() + slot->hashes.size());
    return slot;
  }
  slot->listed = true;
  std::sort(slot->entries.data(), slot->entries.data() + slot->entries.size(),
            [slot](const Entry& a, const Entry& b) { return ListedBefore(NameOf(*slot, a), NameOf(*slot, b)); });
  return slot;
}

bool DirectoryCache::ReadEntries(void* dir, Listing& listing, bool index_allowed) {
  while (const dirent* entry = readdir(static_cast<DIR*>(dir))) {
    if (IsDotEntry(entry->d_name)) continue;
    const std::size_t length = std::strlen(entry->d_name);
    if (!listing.indexed) {
      const Entry listed{static_cast<std::uint32_t>(listing.names.size()), static_cast<std::uint16_t>(length),
                         entry->d_type == DT_REG};
      if (listing.entries.size() < kMaxListedEntries && listing.names.size() + length <= kMaxListedNameBytes &&
          listing.names.Append(entry->d_name, length) && listing.entries.Append(&listed, 1)) {
        continue;
      }
      if (!index_allowed || !StartIndex(listing)) return false;
    }
    const std::uint32_t hash = FoldedHash(std::string_view(entry->d_name, length));
    if (listing.hashes.size() == kMaxIndexedEntries || !listing.hashes.Append(&hash, 1)) return false;
  }
  return true;
}

bool DirectoryCache::StartIndex(Listing& listing) {
  for (std::size_t i = 0; i < listing.entries.size(); ++i) {
    const std::uint32_t hash = FoldedHash(NameOf(listing, listing.entries[i]));
    if (!listing.hashes.Append(&hash, 1)) return false;
  }
  listing.names.Clear();
  listing.entries.Clear();
  listing.indexed = true;
  return true;
}

bool DirectoryCache::AddHash(Listing& listing, std::uint32_t hash) {
  if (listing.added_hashes.size() < kAddedHashesMerged) return listing.added_hashes.Append(&hash, 1);
  // Merged in one pass: the sorted hashes grow by the added ones at once.
  const std::size_t had = listing.hashes.size();
  const std::size_t adding = listing.added_hashes.size();
  if (had + adding + 1 > kMaxIndexedEntries || !listing.hashes.Append(listing.added_hashes.data(), adding) ||
      !listing.hashes.Append(&hash, 1)) {
    return false;
  }
  std::uint32_t* begin = listing.hashes.data();
  std::sort(begin + had, begin + had + adding + 1);
  std::inplace_merge(begin, begin + had, begin + had + adding + 1);
  listing.added_hashes.Clear();
  return true;
}

bool DirectoryCache::MayHold(const Listing& listing, std::string_view name) {
  const std::uint32_t hash = FoldedHash(name);
  const std::uint32_t* sorted = listing.hashes.data();
  if (std::binary_search(sorted, sorted + listing.hashes.size(), hash)) return true;
  const std::uint32_t* added = listing.added_hashes.data();
  return std::find(added, added + listing.added_hashes.size(), hash) != added + listing.added_hashes.size();
}

DirectoryLookup DirectoryCache::LookUpIndexed(const Listing& listing, const std::string& directory,
                                              const HostNameComponent& component) {
  const bool shortened = component.given != component.completed;
  if (MayHold(listing, component.given) || (shortened && MayHold(listing, component.completed))) {
    return LookUpOnDisk(directory, component);
  }
  // No case variant was there when the directory was read or since the
  // program added one: only an exact spelling another process made can be.
  DirectoryLookup found;
  if (ExactEntry(directory, component.given, found)) return found;
  if (shortened && ExactEntry(directory, component.completed, found)) return found;
  return {};
}

void DirectoryCache::Free(Listing& listing) {
  listing.path.Clear();
  listing.names.Clear();
  listing.entries.Clear();
  listing.hashes.Clear();
  listing.added_hashes.Clear();
  listing.last_use = 0;
  listing.listed = false;
  listing.indexed = false;
}

std::string_view DirectoryCache::NameOf(const Listing& listing, const Entry& entry) {
  return std::string_view(listing.names.data() + entry.offset, entry.length);
}

std::size_t DirectoryCache::LowerBound(const Listing& listing, std::string_view name) {
  const Entry* begin = listing.entries.data();
  const Entry* end = begin + listing.entries.size();
  return static_cast<std::size_t>(std::lower_bound(begin, end, name, [&](const Entry& entry, std::string_view wanted) {
                                    return ListedBefore(NameOf(listing, entry), wanted);
                                  }) -
                                  begin);
}

bool DirectoryCache::Insert(Listing& listing, std::string_view entry, bool regular_file) {
  const std::size_t at = LowerBound(listing, entry);
  if (at < listing.entries.size() && NameOf(listing, listing.entries[at]) == entry) {
    listing.entries[at].regular_file = regular_file;
    return true;
  }
  if (listing.entries.size() == kMaxListedEntries || listing.names.size() + entry.size() > kMaxListedNameBytes) {
    return false;
  }
  const Entry added{static_cast<std::uint32_t>(listing.names.size()), static_cast<std::uint16_t>(entry.size()),
                    regular_file};
  return listing.names.Append(entry.data(), entry.size()) && listing.entries.Insert(at, added);
}

DirectoryCache::Choice DirectoryCache::Match(const Listing& listing, const std::string& wanted) {
  // The entries equal to wanted ignoring case stand together, the first in byte order first.
  const Entry* begin = listing.entries.data();
  const Entry* end = begin + listing.entries.size();
  const std::size_t first = static_cast<std::size_t>(
      std::lower_bound(begin, end, wanted,
                       [&](const Entry& entry, const std::string& name) {
                         return CompareFolded(NameOf(listing, entry), name) < 0;
                       }) -
      begin);
  std::size_t count = 0;
  const Entry* exact = nullptr;
  for (std::size_t i = first; i < listing.entries.size(); ++i) {
    const Entry& entry = listing.entries[i];
    if (CompareFolded(NameOf(listing, entry), wanted) != 0) break;
    if (NameOf(listing, entry) == wanted) exact = &entry;
    ++count;
  }
  if (exact != nullptr) return {wanted, true, exact->regular_file};
  if (count == 0) return {};
  // Among entries that differ only in case the winner depends on exactly
  // which exist, so only a sole match is taken as it stands.
  const Entry& front = listing.entries[first];
  return {std::string(NameOf(listing, front)), count == 1, front.regular_file};
}

DirectoryCache::Choice DirectoryCache::Choose(const Listing& listing, const HostNameComponent& component) {
  if (component.given == component.completed) return Match(listing, component.completed);
  Choice long_form = Match(listing, component.given);
  if (long_form.entry) return long_form;
  // The long form is missing: the directory is asked for it again.
  Choice short_form = Match(listing, component.completed);
  short_form.certain = false;
  return short_form;
}

DirectoryLookup DirectoryCache::LookUpOnDisk(const std::string& directory, const HostNameComponent& component) {
  // An entry equal byte for byte to the form given wins without a scan.
  DirectoryLookup found;
  if (ExactEntry(directory, component.given, found)) return found;
  const bool shortened = component.given != component.completed;
  DIR* dir = opendir(directory.c_str());
  if (dir == nullptr) {
    if (errno != EACCES) return {std::nullopt, errno};
    // Searchable but not listable: only the exact spellings can be found.
    if (shortened && ExactEntry(directory, component.completed, found)) return found;
    return {};
  }
  Candidate given;
  Candidate completed;
  while (const dirent* entry = readdir(dir)) {
    if (IsDotEntry(entry->d_name)) continue;
    const std::string_view name = entry->d_name;
    given.Offer(component.given, name, entry->d_type == DT_REG);
    if (shortened) completed.Offer(component.completed, name, entry->d_type == DT_REG);
  }
  closedir(dir);
  const Candidate& chosen = given.found || !shortened ? given : completed;
  if (!chosen.found) return {};
  return {std::string(chosen.name()), 0, false, chosen.regular_file};
}

}  // namespace korvelin
