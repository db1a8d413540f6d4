// The Linux build's screen text: UTF-8 characters of one or two cells, for
// the wrap rule, the redirected column count, the screen model and the
// terminal; invalid bytes and controls as "?", file bytes untouched.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform_rules.h"
#include "textrt/screen/active_console_device.h"
#include "textrt/screen/console.h"
#include "textrt/screen/console_flush.h"
#include "textrt/screen/redirected_console.h"
#include "textrt/screen/screen_console.h"
#include "textrt/screen/screen_model.h"
#include "textrt/screen/screen_text.h"

namespace korvelin {
namespace {

const std::string kUmlauts = "\xC3\xA4\xC3\xB6\xC3\xBC";  // äöü: 3 characters in 6 bytes
const std::string kWide = "\xE6\x97\xA5";                // 日: one wide character
const std::string kDiaeresis = "\xCC\x88";            // U+0308, combining: u + it is ü
const std::string kAcute = "\xCC\x81";                // U+0301, combining
const std::string kEmojiStyle = "\xEF\xB8\x8F";        // U+FE0F, a variation selector
const std::string kJoiner = "\xE2\x80\x8D";            // U+200D, the zero-width joiner
const std::string kHeart = "\xE2\x9D\xA4";             // ❤, one cell
const std::string kRightToLeftOverride = "\xE2\x80\xAE";  // U+202E, a format character

// The 3 window rows, as UTF-8, of a 6-column screen that bytes were written to.
std::vector<std::string> RowsOfSixColumnWindow(const std::string& bytes) {
  ScreenModel model(6, 4, ScreenText::kUtf8);
  model.Write(bytes);
  std::vector<std::string> rows;
  for (int row = 1; row <= model.window_rows(); ++row) rows.push_back(model.Row(row));
  return rows;
}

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
      {"e" + kAcute, 1},        // a combining mark joins the cell before it
      {"Mu" + kDiaeresis + "nchen", 7},
      {kHeart + kEmojiStyle, 1},
      {kWide + kJoiner + kWide, 4},  // a joiner joins; the wide characters stay two
      {kAcute + "ab", 2},        // a mark first in a text joins the cell before the text
      {kRightToLeftOverride + "ab", 3},  // no joiner: a "?" of its own
      {"\xE2\x80\x8B", 1},      // the zero-width space too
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
    EXPECT_EQ(RowsOfSixColumnWindow(c.bytes), c.rows) << c.name;
  }
}

TEST(ScreenModelUtf8, MarksAndJoinersJoinTheCellOfTheGlyphWrittenLast) {
  const std::string u_umlaut = "u" + kDiaeresis;
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> rows;  // 3 rows of a 6-column window, as UTF-8
  };
  const Case cases[] = {
      {"a decomposed umlaut is one cell", "Mu" + kDiaeresis + "nchen", {"M" + u_umlaut + "nche", "n     ", "      "}},
      {"with nothing written before it a mark is ?", kDiaeresis + "ab", {"?ab   ", "      ", "      "}},
      {"a mark after the last column joins the glyph that wrapped", "abcdeu" + kDiaeresis + "x",
       {"abcde" + u_umlaut, "x     ", "      "}},
      {"a mark after a wide character joins its cell", kWide + kEmojiStyle + "a" + kHeart + kEmojiStyle,
       {kWide + kEmojiStyle + "a" + kHeart + kEmojiStyle + "  ", "      ", "      "}},
      {"a joiner joins unseen, the next character takes cells of its own", kWide + kJoiner + kWide,
       {kWide + kWide + "  ", "      ", "      "}},
      {"with nothing written before it a joiner is ?", kJoiner + "a", {"?a    ", "      ", "      "}},
      {"a cell keeps four marks", "e" + kAcute + kAcute + kAcute + kAcute + kAcute + kAcute + "f",
       {"e" + kAcute + kAcute + kAcute + kAcute + "f    ", "      ", "      "}},
      {"a glyph that scrolled the window keeps its mark", "abcdefghijklmnopqr" + kDiaeresis + "s",
       {"ghijkl", "mnopqr" + kDiaeresis, "s     "}},
      {"a format character is ?", "a" + kRightToLeftOverride + "b", {"a?b   ", "      ", "      "}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RowsOfSixColumnWindow(c.bytes), c.rows) << c.name;
  }
  // After a line end or a clear no cell is before the cursor.
  ScreenModel model(6, 4, ScreenText::kUtf8);
  model.Write("a");
  model.LineEnd();
  model.Write(kDiaeresis);
  EXPECT_EQ(model.Row(1), "a     ");
  EXPECT_EQ(model.Row(2), "?     ");
  model.Clear();
  model.Write(kDiaeresis + "b");
  EXPECT_EQ(model.Row(1), "?b    ");
  // One character with the same marks is one cell value wherever it stands.
  model.Write("u" + kDiaeresis + "u" + kDiaeresis);
  EXPECT_TRUE(ScreenModel::IsCluster(model.RowCells(1)[2]));
  EXPECT_EQ(model.RowCells(1)[2], model.RowCells(1)[3]);
}

TEST(ScreenRendererUtf8, AMarkReachesTheTerminalRightBehindItsCharacter) {
  ScreenModel model(8, 3, ScreenText::kUtf8);
  model.Write("Mu");
  ScreenRenderer utf8_terminal(/*utf8=*/true);
  ScreenRenderer plain_terminal(/*utf8=*/false);
  static_cast<void>(utf8_terminal.Render(model));
  static_cast<void>(plain_terminal.Render(model));
  // Only the mark came: the cell is drawn again, character and mark together.
  model.Write(kDiaeresis + "n");
  EXPECT_EQ(utf8_terminal.Render(model), "\x1b[1;2Hu" + kDiaeresis + "n\x1b[1;4H");
  EXPECT_EQ(plain_terminal.Render(model), "\x1b[1;2H?n\x1b[1;4H") << "no cluster reaches a terminal without UTF-8";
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

// 56 umlauts are the 56 columns left after a 24-column label, whether each
// is two bytes (precomposed) or a u and a mark (decomposed); the file bytes
// stay as they are.
TEST_F(Utf8ConsoleTest, TheWrapRuleCountsCharactersAndTheFileBytesStay) {
  for (const std::string& umlaut : {std::string("\xC3\xBC"), "u" + kDiaeresis}) {
    std::string output;
    RedirectedConsole device([&](std::string_view bytes) { output.append(bytes); }, "\n", ScreenText::kUtf8);
    SetConsoleDevice(&device);
    const std::string label(24, 'L');
    std::string fits;
    for (int i = 0; i < 56; ++i) fits += umlaut;
    WriteText(kConsole, Text(label));
    WriteLine(kConsole, Text(fits));
    WriteText(kConsole, Text(label));
    WriteLine(kConsole, Text(fits + umlaut));
    FlushConsole();
    EXPECT_EQ(output, label + fits + "\n" + label + "\n" + fits + umlaut + "\n") << umlaut;
  }
}

}  // namespace
}  // namespace korvelin
