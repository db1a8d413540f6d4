// FillIn: the values of a translated text go where its pattern puts them.
#include "textrt/translation.h"

#include <gtest/gtest.h>

#include <string>

namespace korvelin {
namespace {

// Values are numbered from 1 in the order given, and one value may be used more than once or out
// of order.
TEST(FillIn, PutsEachValueWhereItsNumberStands) {
  struct Case {
    const char* pattern;
    std::initializer_list<std::string_view> values;
    const char* filled;
  };
  // A number without a value leaves its braces as they stand: with one value, {0}, {2} and {10}
  // all stay, and {10} is not taken for {1}.
  const Case cases[] = {
      {"Schreiben fehlgeschlagen ({1})", {"Datentraeger voll"}, "Schreiben fehlgeschlagen (Datentraeger voll)"},
      {"{2} before {1}", {"one", "two"}, "two before one"},
      {"{1}{1}", {"x"}, "xx"},
      {"no value for {2}", {"one"}, "no value for {2}"},
      {"{0} and {10} and {a}", {"one"}, "{0} and {10} and {a}"},
      {"a value holding {1} is not filled again", {"{1}"}, "a value holding {1} is not filled again"},
      {"at the end {1", {"one"}, "at the end {1"},
      {"", {"one"}, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FillIn(c.pattern, c.values), c.filled) << c.pattern;
  }
}

}  // namespace
}  // namespace korvelin
