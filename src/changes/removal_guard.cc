/*
 * Decides from a finished ChangeSet whether a run takes too much out of the mailbox, and words the
 * refusal. GuardRemovals tries four conditions in turn and the first that holds supplies the
 * finding; three look at the shape of the loss and ignore the limit, the last compares the removed
 * areas with RemovalLimit::For. RemovedAreasNamed and RemovedFilesNamed supply the examples in the
 * text, and Listed joins them to it. ParseRemovalLimit turns the option's value into the limit.
 */
#include "changes/removal_guard.h"

#include <algorithm>
#include <limits>

#include "textrt/text/translation.h"

namespace korvelin {

namespace {

constexpr int kNamedAtMost = 5;

// A file by its last component: every file named lies beside ECHOAREA.CTL,
// whose path the finding gives.
std::string_view Entry(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

unsigned long Unsigned(int count) { return static_cast<unsigned long>(count); }

// ": " and the names, "and N more" after them where more are left; nothing
// where no name is shown.
std::string Listed(const std::string& names, int more) {
  // The result brings its own ": " or is empty, which is why the messages put its placeholder
  // directly after a word.
  if (names.empty()) return names;
  if (more <= 0) return ": " + names;
  return ": " + FillIn(TranslatedCount("{1} und {2} weitere", "{1} und {2} weitere", Unsigned(more)),
                       {names, std::to_string(more)});
}

std::string RemovedAreasNamed(const ChangeSet& changes) {
  std::string named;
  int shown = 0;
  for (const AreaChangeEntry& entry : changes.listed) {
    if (entry.kind != AreaChange::kRemoved || shown == kNamedAtMost) continue;
    if (shown > 0) named += ", ";
    named += entry.tag + " (" + std::string(Entry(entry.old_file)) + ")";
    ++shown;
  }
  // The remainder comes from the full count and not from the entries walked, so it does not depend
  // on how many listed holds: 300 removed and 5 shown leave 295.
  return Listed(named, changes.Count(AreaChange::kRemoved) - shown);
}

std::string RemovedFilesNamed(const ChangeSet& changes) {
  std::string named;
  int shown = 0;
  int more = 0;
  for (const FileChangeEntry& file : changes.files) {
    if (file.kind != FileChange::kRemoved) continue;
    // Unlike the areas above, the files beyond the fifth are counted during the walk.
    if (shown == kNamedAtMost) {
      ++more;
      continue;
    }
    if (shown > 0) named += ", ";
    named += Entry(file.name);
    ++shown;
  }
  return Listed(named, more);
}

}  // namespace

int RemovalLimit::For(int areas_in_place) const {
  // Computed in long long because the parser accepts percentages of up to nine digits, whose
  // product with the areas would overflow an int. The division rounds down: 5 % of 310 is 15.
  const long long share = static_cast<long long>(areas_in_place) * percent / 100;
  // The share is capped before it is narrowed to int. The larger part wins: with the default, 20
  // areas give a share of 1, so the count of 5 applies.
  return std::max(count, static_cast<int>(std::min<long long>(share, std::numeric_limits<int>::max())));
}

std::optional<RemovalLimit> ParseRemovalLimit(std::string_view value) {
  const bool percent = !value.empty() && value.back() == '%';
  // Takes off one sign only; a second one, as in "5%%", fails the digit test below.
  if (percent) value.remove_suffix(1);
  // Tested after the sign is gone, so a lone "%" is refused too. Nine digits reach 999999999 at
  // most, which fits an int, so the loop cannot overflow.
  if (value.empty() || value.size() > 9) return std::nullopt;
  int number = 0;
  for (char c : value) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + (c - '0');
  }
  // The part not given becomes 0 instead of keeping its default of 5, otherwise "10%" would still
  // let 5 of 20 areas go, not 2.
  return percent ? RemovalLimit{0, number} : RemovalLimit{number, 0};
}

GuardVerdict GuardRemovals(const ChangeSet& changes, const RemovalLimit& limit) {
  const int removed = changes.Count(AreaChange::kRemoved);
  const int allowed = limit.For(changes.areas_in_place);
  const std::string removed_figure = std::to_string(removed);
  std::string finding;
  // Holds whatever the limit is, even at 100 %. With nothing in place there is nothing to lose, so
  // a first run does not stop here.
  if (changes.areas_in_place > 0 && changes.areas_compiled == 0) {
    finding = FillIn(TranslatedCount("Lauf abgelehnt: ECHOAREA.CTL bliebe ohne Area, {1} Area fielen weg{2}; nichts "
                                     "geschrieben (--force laesst ihn zu, --max-remove=N oder N% setzt die Grenze)",
                                     "Lauf abgelehnt: ECHOAREA.CTL bliebe ohne Area, {1} Areas fielen weg{2}; nichts "
                                     "geschrieben (--force laesst ihn zu, --max-remove=N oder N% setzt die Grenze)",
                                     Unsigned(removed)),
                     {removed_figure, RemovedAreasNamed(changes)});
  } else if (changes.group_files_merged_away > 0) {
    // Merging can keep every area and only move it, so the count of removed areas would not show
    // this case. The finding therefore names files instead of areas.
    finding = FillIn(TranslatedCount("Lauf abgelehnt: USEINCLUDE waehlt das Zusammenfuehren: {1} Gruppendateien "
                                     "wuerden geloescht{2}; nichts geschrieben (--force laesst ihn zu, "
                                     "--max-remove=N oder N% setzt die Grenze)",
                                     "Lauf abgelehnt: USEINCLUDE waehlt das Zusammenfuehren: {1} Gruppendateien "
                                     "wuerden geloescht{2}; nichts geschrieben (--force laesst ihn zu, "
                                     "--max-remove=N oder N% setzt die Grenze)",
                                     Unsigned(changes.group_files_merged_away)),
                     {std::to_string(changes.group_files_merged_away), RemovedFilesNamed(changes)});
  } else if (changes.group_files_with_areas > 0 && changes.group_files_emptied == changes.group_files_with_areas) {
    // Every group file that had areas has lost them all, even if the areas turn up in other files.
    // Where they only moved, removed is 0 and no names follow.
    finding = FillIn(TranslatedCount("Lauf abgelehnt: jede Gruppendatei mit Areas bliebe leer, {1} Area fielen "
                                     "weg{2}; nichts geschrieben (--force laesst ihn zu, --max-remove=N oder N% "
                                     "setzt die Grenze)",
                                     "Lauf abgelehnt: jede Gruppendatei mit Areas bliebe leer, {1} Areas fielen "
                                     "weg{2}; nichts geschrieben (--force laesst ihn zu, --max-remove=N oder N% "
                                     "setzt die Grenze)",
                                     Unsigned(removed)),
                     {removed_figure, RemovedAreasNamed(changes)});
  } else if (removed > allowed) {
    // Reaching the limit is still allowed: of 300 areas at the default, 15 may go and 16 are
    // refused.
    finding = FillIn(
        TranslatedCount("Lauf abgelehnt: {1} Area von {2} fielen aus ECHOAREA.CTL, mehr als die Grenze "
                        "von {3}{4}; nichts geschrieben (--force laesst ihn zu, --max-remove=N oder N% "
                        "setzt die Grenze)",
                        "Lauf abgelehnt: {1} Areas von {2} fielen aus ECHOAREA.CTL, mehr als die Grenze "
                        "von {3}{4}; nichts geschrieben (--force laesst ihn zu, --max-remove=N oder N% "
                        "setzt die Grenze)",
                        Unsigned(removed)),
        {removed_figure, std::to_string(changes.areas_in_place), std::to_string(allowed), RemovedAreasNamed(changes)});
  } else {
    // The default verdict: not refused, with an empty finding.
    return {};
  }
  return {true, finding};
}

}  // namespace korvelin
