// A listing is kept only while it is small and its memory is had; past that
// the directory is looked up on the disk, by the same matching rules.
#include "host/directory_cache.h"

#include <gtest/gtest.h>

#include <string>

#include "host/host_memory.h"
#include "support/temp_dir.h"

namespace korvelin {
namespace {

using ::korvelin::testing::MakeEmptyFiles;
using ::korvelin::testing::TempDir;

// The entry each component finds in dir, as a fresh scan would find it.
void ExpectTheMatchingRules(DirectoryCache& cache, const TempDir& dir, const std::string& how) {
  struct Lookup {
    HostNameComponent component;
    const char* found;  // nullptr: none
  };
  const Lookup lookups[] = {
      {{"CASE", "CASE"}, "CASE"},                      // equal byte for byte
      {{"VARIANT", "VARIANT"}, "Variant"},             // the first in byte order of the case variants
      {{"SOLE", "SOLE"}, "sole"},                      // the one entry equal ignoring case
      {{"ABCDEFGH.IJ", "ABCDEFGHIJ"}, "abcdefghij"},   // the long form before the 8.3 form
      {{"SHORTNAM.E", "SHORTNAME"}, "SHORTNAM.E"},     // no long form: the 8.3 form
      {{"MISSING", "MISSING"}, nullptr},
  };
  for (const Lookup& lookup : lookups) {
    DirectoryLookup found = cache.Find(dir.path(), lookup.component);
    EXPECT_EQ(found.error, 0) << how << ", " << lookup.component.given;
    EXPECT_EQ(found.entry.value_or("(none)"), lookup.found != nullptr ? lookup.found : "(none)")
        << how << ", " << lookup.component.given;
  }
}

void WriteNamedEntries(const TempDir& dir) {
  for (const char* name : {"CASE", "case", "variant", "Variant", "vARIANT", "sole", "abcdefghij", "ABCDEFGH.IJ",
                           "SHORTNAM.E"}) {
    dir.WriteFile(name, "");
  }
}

TEST(DirectoryCache, ASmallDirectoryIsListedALargeOneLookedUpOnTheDisk) {
  TempDir small;
  WriteNamedEntries(small);
  ASSERT_TRUE(MakeEmptyFiles(small.path(), "f", DirectoryCache::kMaxListedEntries - 9));
  TempDir large;
  WriteNamedEntries(large);
  ASSERT_TRUE(MakeEmptyFiles(large.path(), "f", DirectoryCache::kMaxListedEntries - 8));

  DirectoryCache cache;
  ExpectTheMatchingRules(cache, small, "at the bound");
  EXPECT_TRUE(cache.Holds(small.path()));
  const std::size_t in_use = HostMemoryInUse();
  ExpectTheMatchingRules(cache, large, "one past the bound");
  EXPECT_FALSE(cache.Holds(large.path()));
  // Of the large directory its path is kept and an index of a hash an
  // entry (its storage grown by doubling), no names.
  EXPECT_LE(HostMemoryInUse(), in_use + 2 * large.path().size() + 8 + 2 * 4 * (DirectoryCache::kMaxListedEntries + 1));
  // Made by another process under the spelling looked up: still found, on the disk.
  large.WriteFile("LATER", "");
  EXPECT_EQ(cache.Find(large.path(), {"LATER", "LATER"}).entry.value_or("(none)"), "LATER");
}

// The index of a large directory answers a name with no case variant in it
// without reading the directory again: that is what keeps unrelated entries
// from costing a read a lookup. So a case variant another process makes
// meanwhile is not seen; one the program adds is.
TEST(DirectoryCache, ALargeDirectoryIsReadOnceAndItsIndexKeepsTheProgramsOwnEntries) {
  TempDir large;
  ASSERT_TRUE(MakeEmptyFiles(large.path(), "f", 2 * DirectoryCache::kMaxListedEntries));
  DirectoryCache cache;
  EXPECT_FALSE(cache.Find(large.path(), {"A.CTL", "A.CTL"}).entry.has_value());
  large.WriteFile("a.ctl", "");
  EXPECT_FALSE(cache.Find(large.path(), {"A.CTL", "A.CTL"}).entry.has_value()) << "not read again";
  // The program's own entries, more of them than are kept apart before a merge.
  for (int i = 0; i < 300; ++i) {
    const std::string name = "Own" + std::to_string(i);
    large.WriteFile(name, "");
    cache.Added(large.path(), name);
  }
  for (int i = 0; i < 300; ++i) {
    const std::string name = "Own" + std::to_string(i);
    EXPECT_EQ(cache.Find(large.path(), {"OWN" + std::to_string(i), "OWN" + std::to_string(i)}).entry.value_or("(none)"),
              name);
  }
  // The entries read at first keep their case variants.
  EXPECT_EQ(cache.Find(large.path(), {"F17", "F17"}).entry.value_or("(none)"), "f17");
}

TEST(DirectoryCache, ListingsAreDroppedOnceMoreAreHeldThanTheBound) {
  TempDir parent;
  DirectoryCache cache;
  const std::size_t in_use = HostMemoryInUse();
  for (std::size_t i = 0; i < DirectoryCache::kHeldListings + 5; ++i) {
    parent.WriteFile("d" + std::to_string(i) + "/ENTRY", "");
    ASSERT_TRUE(cache.Find(parent.Sub("d" + std::to_string(i)), {"ENTRY", "ENTRY"}).entry.has_value());
  }
  EXPECT_FALSE(cache.Holds(parent.Sub("d0"))) << "the least recently used";
  EXPECT_TRUE(cache.Holds(parent.Sub("d" + std::to_string(DirectoryCache::kHeldListings + 4))));
  EXPECT_GT(HostMemoryInUse(), in_use);
}

// Under a memory limit that leaves nothing for a listing, every lookup is
// answered on the disk and nothing throws.
TEST(DirectoryCache, AListingTheMemoryLimitRefusesIsLookedUpOnTheDisk) {
  TempDir dir;
  WriteNamedEntries(dir);
  DirectoryCache cache;
  SetHostMemoryLimit(HostMemoryInUse() + 1);
  ExpectTheMatchingRules(cache, dir, "under the limit");
  EXPECT_FALSE(cache.Holds(dir.path()));
  cache.Added(dir.path(), "NEW");
  SetHostMemoryLimit(0);
  ExpectTheMatchingRules(cache, dir, "without the limit");
  EXPECT_TRUE(cache.Holds(dir.path()));
}

}  // namespace
}  // namespace korvelin
