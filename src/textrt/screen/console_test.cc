// The console's wrap rule and column counting, seen on the redirected byte
// stream, which is exactly what a file or pipe receives.
#include "textrt/screen/console.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "textrt/screen/active_console_device.h"
#include "textrt/screen/console_flush.h"
#include "textrt/screen/redirected_console.h"

namespace korvelin {
namespace {

// Each test talks to the console through the free functions, while the installed device's sink
// collects the bytes in output_. Tests that need several independent runs call Restart between
// them.
class RedirectedConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override { Restart(); }
  // The installed device is a plain pointer into device_, so it is taken away before the fixture's
  // members are destroyed.
  void TearDown() override { SetConsoleDevice(nullptr); }

  // A fresh redirected console in column 1 with nothing written.
  void Restart() {
    output_.clear();
    // Replacing the device puts the column back to 1 and drops bytes the old one still buffered.
    // The defaults apply: CR LF line ends, CP437 columns, no visible form.
    device_.emplace([this](std::string_view bytes) { output_.append(bytes); });
    SetConsoleDevice(&*device_);
  }

  // Everything the console has written, as standard output receives it.
  const std::string& Output() {
    // The device holds back output until its 4096-byte buffer fills, so without the flush a short
    // text would be missing here.
    FlushConsole();
    return output_;
  }

  std::string output_;
  std::optional<RedirectedConsole> device_;
};

const std::string kLabel = "EchoCtlPath+Areagruppe: ";  // 24 characters

// The write functions capture the test's local strings by reference, so a case must not outlive
// the test body.
struct WrapCase {
  const char* name;
  std::function<void()> write;
  std::string expected;
};

TEST_F(RedirectedConsoleTest, WrapRuleBeforeEachItem) {
  // The lengths 56 and 57 rest on this: after 24 characters the column is 25, and 56 more end
  // exactly in column 80.
  ASSERT_EQ(kLabel.size(), 24u);
  const std::string path60(60, 'P');
  const std::string path56(56, 'P');
  const std::string path57(57, 'P');
  const std::string long100(100, 'L');
  const WrapCase cases[] = {
      {"a 60-character value after the label goes to the next line",
       [&] { WriteText(kConsole, Text(kLabel)); WriteLine(kConsole, Text(path60)); },
       kLabel + "\r\n" + path60 + "\r\n"},
      {"56 characters are exactly the columns left",
       [&] { WriteText(kConsole, Text(kLabel)); WriteLine(kConsole, Text(path56)); },
       kLabel + path56 + "\r\n"},
      {"57 characters are one too many",
       [&] { WriteText(kConsole, Text(kLabel)); WriteLine(kConsole, Text(path57)); },
       kLabel + "\r\n" + path57 + "\r\n"},
      {"in column 1 a longer item gets no line end, and none inside it",
       [&] { WriteLine(kConsole, Text(long100)); },
       long100 + "\r\n"},
      {"past column 80 the count goes on: an empty item needs no line end, the next one does",
       [&] { WriteText(kConsole, Text(long100)); WriteText(kConsole, ""); WriteText(kConsole, "x"); },
       long100 + "\r\nx"},
      {"an empty line in mid-line is only the line end",
       [&] { WriteText(kConsole, "abc"); WriteLine(kConsole, ""); WriteText(kConsole, "d"); },
       "abc\r\nd"},
      {"WriteNumberLine is one item: 77 columns written leave 3 for \" 62 \"",
       [&] { WriteText(kConsole, Text(std::string(77, 'x'))); WriteNumberLine(62); },
       std::string(77, 'x') + "\r\n 62 \r\n"},
      {"WriteNumberLine fitting exactly stays on the line",
       [&] { WriteText(kConsole, Text(std::string(76, 'x'))); WriteNumberLine(62); },
       std::string(76, 'x') + " 62 \r\n"},
  };
  for (const WrapCase& c : cases) {
    Restart();
    c.write();
    EXPECT_EQ(Output(), c.expected) << c.name;
  }
}

// Each case writes a first item and reports the column the wrap rule then
// sees, by the largest item that still fits on the line.
struct ColumnCase {
  const char* name;
  std::string first;
  std::string first_as_written;
  // Counted from 1, so five one-column bytes give 6.
  int column_after;
};

TEST_F(RedirectedConsoleTest, ColumnCountingOfTabsLineEndsAndOtherBytes) {
  const ColumnCase cases[] = {
      {"a tab in column 1 goes to 9", "\t", "\t", 9},
      {"a tab in column 8 goes to 9", "1234567\t", "1234567\t", 9},
      {"a tab in column 9 goes to 17", "12345678\t", "12345678\t", 17},
      {"a CR resets the column, written as CR LF", "abcdef\rxyz", "abcdef\r\nxyz", 4},
      {"an LF resets the column, written as CR LF", "abcdef\nxy", "abcdef\r\nxy", 3},
      {"CR LF in the text is two line ends", "ab\r\nc", "ab\r\n\r\nc", 2},
      {"other control bytes pass unchanged and count one each", "\a\x0b\x0c\x1c\x1f", "\a\x0b\x0c\x1c\x1f", 6},
      {"code-page-437 bytes pass unchanged", "\x84\xc9\xcd", "\x84\xc9\xcd", 4},
  };
  for (const ColumnCase& c : cases) {
    // Column 9, for example, leaves 72: an item of 72 must stay on the line and one of 73 must
    // move down. The pair pins the column from both sides, since a count too high breaks the first
    // and a count too low lets the second stay.
    const int left = 80 - c.column_after + 1;
    const std::string fits(left, 'f');
    const std::string too_long(left + 1, 't');

    Restart();
    WriteText(kConsole, Text(c.first));
    WriteLine(kConsole, Text(fits));
    EXPECT_EQ(Output(), c.first_as_written + fits + "\r\n") << c.name;

    // The first probe ended its line and so reset the column, which is why the item is written
    // again on a fresh console.
    Restart();
    WriteText(kConsole, Text(c.first));
    WriteLine(kConsole, Text(too_long));
    EXPECT_EQ(Output(), c.first_as_written + "\r\n" + too_long + "\r\n") << c.name;
  }
}

// A number that is not negative has a blank where the minus sign would stand, and each number is
// followed by a space.
TEST_F(RedirectedConsoleTest, NumberLines) {
  WriteNumberLine(62);
  WriteNumberLine(-5);
  WriteNumberLine(0);
  EXPECT_EQ(Output(), " 62 \r\n-5 \r\n 0 \r\n");
}

// Had the clear reset the column to 1, the 21 characters would fit and no CR LF would come before
// them.
TEST_F(RedirectedConsoleTest, ClearScreenWritesNothingAndKeepsTheCountedColumn) {
  WriteText(kConsole, Text(std::string(60, 'a')));
  ClearScreen();
  WriteText(kConsole, Text(std::string(21, 'b')));  // 20 columns are left at column 61
  ClearScreen();
  EXPECT_EQ(Output(), std::string(60, 'a') + "\r\n" + std::string(21, 'b'));
}

// The lines come to about 20 KB, several times the device's buffer, so the text reaches the sink
// in pieces that must join without gap or repeat.
TEST_F(RedirectedConsoleTest, LongOutputArrivesWholeAndInOrder) {
  std::string expected;
  for (int i = 0; i < 2000; ++i) {
    std::string line = "line " + std::to_string(i);
    WriteLine(kConsole, Text(line));
    expected += line + "\r\n";
  }
  EXPECT_EQ(Output(), expected);
}

}  // namespace
}  // namespace korvelin
