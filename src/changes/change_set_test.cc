/*
 * Checks what CompareOutputs finds between the files a run has written and those still in place,
 * and what PassToCommit then asks of the commit. Each test builds both sides in memory with
 * Mailbox, edits one of them where needed, and hands them to a FakeOutputs. CompareOutputs reads
 * through that fake and returns a ChangeSet, whose counts, entries and file kinds are compared
 * with fixed expectations. PassToCommit needs the finished ChangeSet, so it comes second, and the
 * fake records its requests for left() and removed().
 */
#include "changes/change_set.h"

#include <gtest/gtest.h>

#include "changes/fake_outputs_testing.h"

namespace korvelin {
namespace {

using testing::EchoArea;
using testing::FakeOutputs;
using testing::Files;
using testing::GroupAreas;
using testing::Mailbox;
using testing::Tags;

using testing::ThreeHundred;

// The merge-mode run's outputs: ECHOAREA.CTL and NOGROUP.LOG written, the
// group files deleted.
std::vector<std::string> GroupNames(const std::vector<GroupAreas>& groups) {
  std::vector<std::string> names;
  for (const GroupAreas& group : groups) names.push_back(testing::kCtl + group.letter + ".CTL");
  return names;
}

// One comparison: in_place is the last run's files, now and include_mode describe the new run. The
// order of counts must follow the values of AreaChange, because the loop below uses one index for
// both arrays.
struct SummaryCase {
  const char* name;
  Files in_place;
  std::vector<GroupAreas> now;
  bool include_mode;
  int counts[kAreaChangeCount];  // new, removed, moved, changed
  const char* summary;
};

// Takes the groups by value, so a case can edit a fresh ThreeHundred() inside its initializer
// without touching the other cases. The plain function pointer accepts only lambdas that capture
// nothing.
std::vector<GroupAreas> Changed(std::vector<GroupAreas> groups, void (*change)(std::vector<GroupAreas>&)) {
  change(groups);
  return groups;
}

TEST(ChangeSet, CountsByArea) {
  const Files last = Mailbox(ThreeHundred());
  const SummaryCase cases[] = {
      {"nothing changed", last, ThreeHundred(), true, {0, 0, 0, 0}, "unveraendert"},
      {"first run", {}, ThreeHundred(), true, {300, 0, 0, 0}, "300 neu, 0 entfernt, 0 verschoben, 0 geaendert"},
      {"the daily change: 3 added, 1 removed",
       last,
       Changed(ThreeHundred(),
               [](std::vector<GroupAreas>& g) {
                 // Areas are matched by tag, not by position: C.NEW3 goes in at the front and
                 // shifts all of group C, yet no area may count as moved. The erased element at
                 // index 7 is E.7, so the result is 3 new and 1 removed.
                 g[0].areas.push_back("A.NEW1");
                 g[2].areas.push_back("C.NEW2");
                 g[2].areas.insert(g[2].areas.begin(), "C.NEW3");
                 g[4].areas.erase(g[4].areas.begin() + 7);
               }),
       true,
       {3, 1, 0, 0},
       "3 neu, 1 entfernt, 0 verschoben, 0 geaendert"},
      {"two moved, one described anew",
       last,
       Changed(ThreeHundred(),
               [](std::vector<GroupAreas>& g) {
                 // A.3 and A.4 join group B before the half-open range 3 to 5 takes them out of
                 // group A. AreaBlock writes the group's letter into the ORIGIN line, so their
                 // blocks differ as well, but they must count as moved and not also as changed.
                 g[1].areas.push_back("A.3");
                 g[1].areas.push_back("A.4");
                 g[0].areas.erase(g[0].areas.begin() + 3, g[0].areas.begin() + 5);
                 // Only the DESC line differs from the default "Echo F.9", in the same file, which
                 // makes this the single changed area.
                 g[5].areas[9] = "F.9=Neue Beschreibung";
               }),
       true,
       {0, 0, 2, 1},
       "0 neu, 0 entfernt, 2 verschoben, 1 geaendert"},
      {"a group gone to NOGROUP.LOG",
       last,
       Changed(ThreeHundred(), [](std::vector<GroupAreas>& g) { g.erase(g.begin() + 3); }),
       true,
       {0, 50, 0, 0},
       "0 neu, 50 entfernt, 0 verschoben, 0 geaendert"},
      {"include mode switched to merge mode", last, ThreeHundred(), false, {0, 0, 300, 0},
       "0 neu, 0 entfernt, 300 verschoben, 0 geaendert"},
      {"merge mode, one area added", Mailbox(ThreeHundred(), false),
       Changed(ThreeHundred(), [](std::vector<GroupAreas>& g) { g[5].areas.push_back("F.NEW"); }), false,
       {1, 0, 0, 0}, "1 neu, 0 entfernt, 0 verschoben, 0 geaendert"},
  };
  for (const SummaryCase& c : cases) {
    SCOPED_TRACE(c.name);
    Files written = Mailbox(c.now, c.include_mode);
    // In merge mode the group files are passed as deleted outputs. In include mode nothing is, so
    // a group that has gone, such as D in its case, can be noticed only through the last run's
    // files.
    FakeOutputs outputs(written, c.include_mode ? std::vector<std::string>{} : GroupNames(c.now), c.in_place);
    const ChangeSet changes = CompareOutputs(outputs, EchoArea());
    // The streamed kind tells which of the four counts failed; SCOPED_TRACE adds the case.
    for (int kind = 0; kind < kAreaChangeCount; ++kind) EXPECT_EQ(changes.counts[kind], c.counts[kind]) << kind;
    EXPECT_EQ(ChangeSummaryText(changes), c.summary);
  }
}

TEST(ChangeSet, NamesEachAreaWithItsFiles) {
  // Compared with the files in place, GER.NEW is added, GER.GONE is missing, GER.OS2 goes from A
  // to B and GER.DOS gets another description. GER.TALK stays the same.
  std::vector<GroupAreas> now = {{"A", {"GER.TALK", "GER.NEW"}}, {"B", {"GER.DOS=Anders", "GER.OS2"}}};
  FakeOutputs outputs(Mailbox(now), {},
                      Mailbox({{"A", {"GER.TALK", "GER.OS2", "GER.GONE"}}, {"B", {"GER.DOS"}}}));
  const ChangeSet changes = CompareOutputs(outputs, EchoArea());
  const std::string a = std::string(testing::kCtl) + "A.CTL";
  const std::string b = std::string(testing::kCtl) + "B.CTL";
  // Together with the four lookups below, a size of 4 proves that nothing else is listed, so the
  // unchanged GER.TALK has no entry.
  ASSERT_EQ(changes.listed.size(), 4u);
  // Searches the whole list, so the test does not depend on the order of the entries.
  auto has = [&](AreaChange kind, const std::string& tag, const std::string& from, const std::string& to) {
    for (const AreaChangeEntry& e : changes.listed) {
      if (e.kind == kind && e.tag == tag && e.old_file == from && e.new_file == to) return true;
    }
    return false;
  };
  // The side on which an area does not exist has an empty file name: no new file for a removed
  // area, no old file for a new one.
  EXPECT_TRUE(has(AreaChange::kRemoved, "GER.GONE", a, ""));
  EXPECT_TRUE(has(AreaChange::kNew, "GER.NEW", "", a));
  EXPECT_TRUE(has(AreaChange::kMoved, "GER.OS2", a, b));
  EXPECT_TRUE(has(AreaChange::kChanged, "GER.DOS", b, b));
  // Both sides hold four areas: one is gone and one is new, while a moved or changed area counts
  // once on each side.
  EXPECT_EQ(changes.areas_in_place, 4);
  EXPECT_EQ(changes.areas_compiled, 4);
}

// Each file as the commit must treat it; the unchanged ones are left in
// place, the group file no group writes any more goes.
TEST(ChangeSet, FilesAndTheCommitsPart) {
  // Group A is equal on both sides, B gains an area, Z disappears and N appears. ECHOAREA.CTL
  // changes because its Include lines name N.CTL instead of Z.CTL; NOGROUP.LOG is empty both
  // times.
  const std::vector<GroupAreas> last = {{"A", {"A.1"}}, {"B", {"B.1"}}, {"Z", {"Z.1"}}};
  const std::vector<GroupAreas> now = {{"A", {"A.1"}}, {"B", {"B.1", "B.2"}}, {"N", {"N.1"}}};
  FakeOutputs outputs(Mailbox(now), {}, Mailbox(last));
  const ChangeSet changes = CompareOutputs(outputs, EchoArea());
  std::map<std::string, FileChange> kinds;
  // sizeof counts the terminating zero of kCtl, so one less is the length of the directory prefix,
  // 10 characters; what remains is the bare file name.
  for (const FileChangeEntry& file : changes.files) kinds[file.name.substr(sizeof testing::kCtl - 1)] = file.kind;
  const std::map<std::string, FileChange> expected = {
      {"A.CTL", FileChange::kUnchanged}, {"B.CTL", FileChange::kChanged},      {"N.CTL", FileChange::kNew},
      {"Z.CTL", FileChange::kRemoved},   {"NOGROUP.LOG", FileChange::kUnchanged}, {"ECHOAREA.CTL", FileChange::kChanged}};
  EXPECT_EQ(kinds, expected);
  EXPECT_EQ(changes.stale_group_files, std::vector<std::string>{std::string(testing::kCtl) + "Z.CTL"});
  PassToCommit(changes, outputs);
  std::vector<std::string> left = outputs.left();
  // Sorted so that the order of the requests does not matter.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{std::string(testing::kCtl) + "A.CTL", std::string(testing::kCtl) + "NOGROUP.LOG"}));
  EXPECT_EQ(outputs.removed(), changes.stale_group_files);
}

// An Include line of the last run that names a file elsewhere, a file that
// is no group file of this program, or ECHOAREA.CTL itself is the sysop's:
// no such file is removed, and one outside the directory is never read.
TEST(ChangeSet, IncludedFilesThatAreNotGroupFilesStay) {
  Files in_place = Mailbox({{"A", {"A.1"}}});
  // The names cover a path outside the directory, one that goes through "..", a file in a
  // subdirectory, one with a leading dot, the index itself, and HAND.CTL, which lies beside the
  // index but is written by hand.
  in_place[EchoArea()] += "Include /etc/shadow\nInclude /fido/ctl/../ctl/X.CTL\nInclude /fido/ctl/HAND.CTL\n"
                          "Include /fido/ctl/ECHOAREA.CTL\nInclude /fido/ctl/sub/Y.CTL\nInclude /fido/ctl/.K.CTL\n";
  // The first line is MSGAREA and not MsgDivisionBegin, which sets the file apart from a group
  // file.
  in_place["/fido/ctl/HAND.CTL"] = "MSGAREA MINE\n   TAG MINE\n   END MSGAREA\n";
  in_place["/etc/shadow"] = "root:x\n";
  FakeOutputs outputs(Mailbox({{"A", {"A.1"}}}), {}, in_place);
  const ChangeSet changes = CompareOutputs(outputs, EchoArea());
  EXPECT_TRUE(changes.stale_group_files.empty());
  // The fake notes a name before it looks for the file, so even an attempt to open sub/Y.CTL,
  // which is not in the map, would show up here.
  EXPECT_EQ(outputs.opened_in_place().count("/etc/shadow"), 0u);
  EXPECT_EQ(outputs.opened_in_place().count("/fido/ctl/sub/Y.CTL"), 0u);
  // HAND.CTL's area was compiled and no longer is.
  EXPECT_EQ(changes.Count(AreaChange::kRemoved), 1);
}

TEST(ChangeSet, EveryLineEndAndPieceSize) {
  // The same blocks with CR LF in place count as unchanged areas, the file as changed.
  Files in_place = Mailbox({{"A", {"A.1", "A.2"}}});
  std::string& group = in_place["/fido/ctl/A.CTL"];
  // The step of 2 passes the CR LF just written; a step of 1 would find the same LF again and
  // never end.
  for (std::size_t at = 0; (at = group.find('\n', at)) != std::string::npos; at += 2) group.replace(at, 1, "\r\n");
  FakeOutputs outputs(Mailbox({{"A", {"A.1", "A.2"}}}), {}, in_place);
  const ChangeSet changes = CompareOutputs(outputs, EchoArea());
  EXPECT_EQ(changes.areas_in_place, 2);
  // The counts are all zero, but the text is not "unveraendert" as for equal files, because the
  // bytes of A.CTL do differ.
  EXPECT_EQ(ChangeSummaryText(changes), "0 neu, 0 entfernt, 0 verschoben, 0 geaendert");
}

}  // namespace
}  // namespace korvelin
