// The entries of the host directories that DOS names pass through, read once
// per run and kept, the way DOS emulators keep a directory cache: an open then
// costs the open itself, not a scan of every directory of its path. The
// matching rules are those of a fresh scan: the entry equal byte for byte
// first, else the first in byte order of those equal ignoring the case of a-z;
// for a component that completion changed, the form as given before the 8.3 form.
//   - The program's own creations and deletions update the listings.
//   - A listing answers alone where it holds the entry equal byte for byte,
//     or just one entry equal ignoring case. A name it lacks, one of several
//     case variants, or a missing long form is looked up once more in the
//     directory itself, so entries made by other processes during the run
//     are still found. The one change this does not see is another process
//     adding a case variant beside a sole match already held.
//   - An entry the listing holds but the host no longer has shows when the
//     host refuses it, or when a directory the listing led to can no longer
//     be read; the caller then drops the path with ForgetPath and resolves
//     the name again.
//   - A listing is kept only while it is small: at most kMaxListedEntries
//     entries and kMaxListedNameBytes bytes of names, and at most
//     kHeldListings listings at once (the least recently used is dropped).
//     The directories a mailbox run walks (the root and the directories
//     above the mailbox, the configuration directory, CTL with one file a
//     group) hold tens to hundreds of entries; a larger one is a shared
//     directory or a message base (or an ECHOCTLPATH of many groups, or one
//     shared with other files). Of such a directory one read keeps an index
//     instead: a hash of each entry's name with A-Z folded, 4 bytes an entry,
//     at most kMaxIndexedEntries of them and kHeldIndexes indexes at once.
//     A name is then looked up by its exact spelling (lstat); a name the
//     index has no case variant of is missing without a further read, and
//     only one it may have one of (or a directory that holds more entries,
//     or none indexed) is looked for by one pass over the entries that
//     keeps nothing. So unrelated entries cost one read of the directory,
//     not one a lookup; the one change this does not see is another process
//     adding a case variant of a name that has none during the run. The
//     cache's memory never passes about 1.3 MiB of listings and 8 MiB of
//     indexes, whatever the size of the directories on the path.
//   - Its memory is counted host memory (host_memory.h), asked without
//     exceptions: where the host (or a test's limit) refuses it, the
//     directory is looked up on the disk as a large one is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/host_array.h"
#include "host/host_file_name.h"

namespace korvelin {

// The host path of entry in directory ("/" + entry below the root).
std::string JoinHostPath(const std::string& directory, const std::string& entry);
// The same into path, whose storage is kept.
void JoinHostPathInto(std::string& path, const std::string& directory, const std::string& entry);

// What a directory answered for one component.
struct DirectoryLookup {
  std::optional<std::string> entry;  // the host entry the component names; nullopt when none
  int error = 0;                     // errno of a directory that could not be read, else 0
  bool from_listing = false;         // the listing alone answered, without asking the directory
  bool regular_file = false;         // the entry was a regular file when it was listed
};

class DirectoryCache {
 public:
  static constexpr std::size_t kMaxListedEntries = 1024;
  static constexpr std::size_t kMaxListedNameBytes = 32 * 1024;
  static constexpr std::size_t kHeldListings = 32;
  static constexpr std::size_t kMaxIndexedEntries = std::size_t{1} << 20;
  static constexpr std::size_t kHeldIndexes = 2;

  // The entry of directory that component names, by the matching rules above.
  DirectoryLookup Find(const std::string& directory, const HostNameComponent& component);
  // The program created entry, a regular file, in directory.
  void Added(const std::string& directory, const std::string& entry);
  // The program removed entry from directory.
  void Removed(const std::string& directory, const std::string& entry);
  // Drops the listings of directory and of every directory above it: the host
  // refused a name below it that they held, and they are read again when needed.
  void ForgetPath(const std::string& directory);
  // Whether a listing of directory is held (tests).
  bool Holds(const std::string& directory) const;

  // The host directory that the first count components lead to, as a walk
  // over them remembered with RememberWalk found it; nullptr when no such
  // walk is held. A walk is held only while no listing has changed since:
  // then every step of it, answered by a listing alone, is answered the same.
  const std::string* WalkedDirectory(const std::vector<HostNameComponent>& components, std::size_t count) const;
  // Remembers that the first count components led to directory, each step
  // answered by a listing alone (DirectoryLookup::from_listing).
  void RememberWalk(const std::vector<HostNameComponent>& components, std::size_t count, const std::string& directory);

 private:
  // One entry: its name in the listing's name bytes.
  struct Entry {
    std::uint32_t offset;
    std::uint16_t length;
    bool regular_file;  // as the listing found it (readdir's type)
  };
  struct Listing {
    HostArray<char> path;    // the host directory; empty for a free slot
    HostArray<char> names;   // the entries' names, end to end
    HostArray<Entry> entries;  // by name with A-Z folded to a-z, then byte by byte
    // A directory too large to list: the folded names' hashes, sorted, and
    // those of the entries the program added since, in the order added.
    HostArray<std::uint32_t> hashes;
    HostArray<std::uint32_t> added_hashes;
    std::uint64_t last_use = 0;
    // false for a directory looked up on the disk name by name: too large,
    // not listable (searchable only), or refused the memory.
    bool listed = false;
    bool indexed = false;
  };
  struct Choice {
    std::optional<std::string> entry;
    bool certain = false;  // answered by the listing alone, without asking the directory
    bool regular_file = false;
  };

  Listing* Held(std::string_view directory);
  // Reads directory's listing afresh into a slot, one not listed where the
  // entries are not kept; nullptr with the errno when the directory cannot be
  // read, with error 0 when not even its path could be kept.
  Listing* Load(const std::string& directory, int& error);
  // Reads the entries of an open directory into listing: listed where they
  // fit the bounds, else indexed where index_allowed; false when neither.
  static bool ReadEntries(void* dir, Listing& listing, bool index_allowed);
  // Turns the entries read so far into hashes; false when refused the memory.
  static bool StartIndex(Listing& listing);
  static bool AddHash(Listing& listing, std::uint32_t hash);
  // Whether the index may hold an entry equal to name ignoring case.
  static bool MayHold(const Listing& listing, std::string_view name);
  // The component looked up in an indexed directory.
  static DirectoryLookup LookUpIndexed(const Listing& listing, const std::string& directory,
                                       const HostNameComponent& component);
  static void Free(Listing& listing);
  static std::string_view NameOf(const Listing& listing, const Entry& entry);
  // The position of the first entry not ordered before name.
  static std::size_t LowerBound(const Listing& listing, std::string_view name);
  static bool Insert(Listing& listing, std::string_view entry, bool regular_file);
  static Choice Match(const Listing& listing, const std::string& wanted);
  static Choice Choose(const Listing& listing, const HostNameComponent& component);
  // The component looked up in the directory itself, keeping nothing.
  static DirectoryLookup LookUpOnDisk(const std::string& directory, const HostNameComponent& component);

  struct Walk {
    std::vector<HostNameComponent> components;
    std::string directory;
    bool held = false;
  };

  Listing slots_[kHeldListings];
  std::uint64_t uses_ = 0;
  Walk walk_;  // the last walk remembered; dropped by every change of a listing
};

}  // namespace korvelin
