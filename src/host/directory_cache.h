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
//     host refuses it; the caller then drops the path with ForgetPath and
//     resolves the name again.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/host_file_system.h"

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
  // The entry of directory that component names, by the matching rules above.
  DirectoryLookup Find(const std::string& directory, const HostNameComponent& component);
  // The program created entry, a regular file, in directory.
  void Added(const std::string& directory, const std::string& entry);
  // The program removed entry from directory.
  void Removed(const std::string& directory, const std::string& entry);
  // Drops the listings of directory and of every directory above it: the host
  // refused a name below it that they held, and they are read again when needed.
  void ForgetPath(const std::string& directory);

  // The host directory that the first count components lead to, as a walk
  // over them remembered with RememberWalk found it; nullptr when no such
  // walk is held. A walk is held only while no listing has changed since:
  // then every step of it, answered by a listing alone, is answered the same.
  const std::string* WalkedDirectory(const std::vector<HostNameComponent>& components, std::size_t count) const;
  // Remembers that the first count components led to directory, each step
  // answered by a listing alone (DirectoryLookup::from_listing).
  void RememberWalk(const std::vector<HostNameComponent>& components, std::size_t count, const std::string& directory);

 private:
  struct Entry {
    std::string name;
    bool regular_file;  // as the listing found it (readdir's type, or a probe)
  };
  struct Listing {
    // The entries by their name with A-Z folded to a-z; the names of one key in byte order.
    std::unordered_map<std::string, std::vector<Entry>> by_folded;
    // false for a directory that may be searched but not listed: it holds only
    // the names found by asking for them one by one.
    bool complete = true;
  };
  struct Choice {
    std::optional<std::string> entry;
    bool certain = false;  // answered by the listing alone, without asking the directory
    bool regular_file = false;
  };

  // Reads directory's listing afresh into the cache; errno when it cannot be used.
  int Load(const std::string& directory, Listing*& listing);
  // The order of the entries of one key: by name, byte by byte.
  static bool ByName(const Entry& entry, const std::string& name);
  static void Insert(Listing& listing, const std::string& entry, bool regular_file);
  static Choice Match(const Listing& listing, const std::string& wanted);
  static Choice Choose(const Listing& listing, const HostNameComponent& component);

  struct Walk {
    std::vector<HostNameComponent> components;
    std::string directory;
    bool held = false;
  };

  std::unordered_map<std::string, Listing> listings_;  // by host directory path
  Walk walk_;  // the last walk remembered; dropped by every change of a listing
};

}  // namespace korvelin
