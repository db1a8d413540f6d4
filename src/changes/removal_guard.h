// The guard against a run that would wipe out the mailbox's areas: an
// editor's accident in the SqaFix configuration, a wrong SQAFIXCFG, a
// remark that turns include mode into merge mode or a forgotten GROUPSTART
// each take many areas out of what the area compiler reads, with warnings
// at most. Such a run is refused unless the sysop insists (--force), as
// rsync's --max-delete refuses to delete more than a limit.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "changes/change_set.h"

namespace korvelin {

// How many areas in place a run may take out of the compiled set: the
// larger of count and percent per cent of the areas in place (rounded down).
// The default, 5 and 5 %, lets an area manager's daily few pass on any
// mailbox (15 of 300) and refuses a group gone to NOGROUP.LOG (34 of 300).
struct RemovalLimit {
  int count = 5;
  int percent = 5;

  int For(int areas_in_place) const;
};

// --max-remove's value: "N" (areas) or "N%" (of the areas in place),
// digits only; nullopt for anything else.
std::optional<RemovalLimit> ParseRemovalLimit(std::string_view value);

struct GuardVerdict {
  bool refused = false;
  // For a refusal: what the run would do, the first areas or files it would
  // remove (each file by its name in ECHOAREA.CTL's directory), and how to
  // let it go ahead.
  std::string finding;
};

// Whether the run may put its outputs in place. A first run (nothing
// compiled in place) always may.
GuardVerdict GuardRemovals(const ChangeSet& changes, const RemovalLimit& limit);

}  // namespace korvelin
