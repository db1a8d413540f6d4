#include "host/ascii_case.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace korvelin {
namespace {

// Every byte against the two alphabets written out: no other byte, whatever
// the code page makes of it, has a case.
TEST(AsciiCase, OnlyTheTwentySixLettersChangeTheirCase) {
  constexpr std::string_view kLower = "abcdefghijklmnopqrstuvwxyz";
  constexpr std::string_view kUpper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  for (int value = 0; value < 256; ++value) {
    const char c = static_cast<char>(value);
    const std::size_t lower_at = kLower.find(c);
    const std::size_t upper_at = kUpper.find(c);
    EXPECT_EQ(AsciiUpper(c), lower_at != std::string_view::npos ? kUpper[lower_at] : c) << value;
    EXPECT_EQ(AsciiLower(c), upper_at != std::string_view::npos ? kLower[upper_at] : c) << value;
    EXPECT_EQ(IsAsciiLower(c), lower_at != std::string_view::npos) << value;
    EXPECT_EQ(IsAsciiLetter(c), lower_at != std::string_view::npos || upper_at != std::string_view::npos) << value;
  }
}

// The eight-byte steps and the tail alike: each length up to three words,
// at each offset, every byte around the letters' edges.
TEST(AsciiCase, UpperCasingAStringChangesEachByteAsAlone) {
  const std::string edges = std::string("`aAzZ{@[") + "\x80\xE1\xFA\xC1\xDA\xFF" + '\0' + "m";
  for (std::size_t length = 0; length <= 24; ++length) {
    for (std::size_t offset = 0; offset < edges.size(); ++offset) {
      std::string bytes;
      for (std::size_t i = 0; i < length; ++i) bytes += edges[(offset + i * 5) % edges.size()];
      std::string expected;
      for (const char c : bytes) expected += AsciiUpper(c);
      EXPECT_EQ(AsciiUpperCased(bytes), expected) << length << " from " << offset;
    }
  }
  std::string key = "ab/cd";
  UpperCaseAscii(key, 3);
  EXPECT_EQ(key, "ab/CD");
  EXPECT_EQ(AsciiLowerCased("LANG=de_DE.UTF-8"), "lang=de_de.utf-8");
}

TEST(AsciiCase, KeywordsAndLowerCaseLetters) {
  struct Case {
    std::string_view s, keyword;
    bool begins;
  } cases[] = {
      {"EchoArea x", "ECHOAREA", true}, {"ECHOAREA", "ECHOAREA", true}, {"echoare", "ECHOAREA", false},
      {"ECHOAREB", "ECHOAREA", false},  {"\xC5" "CHO", "ECHO", false},   {"", "", true},
  };
  for (const Case& c : cases) EXPECT_EQ(BeginsWithAsciiKeyword(c.s, c.keyword), c.begins) << c.s;
  EXPECT_TRUE(HasAsciiLower("ABc"));
  EXPECT_FALSE(HasAsciiLower("AB\xE4" "1"));
}

}  // namespace
}  // namespace korvelin
