// Names for the cases of parameterised tests, so that a test's name says
// which build and which case it runs: gtest would number the cases, and
// CMake's test discovery would add each parameter as gtest prints it, for a
// pointer its address.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <type_traits>

namespace korvelin::testing {

// text as a test name: its letters and digits, a "_" for each blank or "-",
// every other byte left out ("OS/2" gives "OS2", "merge mode" "merge_mode").
std::string TestNameOf(std::string_view text);

// The name generator of INSTANTIATE_TEST_SUITE_P for cases that carry a
// `name`: a record, or a pointer to one such as a build's PlatformRules.
struct NamedCase {
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    if constexpr (std::is_pointer_v<Case>) {
      return TestNameOf(info.param->name);
    } else {
      return TestNameOf(info.param.name);
    }
  }
};

}  // namespace korvelin::testing
