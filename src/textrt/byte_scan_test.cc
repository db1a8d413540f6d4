// The control search over words: every position, bytes of 128 and more
// around it, the highest value itself.
#include "textrt/byte_scan.h"

#include <gtest/gtest.h>

#include <string>

namespace korvelin {
namespace {

TEST(ByteScan, FindsTheFirstByteAtMostTheHighestInEveryPosition) {
  const std::string text = std::string("\x84\xC9\xFF\x80\x1B a~", 8) + std::string(29, 'z');
  for (char control : {'\0', '\n', '\r', '\x1A'}) {
    for (std::size_t at = 0; at < text.size(); ++at) {
      std::string bytes = text;
      bytes[at] = control;
      EXPECT_EQ(FirstByteAtMost(bytes, 0, 0x1A), at) << int{control} << " at " << at;
      EXPECT_EQ(FirstByteAtMost(bytes, at + 1, 0x1A), bytes.size()) << int{control} << " behind " << at;
    }
  }
  EXPECT_EQ(FirstByteAtMost(text, 0, 0x1A), text.size()) << "none";
  EXPECT_EQ(FirstByteAtMost(text, 0, 0x1B), 4u) << "the highest value itself";
  EXPECT_EQ(FirstByteAtMost(text, 0, ' '), 4u);
  EXPECT_EQ(FirstByteAtMost(text, 5, ' '), 5u);
  EXPECT_EQ(FirstByteAtMost("", 0, '\r'), 0u);
}

}  // namespace
}  // namespace korvelin
