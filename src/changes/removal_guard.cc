#include "changes/removal_guard.h"

#include <algorithm>
#include <limits>

namespace korvelin {

namespace {

constexpr int kNamedAtMost = 5;

// A file by its last component: every file named lies beside ECHOAREA.CTL,
// whose path the finding gives.
std::string_view Entry(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string RemovedAreasNamed(const ChangeSet& changes) {
  std::string named;
  int shown = 0;
  for (const AreaChangeEntry& entry : changes.listed) {
    if (entry.kind != AreaChange::kRemoved || shown == kNamedAtMost) continue;
    named += shown == 0 ? ": " : ", ";
    named += entry.tag + " (" + std::string(Entry(entry.old_file)) + ")";
    ++shown;
  }
  const int more = changes.Count(AreaChange::kRemoved) - shown;
  if (more > 0 && shown > 0) named += " und " + std::to_string(more) + " weitere";
  return named;
}

std::string RemovedFilesNamed(const ChangeSet& changes) {
  std::string named;
  int shown = 0;
  int more = 0;
  for (const FileChangeEntry& file : changes.files) {
    if (file.kind != FileChange::kRemoved) continue;
    if (shown == kNamedAtMost) {
      ++more;
      continue;
    }
    named += shown == 0 ? ": " : ", ";
    named += Entry(file.name);
    ++shown;
  }
  if (more > 0) named += " und " + std::to_string(more) + " weitere";
  return named;
}

std::string Areas(int count) { return std::to_string(count) + (count == 1 ? " Area" : " Areas"); }

}  // namespace

int RemovalLimit::For(int areas_in_place) const {
  const long long share = static_cast<long long>(areas_in_place) * percent / 100;
  return std::max(count, static_cast<int>(std::min<long long>(share, std::numeric_limits<int>::max())));
}

std::optional<RemovalLimit> ParseRemovalLimit(std::string_view value) {
  const bool percent = !value.empty() && value.back() == '%';
  if (percent) value.remove_suffix(1);
  if (value.empty() || value.size() > 9) return std::nullopt;
  int number = 0;
  for (char c : value) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + (c - '0');
  }
  return percent ? RemovalLimit{0, number} : RemovalLimit{number, 0};
}

GuardVerdict GuardRemovals(const ChangeSet& changes, const RemovalLimit& limit) {
  const int removed = changes.Count(AreaChange::kRemoved);
  const int allowed = limit.For(changes.areas_in_place);
  std::string what;
  if (changes.areas_in_place > 0 && changes.areas_compiled == 0) {
    what = "ECHOAREA.CTL bliebe ohne Area, " + Areas(removed) + " fielen weg" + RemovedAreasNamed(changes);
  } else if (changes.group_files_merged_away > 0) {
    what = "USEINCLUDE waehlt das Zusammenfuehren: " + std::to_string(changes.group_files_merged_away) +
           " Gruppendateien wuerden geloescht" + RemovedFilesNamed(changes);
  } else if (changes.group_files_with_areas > 0 && changes.group_files_emptied == changes.group_files_with_areas) {
    what = "jede Gruppendatei mit Areas bliebe leer, " + Areas(removed) + " fielen weg" + RemovedAreasNamed(changes);
  } else if (removed > allowed) {
    what = Areas(removed) + " von " + std::to_string(changes.areas_in_place) +
           " fielen aus ECHOAREA.CTL, mehr als die Grenze von " + std::to_string(allowed) +
           RemovedAreasNamed(changes);
  } else {
    return {};
  }
  return {true, "Lauf abgelehnt: " + what +
                    "; nichts geschrieben (--force laesst ihn zu, --max-remove=N oder N% setzt die Grenze)"};
}

}  // namespace korvelin
