/*
 * Runs the guard on whole simulated runs and checks its verdicts, then checks the parsing and
 * arithmetic of the limit. IncludeRun and MergeRun build a run's written and deleted files from
 * groups of areas; the cases set them against the 300-area mailbox, or against nothing for a first
 * run. CompareOutputs turns both sides into the ChangeSet that GuardRemovals judges, so these
 * tests depend on the comparison as well.
 */
#include "changes/removal_guard.h"

#include <gtest/gtest.h>

#include "changes/fake_outputs_testing.h"

namespace korvelin {
namespace {

using testing::GroupAreas;
using testing::Mailbox;
using testing::Tags;

using testing::ThreeHundred;

std::vector<GroupAreas> Emptied() {
  std::vector<GroupAreas> groups = ThreeHundred();
  // The groups themselves stay, so their files are still written and still included, only without
  // areas.
  for (GroupAreas& group : groups) group.areas.clear();
  return groups;
}

// remove areas of groups[0] and groups[1] from the end.
std::vector<GroupAreas> Without(int remove) {
  std::vector<GroupAreas> groups = ThreeHundred();
  // Takes turns between A and B, so 15 removals take 8 from A and 7 from B. No group is emptied by
  // the numbers used here, which leaves the decision to the limit alone.
  for (int i = 0; i < remove; ++i) groups[i % 2].areas.pop_back();
  return groups;
}

struct Run {
  testing::Files written;
  std::vector<std::string> deleted;
};

Run IncludeRun(const std::vector<GroupAreas>& groups, const std::vector<std::string>& without_group = {}) {
  return {Mailbox(groups, true, without_group), {}};
}

Run MergeRun(const std::vector<GroupAreas>& groups) {
  std::vector<std::string> deleted;
  // The same group files that the include-mode mailbox has in place; a merge run reports them as
  // deleted.
  for (const GroupAreas& group : groups) deleted.push_back(testing::kCtl + group.letter + ".CTL");
  return {Mailbox(groups, false), deleted};
}

// One run and the verdict expected of it. An empty limit in the table takes the defaults of 5
// areas and 5 %, while {0, 100} lets any number of removed areas through, so a refusal there must
// come from another condition.
struct GuardCase {
  const char* name;
  Run run;
  RemovalLimit limit;
  bool first_run;
  const char* finding;  // a part of the refusal, nullptr where the run passes
};

TEST(RemovalGuard, RefusesWhatWipesOutTheAreas) {
  std::vector<GroupAreas> forgotten_groupstart = ThreeHundred();
  // A GROUPSTART forgotten: the 34 areas of group D's first half go to NOGROUP.LOG.
  forgotten_groupstart[3].areas.erase(forgotten_groupstart[3].areas.begin(), forgotten_groupstart[3].areas.begin() + 34);
  std::vector<GroupAreas> daily = ThreeHundred();
  daily[0].areas.push_back("A.NEW1");
  daily[1].areas.push_back("B.NEW2");
  daily[2].areas.push_back("C.NEW3");
  // One area, F.11, goes and three come; additions do not count against the limit.
  daily[5].areas.erase(daily[5].areas.begin() + 11);
  std::vector<GroupAreas> renamed = ThreeHundred();
  // A.CTL gives way to AX.CTL and so on with the same tags. Every old group file loses its areas
  // although the mailbox keeps all 300.
  for (GroupAreas& group : renamed) group.letter += "X";
  const GuardCase cases[] = {
      // Every EchoArea line commented out, or SQAFIXCFG naming a compressed
      // file: the group files keep only their frames.
      {"every area gone", IncludeRun(Emptied()), {}, false, "ECHOAREA.CTL bliebe ohne Area, 300 Areas fielen weg: A.0 (A.CTL), A.1 (A.CTL)"},
      {"every area gone, no limit", IncludeRun(Emptied()), {0, 100}, false, "ECHOAREA.CTL bliebe ohne Area"},
      {"a remark after USEINCLUDE: merge mode", MergeRun(ThreeHundred()), {}, false,
       "6 Gruppendateien wuerden geloescht: A.CTL, B.CTL"},
      {"a forgotten GROUPSTART", IncludeRun(forgotten_groupstart, Tags("D", 34)), {}, false,
       "34 Areas von 300 fielen aus ECHOAREA.CTL, mehr als die Grenze von 15: D.0 (D.CTL)"},
      {"every group file emptied into new ones", IncludeRun(renamed), {0, 100}, false,
       "jede Gruppendatei mit Areas bliebe leer"},
      {"the daily change", IncludeRun(daily), {}, false, nullptr},
      {"15 of 300 at the default limit", IncludeRun(Without(15)), {}, false, nullptr},
      {"16 of 300 over the default limit", IncludeRun(Without(16)), {}, false, "16 Areas von 300"},
      {"--max-remove=2, 2 removed", IncludeRun(Without(2)), {2, 0}, false, nullptr},
      {"--max-remove=2, 3 removed", IncludeRun(Without(3)), {2, 0}, false, "mehr als die Grenze von 2"},
      {"--max-remove=10%, 30 removed", IncludeRun(Without(30)), {0, 10}, false, nullptr},
      {"--max-remove=10%, 31 removed", IncludeRun(Without(31)), {0, 10}, false, "mehr als die Grenze von 30"},
      {"--max-remove=0, none removed", IncludeRun(ThreeHundred()), {0, 0}, false, nullptr},
      {"a first run, emptied", IncludeRun(Emptied()), {0, 0}, true, nullptr},
      {"a first run in merge mode", MergeRun(ThreeHundred()), {0, 0}, true, nullptr},
  };
  for (const GuardCase& c : cases) {
    SCOPED_TRACE(c.name);
    // An empty map in place makes it a first run, which passes even with a limit of 0 and with
    // group files reported as deleted.
    testing::FakeOutputs outputs(c.run.written, c.run.deleted, c.first_run ? testing::Files{} : Mailbox(ThreeHundred()));
    const GuardVerdict verdict = GuardRemovals(CompareOutputs(outputs, testing::EchoArea()), c.limit);
    EXPECT_EQ(verdict.refused, c.finding != nullptr);
    if (c.finding != nullptr) {
      // Looks for a part of the message only, and prints the whole of it on failure.
      EXPECT_NE(verdict.finding.find(c.finding), std::string::npos) << verdict.finding;
    }
  }
}

TEST(RemovalGuard, LimitsOfTheCommandLine) {
  // The invalid values cover an empty number, a sign, a fraction, a trailing blank, a doubled "%",
  // a letter and ten digits, one more than the parser takes.
  struct Case {
    const char* value;
    bool valid;
    int count;
    int percent;
  } cases[] = {
      {"0", true, 0, 0},       {"25", true, 25, 0},  {"10%", true, 0, 10},  {"100%", true, 0, 100},
      {"", false, 0, 0},       {"%", false, 0, 0},   {"-1", false, 0, 0},   {"1.5", false, 0, 0},
      {"5 ", false, 0, 0},     {"5%%", false, 0, 0}, {"1234567890", false, 0, 0}, {"x", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const std::optional<RemovalLimit> limit = ParseRemovalLimit(c.value);
    ASSERT_EQ(limit.has_value(), c.valid);
    // A refused value has no limit whose parts could be compared.
    if (!limit) continue;
    EXPECT_EQ(limit->count, c.count);
    EXPECT_EQ(limit->percent, c.percent);
  }
  // The default: 5 areas, or 5 % of the areas in place where that is more.
  EXPECT_EQ(RemovalLimit{}.For(20), 5);
  // 300 * 5 / 100 is 15 and outweighs the count of 5; for 20 areas the share is only 1, so the
  // count decides.
  EXPECT_EQ(RemovalLimit{}.For(300), 15);
  EXPECT_EQ(RemovalLimit{}.For(160000), 8000);
}

}  // namespace
}  // namespace korvelin
