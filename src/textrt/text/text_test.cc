// The string operations at their edges, where they differ from the usual ones.
#include "textrt/text/text.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/files_test_env.h"
#include "textrt/text/run_error.h"
#include "textrt/text/string_space.h"

namespace korvelin {
namespace {

using ::korvelin::testing::RunErrorCode;

// One row of the edge table. The operation is held as a function so that it runs inside the loop's
// check, and expected is a std::string so that it can hold NUL bytes.
struct TextCase {
  const char* what;
  std::function<Text()> operation;
  std::string expected;
};

TEST(TextOperations, EdgeResults) {
  const TextCase cases[] = {
      {"UCase leaves cp437 letters", [] { return UCase("ger\x84t"); }, "GER\x84T"},
      {"UCase only a-z", [] { return UCase("a-z_09{`"); }, "A-Z_09{`"},
      {"LTrim stops at tab", [] { return LTrim("\tx"); }, "\tx"},
      {"RTrim stops at tab", [] { return RTrim("x \t"); }, "x \t"},
      {"RTrim spaces", [] { return RTrim("x  "); }, "x"},
      {"LTrim all spaces", [] { return LTrim("   "); }, ""},
      {"LTrim keeps NUL", [] { return LTrim(Text(std::string(" \0x", 3))); }, std::string("\0x", 2)},
      {"Mid past end", [] { return Mid("ABC", 4, 1); }, ""},
      {"Mid long count", [] { return Mid("ABC", 2, 100); }, "BC"},
      {"Mid empty", [] { return Mid("", 1, 0); }, ""},
      {"Mid zero count", [] { return Mid("ABC", 2, 0); }, ""},
      {"Left too many", [] { return Left("ABC", 5); }, "ABC"},
      {"Left zero", [] { return Left("ABC", 0); }, ""},
      {"Left some", [] { return Left("ABC", 2); }, "AB"},
      {"Right zero", [] { return Right("ABC", 0); }, ""},
      {"Right some", [] { return Right("ABC", 2); }, "BC"},
      {"Right too many", [] { return Right("ABC", 9); }, "ABC"},
      {"NumberText 0", [] { return NumberText(0); }, " 0"},
      {"NumberText 5", [] { return NumberText(5); }, " 5"},
      {"NumberText 123", [] { return NumberText(123); }, " 123"},
      {"NumberText -1", [] { return NumberText(-1); }, "-1"},
      {"NumberText -32768", [] { return NumberText(-32768); }, "-32768"},
      {"NumberText past 16 bits", [] { return NumberText(32768); }, " 32768"},
      {"Chr quote", [] { return Chr(34); }, "\""},
      {"Chr 0", [] { return Chr(0); }, std::string(1, '\0')},
      {"Concat", [] { return Concat("ab", "cd"); }, "abcd"},
      {"ReplaceAt dots",
       [] {
         // Position 2 is the first dot and 4 the second; the first call leaves the length alone,
         // so the second position still holds.
         Text t("A.B.C");
         ReplaceAt(t, 2, 1, "_");
         ReplaceAt(t, 4, 1, "_");
         return t;
       },
       "A_B_C"},
      {"ReplaceAt keeps length",
       [] {
         // n allows 5 bytes and r has 3, but only one byte of the target lies at or after position
         // 2.
         Text t("AB");
         ReplaceAt(t, 2, 5, "XYZ");
         return t;
       },
       "AX"},
      {"ReplaceAt short source",
       [] {
         // n is 3 but r has one byte, so only the A is overwritten and nothing is padded.
         Text t("ABCD");
         ReplaceAt(t, 1, 3, "X");
         return t;
       },
       "XBCD"},
  };
  for (const TextCase& c : cases) EXPECT_EQ(c.operation().bytes(), c.expected) << c.what;
}

// Every byte value in every position of a word and of the tail behind it:
// only a-z change.
TEST(TextOperations, UCaseChangesOnlyAToZWhereverTheyStand) {
  for (int value = 0; value < 256; ++value) {
    const char byte = static_cast<char>(value);
    const char upper = value >= 'a' && value <= 'z' ? static_cast<char>(value - 0x20) : byte;
    // Eleven bytes are one eight-byte word and a tail of three: offsets 0 to 7 fall in the word, 8
    // to 10 in the tail.
    for (std::size_t at = 0; at < 11; ++at) {
      // The filler 0xE1 is 'a' (0x61) with the high bit set, so a word-wide change that ignored
      // that bit would alter the neighbours and fail here.
      std::string bytes(11, '\xE1');
      bytes[at] = byte;
      std::string expected(11, '\xE1');
      expected[at] = upper;
      // ASSERT stops at the first mismatch, where EXPECT could report up to 2816 of them.
      ASSERT_EQ(UCase(Text(bytes)).bytes(), expected) << value << " at " << at;
    }
  }
  // Mixed text of 28 bytes, three words and a tail of four, with the neighbours of the letter
  // range: the backquote just before a and the brace just after z.
  EXPECT_EQ(UCase("the quick brown fox, 42 {`~}").bytes(), "THE QUICK BROWN FOX, 42 {`~}");
}

TEST(TextOperations, ReplaceEachByte) {
  // text and expected are std::string to carry NUL bytes, while from and to are C strings, as the
  // function takes them.
  struct Case {
    const char* what;
    std::string text;
    const char* from;
    const char* to;
    std::string expected;
  };
  const Case cases[] = {
      {"every dot", ".A.B.", ".", "_", "_A_B_"},
      {"tabs, a NUL kept", std::string("\tA\t\0", 4), "\t", " ", std::string(" A \0", 4)},
      {"only the first byte of to", ".A.B.", ".", "_-", "_A_B_"},
      {"an empty to changes nothing", ".A.B.", ".", "", ".A.B."},
      {"a from of two bytes matches nothing", ".A.B.", "A.", "_", ".A.B."},
      {"an empty from matches nothing", ".A.B.", "", "_", ".A.B."},
  };
  for (const Case& c : cases) {
    Text s(c.text);
    ReplaceEachByte(s, c.from, c.to);
    EXPECT_EQ(s.bytes(), c.expected) << c.what;
  }
}

TEST(TextOperations, InStrAndEqual) {
  // Both operands are empty: the rule for an empty text wins over the one for an empty pattern.
  EXPECT_EQ(InStr("", ""), 0);
  EXPECT_EQ(InStr("abc", ""), 1);
  EXPECT_EQ(InStr("ECHOAREA X", "ECHOAREA"), 1);
  EXPECT_EQ(InStr("; ECHOAREA X", "ECHOAREA"), 3);
  EXPECT_EQ(InStr("abc", "C"), 0);
  EXPECT_EQ(InStr("ab", "abc"), 0);
  // Of the two matches, at 2 and 4, the first counts.
  EXPECT_EQ(InStr("aXbX", "X"), 2);
  EXPECT_FALSE(Equal("TAG", "tag"));
  // Trailing spaces count; the shorter text is not padded for the comparison.
  EXPECT_FALSE(Equal("TAG", "TAG "));
  EXPECT_TRUE(Equal("", ""));
  // The count constructor is needed here, since a literal would end at its first NUL.
  EXPECT_EQ(Len(Text(std::string(3, '\0'))), 3);
}

TEST(TextOperations, OutOfRangeArgumentsRaiseFiveAndChangeNothing) {
  // Shared by the ReplaceAt rows that capture it, so the check after the loop shows that none of
  // them wrote a byte before raising.
  Text target("AB");
  const std::pair<const char*, std::function<void()>> failing[] = {
      {"Mid start 0", [] { Mid("ABC", 0, 1); }},
      {"Mid negative count", [] { Mid("ABC", 1, -1); }},
      {"Mid empty start 0", [] { Mid("", 0, 0); }},
      {"Left negative", [] { Left("ABC", -1); }},
      {"Right negative", [] { Right("ABC", -1); }},
      {"Left of empty minus one", [] { Text s; Left(s, Len(s) - 1); }},
      {"Chr 256", [] { Chr(256); }},
      {"Chr -1", [] { Chr(-1); }},
      {"ReplaceAt behind end", [&target] { ReplaceAt(target, 3, 1, "X"); }},
      {"ReplaceAt start 0", [&target] { ReplaceAt(target, 0, 1, "X"); }},
      {"ReplaceAt negative count", [&target] { ReplaceAt(target, 1, -1, "X"); }},
      {"ReplaceAt empty target", [] { Text empty; ReplaceAt(empty, 1, 1, "X"); }},
      {"Concat past 32767", [] { Concat(Text(std::string(20000, 'a')), Text(std::string(20000, 'b'))); }},
      {"Text past 32767", [] { Text(std::string(32768, 'a')); }},
  };
  for (const auto& [what, operation] : failing) EXPECT_EQ(RunErrorCode(operation), kIllegalFunctionCall) << what;
  EXPECT_EQ(target.bytes(), "AB");
  // The limit itself is allowed: 32766 + 1 gives exactly 32767 bytes.
  EXPECT_EQ(Concat(Text(std::string(32766, 'a')), "b").length(), 32767);
}

// Leaves room for 100 bytes beyond what is charged when the test starts, so that a few short texts
// exhaust the space.
class SmallStringSpace : public ::testing::Test {
 protected:
  // The limit is relative to the present use, because texts alive outside the test are charged to
  // the same space.
  void SetUp() override {
    saved_size_ = StringSpaceSize();
    SetStringSpaceSize(StringSpaceUsed() + 100);
  }
  // The size is global to the program, so without this the tests that follow would run in the
  // small space.
  void TearDown() override { SetStringSpaceSize(saved_size_); }

 private:
  std::size_t saved_size_ = 0;
};

TEST_F(SmallStringSpace, ExhaustionRaisesFourteenAndSpaceComesBack) {
  std::size_t before = StringSpaceUsed();
  {
    Text a(std::string(60, 'a'));
    // A copy needs another 60 bytes where 40 are left.
    EXPECT_EQ(RunErrorCode([&] { Text b(a); }), kOutOfStringSpace);
    Text kept("x");
    // The joined text needs 61 bytes while a and kept already hold 61 of the 100, so Concat raises
    // before the assignment starts.
    EXPECT_EQ(RunErrorCode([&] { kept = Concat(a, "y"); }), kOutOfStringSpace);
    // Copy assignment charges just the growth, 60 - 1 = 59, which still exceeds the 39 bytes left.
    EXPECT_EQ(RunErrorCode([&] { kept = a; }), kOutOfStringSpace);
    EXPECT_EQ(kept.bytes(), "x");  // the variable a failed operation would set keeps its value
    EXPECT_EQ(StringSpaceUsed() - before, 61u);
    // Fits only because a move charges nothing; a second charge of 60 would raise.
    Text moved(std::move(a));
    EXPECT_EQ(moved.length(), 60);
  }
  EXPECT_EQ(StringSpaceUsed(), before);
  // 90 of the 100 bytes fit only if everything the block charged has come back.
  Text again(std::string(90, 'c'));
  EXPECT_EQ(again.length(), 90);
}

// The space charged is always the bytes of the texts alive: an assignment
// charges or gives back the difference, a move hands its bytes over.
TEST_F(SmallStringSpace, AssignmentsAndMovesChargeEachLivingByteOnce) {
  std::size_t before = StringSpaceUsed();
  Text a("abcdefghij");
  Text b("xyz");
  // a shrinks from 10 bytes to 3 and gives 7 back: 13 - 7 = 6.
  a = b;
  EXPECT_EQ(StringSpaceUsed() - before, 6u);
  // The temporary brings its own charge of 16, and the move gives back the 3 bytes b held: 3 + 16
  // = 19.
  b = Text("0123456789ABCDEF");
  EXPECT_EQ(StringSpaceUsed() - before, 19u);
  // The 3 bytes of a go back and b is left empty, so just the 16 moved bytes stay charged.
  a = std::move(b);
  EXPECT_EQ(StringSpaceUsed() - before, 16u);
  Text c(std::move(a));
  EXPECT_EQ(StringSpaceUsed() - before, 16u);
  // Self-assignment returns early, with the bytes and the charge untouched.
  c = c;
  EXPECT_EQ(StringSpaceUsed() - before, 16u);
  EXPECT_EQ(c.bytes(), "0123456789ABCDEF");
}

}  // namespace
}  // namespace korvelin
