// The searches over words: every position, every byte value or bytes of 128
// and more around it, the edge values themselves.
#include "textrt/text/byte_scan.h"

#include <gtest/gtest.h>

#include <string>

namespace korvelin {
namespace {

TEST(ByteScan, FindsTheFirstByteAtMostTheHighestInEveryPosition) {
  // On a little-endian host a control at 3 makes the word's subtraction borrow into the 0x1B at 4,
  // one above the highest value searched for, and marks it too; 3 must still win.
  const std::string text = std::string("\x84\xC9\xFF\x80\x1B a~", 8) + std::string(29, 'z');
  for (char control : {'\0', '\n', '\r', '\x1A'}) {
    for (std::size_t at = 0; at < text.size(); ++at) {
      std::string bytes = text;
      bytes[at] = control;
      EXPECT_EQ(FirstByteAtMost(bytes, 0, 0x1A), at) << int{control} << " at " << at;
      // The search starts past the control; for the last position, 36, it starts at size() and has
      // no byte to read.
      EXPECT_EQ(FirstByteAtMost(bytes, at + 1, 0x1A), bytes.size()) << int{control} << " behind " << at;
    }
  }
  EXPECT_EQ(FirstByteAtMost(text, 0, 0x1A), text.size()) << "none";
  EXPECT_EQ(FirstByteAtMost(text, 0, 0x1B), 4u) << "the highest value itself";
  EXPECT_EQ(FirstByteAtMost(text, 0, ' '), 4u);
  EXPECT_EQ(FirstByteAtMost(text, 5, ' '), 5u);
  EXPECT_EQ(FirstByteAtMost("", 0, '\r'), 0u);
}

TEST(ByteScan, FindsTheFirstByteThatIsNotPrintableAsciiInEveryPosition) {
  // 17 bytes are two words and a tail of one. On a little-endian host a 0xFF at 5 carries into the
  // '~' at 6, 0x7E + 1 + 1 = 0x80, so both are marked and 5 must be the answer.
  const std::string text = "Print ~ able{}|19";
  for (int value = 0; value < 256; ++value) {
    const bool printable = value >= 0x20 && value < 0x7F;
    for (std::size_t at = 0; at < text.size(); ++at) {
      std::string bytes = text;
      bytes[at] = static_cast<char>(value);
      ASSERT_EQ(PastPrintableAscii(bytes, 0), printable ? bytes.size() : at) << value << " at " << at;
    }
  }
  EXPECT_EQ(PastPrintableAscii(text, 3), text.size());
  EXPECT_EQ(PastPrintableAscii("", 0), 0u);
}

}  // namespace
}  // namespace korvelin
