// POSIX side of the directory cache: listings read with readdir, names probed
// with lstat where a directory may be searched but not listed.
#include "host/directory_cache.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

namespace korvelin {

namespace {

// The key under which names equal ignoring the case of a-z meet.
std::string Folded(const std::string& name) {
  std::string folded = name;
  for (char& c : folded) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
  }
  return folded;
}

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
  auto held = listings_.find(directory);
  Listing* listing = held != listings_.end() ? &held->second : nullptr;
  bool fresh = listing == nullptr;
  if (fresh) {
    if (int error = Load(directory, listing)) return {std::nullopt, error};
  }
  Choice choice = Choose(*listing, component);
  if (choice.certain) return {std::move(choice.entry), 0, true, choice.regular_file};
  // Not held for certain: the directory itself is asked once more.
  if (!fresh) {
    if (int error = Load(directory, listing)) return {std::nullopt, error};
    choice = Choose(*listing, component);
  }
  if (!listing->complete) {
    // Searchable but not listable: only the exact spellings can be found.
    for (const std::string* form : {&component.given, &component.completed}) {
      struct stat info;
      if (lstat(JoinHostPath(directory, *form).c_str(), &info) == 0) Insert(*listing, *form, S_ISREG(info.st_mode));
      if (component.given == component.completed) break;
    }
    choice = Choose(*listing, component);
  }
  return {std::move(choice.entry), 0, false, choice.regular_file};
}

void DirectoryCache::Added(const std::string& directory, const std::string& entry) {
  walk_.held = false;
  auto held = listings_.find(directory);
  if (held != listings_.end()) Insert(held->second, entry, true);
}

void DirectoryCache::Removed(const std::string& directory, const std::string& entry) {
  walk_.held = false;
  auto held = listings_.find(directory);
  if (held == listings_.end()) return;
  auto key = held->second.by_folded.find(Folded(entry));
  if (key == held->second.by_folded.end()) return;
  std::vector<Entry>& names = key->second;
  names.erase(std::remove_if(names.begin(), names.end(), [&](const Entry& held_entry) { return held_entry.name == entry; }),
              names.end());
  if (names.empty()) held->second.by_folded.erase(key);
}

void DirectoryCache::ForgetPath(const std::string& directory) {
  walk_.held = false;
  std::string path = directory;
  for (;;) {
    listings_.erase(path);
    std::size_t slash = path.rfind('/');
    if (path == "/" || slash == std::string::npos) return;
    path.resize(slash == 0 ? 1 : slash);
  }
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
  walk_.components.assign(components.begin(), components.begin() + static_cast<std::ptrdiff_t>(count));
  walk_.directory = directory;
  walk_.held = true;
}

int DirectoryCache::Load(const std::string& directory, Listing*& listing) {
  walk_.held = false;
  listings_.erase(directory);
  listing = nullptr;
  Listing fresh;
  DIR* dir = opendir(directory.c_str());
  if (dir == nullptr) {
    int error = errno;
    if (error != EACCES) return error;
    fresh.complete = false;
  } else {
    while (const dirent* entry = readdir(dir)) {
      std::string name = entry->d_name;
      if (name != "." && name != "..") Insert(fresh, name, entry->d_type == DT_REG);
    }
    closedir(dir);
  }
  listing = &listings_.emplace(directory, std::move(fresh)).first->second;
  return 0;
}

bool DirectoryCache::ByName(const Entry& entry, const std::string& name) { return entry.name < name; }

void DirectoryCache::Insert(Listing& listing, const std::string& entry, bool regular_file) {
  std::vector<Entry>& names = listing.by_folded[Folded(entry)];
  auto at = std::lower_bound(names.begin(), names.end(), entry, ByName);
  if (at == names.end() || at->name != entry) {
    names.insert(at, Entry{entry, regular_file});
  } else {
    at->regular_file = regular_file;
  }
}

DirectoryCache::Choice DirectoryCache::Match(const Listing& listing, const std::string& wanted) {
  auto key = listing.by_folded.find(Folded(wanted));
  if (key == listing.by_folded.end()) return {};
  const std::vector<Entry>& names = key->second;
  auto exact = std::lower_bound(names.begin(), names.end(), wanted, ByName);
  if (exact != names.end() && exact->name == wanted) return {wanted, true, exact->regular_file};
  // Among entries that differ only in case the winner depends on exactly
  // which exist, so only a sole match of a full listing is taken as it stands.
  return {names.front().name, names.size() == 1 && listing.complete, names.front().regular_file};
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

}  // namespace korvelin
