// FillIn: the values of a translated text go where its pattern puts them.
// TranslatedCount without a catalogue: the German forms, singular for 1 only.
#include "textrt/text/translation.h"

#include <gtest/gtest.h>

#include <string>

namespace korvelin {
namespace {

// FillIn scans the pattern once and never the values it inserts, so a value of {1} comes out as it
// is. {10} is no placeholder, because the closing brace must follow a single digit.
TEST(FillIn, PutsEachValueWhereItsNumberStands) {
  struct Case {
    const char* pattern;
    std::initializer_list<std::string_view> values;
    const char* filled;
  };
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

// Relies on StartTranslation not having found a catalogue in this process.
TEST(TranslatedCount, WithoutACatalogueTakesTheGermanSingularForOneOnly) {
  // Named arrays, because EXPECT_EQ compares const char pointers by address here: the test checks
  // which argument came back.
  const char one[] = "{1} Warnung";
  const char many[] = "{1} Warnungen";
  // 11 and 21 end in 1 but still take the plural.
  for (unsigned long count : {0UL, 2UL, 11UL, 21UL}) {
    EXPECT_EQ(TranslatedCount(one, many, count), many) << count;
  }
  EXPECT_EQ(TranslatedCount(one, many, 1), one);
  EXPECT_EQ(FillIn(TranslatedCount(one, many, 0), {"0"}), "0 Warnungen");
}

}  // namespace
}  // namespace korvelin
