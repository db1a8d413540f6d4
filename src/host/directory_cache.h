// The entries of the host directories that DOS names pass through, read once
// per run and kept, the way DOS emulators keep a directory cache: an open then
// costs the open itself, not a scan of every directory of its path.
//   - The program's own creations and deletions update the listings.
//   - A name a listing does not hold for certain is looked up once more in the
//     directory itself before the answer counts, so entries made by other
//     processes during the run are still found.
//   - A listing that is out of date the other way (an entry the host no longer
//     has) shows when the host refuses the open; the caller then forgets the
//     path with ForgetPath and resolves the name again.
// The matching rules are those of a fresh scan: the entry equal byte for byte
// first, else the first in byte order of those equal ignoring the case of a-z;
// for a component that completion changed, the form as given before the 8.3 form.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/host_file_system.h"

namespace korvelin {

// The host path of entry in directory ("/" + entry below the root).
std::string JoinHostPath(const std::string& directory, const std::string& entry);

// What a directory answered for one component.
struct DirectoryLookup {
  std::optional<std::string> entry;  // the host entry the component names; nullopt when none
  int error = 0;                     // errno of a directory that could not be read, else 0
};

class DirectoryCache {
 public:
  // The entry of directory that component names, by the matching rules above.
  DirectoryLookup Find(const std::string& directory, const HostNameComponent& component);
  // The program created entry in directory.
  void Added(const std::string& directory, const std::string& entry);
  // The program removed entry from directory.
  void Removed(const std::string& directory, const std::string& entry);
  // Drops the listings of directory and of every directory above it: the host
  // refused a name below it that they held, and they are read again when needed.
  void ForgetPath(const std::string& directory);

 private:
  struct Listing {
    // The entries by their name with A-Z folded to a-z; the names of one key in byte order.
    std::unordered_map<std::string, std::vector<std::string>> by_folded;
    // false for a directory that may be searched but not listed: it holds only
    // the names found by asking for them one by one.
    bool complete = true;
  };
  struct Choice {
    std::optional<std::string> entry;
    bool certain = false;  // no entry the listing lacks could change the answer
  };

  // Reads directory's listing afresh into the cache; errno when it cannot be used.
  int Load(const std::string& directory, Listing*& listing);
  static void Insert(Listing& listing, const std::string& entry);
  static Choice Match(const Listing& listing, const std::string& wanted);
  static Choice Choose(const Listing& listing, const HostNameComponent& component);

  std::unordered_map<std::string, Listing> listings_;  // by host directory path
};

}  // namespace korvelin
