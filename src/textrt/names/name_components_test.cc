/*
 * Checks against small tables how a name is cut into components and when it begins with a drive.
 */
#include "textrt/names/name_components.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvelin {
namespace {

TEST(NameComponents, EitherSeparatorCutsAndEmptyPartsAndDotsAreLeftOut) {
  struct Case {
    std::string path;
    std::vector<std::string> components;
  } cases[] = {
      {"", {}},
      {"\\", {}},
      {"BBS\\CTL/A.CTL", {"BBS", "CTL", "A.CTL"}},
      {"//a\\\\.\\b/", {"a", "b"}},
      {"./..//x", {"..", "x"}},  // ".." is a component: the caller decides what it means
      {".hidden/..a", {".hidden", "..a"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> seen;
    // The parts are collected in the order visited, so the comparison covers their order as well
    // as their number and text.
    ForEachNameComponent(c.path, [&seen](std::string_view component) { seen.emplace_back(component); });
    EXPECT_EQ(seen, c.components) << c.path;
  }
}

TEST(NameComponents, ADriveIsALetterAndAColonInFront) {
  // A digit or a byte above 0x7F before the colon makes no drive, and names under two characters
  // are too short for one.
  struct Case {
    std::string_view name;
    bool drive;
  } cases[] = {{"C:", true}, {"z:\\x", true}, {"1:", false}, {"\xC4:", false}, {":C", false}, {"C", false}, {"", false}};
  for (const Case& c : cases) EXPECT_EQ(BeginsWithDrive(c.name), c.drive) << c.name;
}

}  // namespace
}  // namespace korvelin
