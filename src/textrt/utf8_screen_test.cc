// The Linux build's screen text: UTF-8 characters of one or two cells, for
// the wrap rule, the redirected column count, the screen model and the
// terminal; invalid bytes and controls as "?", file bytes untouched.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform_rules.h"
#include "textrt/console.h"
#include "textrt/console_device.h"
#include "textrt/console_flush.h"
#include "textrt/redirected_console.h"
#include "textrt/screen_console.h"
#include "textrt/screen_model.h"
#include "textrt/screen_text.h"

namespace korvelin {
namespace {

const std::string kUmlauts = "\xC3\xA4\xC3\xB6\xC3\xBC";  // äöü: 3 characters in 6 bytes
const std::string kWide = "\xE6\x97\xA5";                // 日: one wide character

TEST(ScreenText, CellsOfUtf8Characters) {
  struct Case {
    std::string bytes;
    int columns;
  };
  const Case cases[] = {
      {"abc", 3},
      {kUmlauts, 3},
      {kWide + kWide, 4},
      {"\xC3", 1},              // a lone lead byte
      {"\xFF\xFE", 2},          // bytes that are never UTF-8
      {"\x1b[2J", 4},           // ESC is one "?"
      {"\xC2\x9B", 1},          // the C1 control CSI
      {"e\xCC\x81", 2},         // a combining mark takes a cell of its own
  };
  for (const Case& c : cases) EXPECT_EQ(ScreenColumns(ScreenText::kUtf8, c.bytes), c.columns) << c.bytes;
  EXPECT_EQ(ScreenColumns(ScreenText::kCp437, kUmlauts), 6) << "CP437 counts bytes";
}

TEST(ScreenModelUtf8, CharactersWrapByCellsAndControlsShowAsQuestionMarks) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> rows;  // 3 rows of a 6-column window, as UTF-8
  };
  const Case cases[] = {
      {"umlauts take a cell each", kUmlauts + "xyz" + kUmlauts,
       {kUmlauts + "xyz", kUmlauts + "   ", "      "}},
      {"a wide character takes two cells", kWide + kWide + kWide + "a",
       {kWide + kWide + kWide, "a     ", "      "}},
      {"a wide character that does not fit starts the next row", "abcde" + kWide,
       {"abcde ", kWide + "    ", "      "}},
      {"ESC, C1 and invalid bytes are ?", "\x1b[1m\xC2\x84\xFFz",
       {"?[1m??", "z     ", "      "}},
      {"no byte acts as a control", "a\rb\nc\td\x0c",
       {"a?b?c?", "d?    ", "      "}},
  };
  for (const Case& c : cases) {
    ScreenModel model(6, 4, ScreenText::kUtf8);
    model.Write(c.bytes);
    std::vector<std::string> rows;
    for (int row = 1; row <= model.window_rows(); ++row) rows.push_back(model.Row(row));
    EXPECT_EQ(rows, c.rows) << c.name;
  }
}

TEST(ScreenRendererUtf8, TheTerminalGetsTheCharactersThemselvesOrQuestionMarks) {
  ScreenModel model(8, 3, ScreenText::kUtf8);
  model.Write("\xC3\xA4" + kWide + "\x1b" "x");
  ScreenRenderer utf8_terminal(/*utf8=*/true);
  std::string out = utf8_terminal.Render(model);
  EXPECT_NE(out.find("\xC3\xA4" + kWide + "?x"), std::string::npos);
  EXPECT_EQ(out.find('\x1b' + std::string("x")), std::string::npos) << "the ESC of the text never reaches the terminal";
  ScreenRenderer plain_terminal(/*utf8=*/false);
  std::string plain = plain_terminal.Render(model);
  EXPECT_NE(plain.find("?? ?x"), std::string::npos) << "beyond ASCII: ?, a wide character's second cell blank";
}

TEST(ScreenConsoleUtf8, A07ByteShowsAsAQuestionMarkAndRingsNoBell) {
  std::string drawn;
  ScreenConsole console(8, 3, /*utf8=*/true, [&](std::string_view bytes) { drawn.append(bytes); },
                        ScreenText::kUtf8);
  console.Write("a\ab");
  console.Flush();
  EXPECT_NE(drawn.find("a?b"), std::string::npos);
  EXPECT_EQ(drawn.find('\a'), std::string::npos) << "the bell rang";
}

class Utf8ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override { SetActiveRules(LinuxRules()); }
  void TearDown() override {
    SetConsoleDevice(nullptr);
    SetActiveRules(DosRules());
  }
};

TEST_F(Utf8ConsoleTest, TheWrapRuleCountsCharactersAndTheFileBytesStay) {
  std::string output;
  RedirectedConsole device([&](std::string_view bytes) { output.append(bytes); }, "\n", ScreenText::kUtf8);
  SetConsoleDevice(&device);
  const std::string label(24, 'L');
  // 56 umlauts are 112 bytes but exactly the 56 columns left after the label.
  std::string fits;
  for (int i = 0; i < 56; ++i) fits += "\xC3\xBC";
  WriteText(kConsole, Text(label));
  WriteLine(kConsole, Text(fits));
  WriteText(kConsole, Text(label));
  WriteLine(kConsole, Text(fits + "\xC3\xBC"));
  FlushConsole();
  EXPECT_EQ(output, label + fits + "\n" + label + "\n" + fits + "\xC3\xBC\n");
}

}  // namespace
}  // namespace korvelin
