// The terminal screen: the model of the text window with its cursor and
// control bytes, and its rendering, replayed on a small terminal emulator that
// knows only what the renderer may use (absolute positioning, erase line).
#include "textrt/screen/screen_model.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "textrt/screen/cp437.h"
#include "textrt/screen/screen_console.h"

namespace korvelin {
namespace {

// Drives the screen model, its renderer and the console with short byte strings and compares the
// resulting cells, cursor positions and output bytes with expected ones. Model tests read the rows
// back directly, with trailing blanks cut. Renderer tests feed the output to an emulated terminal,
// whose cells must then equal the model's. Both the renderer and that terminal keep state from one
// output to the next, so outputs have to be fed in the order they were made. Console tests capture
// what reaches the sink, to check when drawing happens as well as what is drawn.
std::string Trimmed(std::string_view row) {
  std::size_t end = row.find_last_not_of(' ');
  // A row of blanks has no last non-blank character and becomes the empty string, which is how the
  // case tables write a blank row.
  return std::string(end == std::string_view::npos ? std::string_view() : row.substr(0, end + 1));
}

// Rows count from 1, and the screen's bottom row is not among them: a model of height 4 gives 3
// strings.
std::vector<std::string> WindowRows(const ScreenModel& model) {
  std::vector<std::string> rows;
  for (int row = 1; row <= model.window_rows(); ++row) rows.push_back(Trimmed(model.Row(row)));
  return rows;
}

struct ModelCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> rows;  // the 3 window rows, trailing blanks cut
  // The cursor expected after the last byte, counted from 1. After a full row it is already at
  // column 1 of the next one.
  int row;
  int column;
};

// A screen of 10 columns and 4 rows: a text window of 3 rows.
TEST(ScreenModel, WritesWrapsScrollsAndControlBytes) {
  // Some literals are split, as in "a\x1c" "b", because a hex escape takes in all hex digits that
  // follow it. For the tab at column 9 of 10, the next stop is (9 - 1) / 8 * 8 + 9 = 17, past the
  // last column, so the cursor goes to the next row.
  const ModelCase cases[] = {
      {"glyphs at the cursor", "abc", {"abc", "", ""}, 1, 4},
      {"the last column moves the cursor to the next row", "0123456789", {"0123456789", "", ""}, 2, 1},
      {"a longer item goes on in the next row", "0123456789ab", {"0123456789", "ab", ""}, 2, 3},
      {"CR starts a new line", "ab\rc", {"ab", "c", ""}, 2, 2},
      {"LF starts a new line", "ab\nc", {"ab", "c", ""}, 2, 2},
      {"CR LF is two line ends", "a\r\nb", {"a", "", "b"}, 3, 2},
      {"a line end in the last row scrolls the window", "1\n2\n3\n4", {"2", "3", "4"}, 3, 2},
      {"the scrolled-in row is blank", "1\n2\n3\n", {"2", "3", ""}, 3, 1},
      {"wrapping in the last row scrolls too", "1\n2\n0123456789x", {"2", "0123456789", "x"}, 3, 2},
      {"a tab goes to the next stop", "\tx", {"        x", "", ""}, 1, 10},
      {"a tab from column 9 is past the last column: next row", "abcdefgh\tx", {"abcdefgh", "x", ""}, 2, 2},
      {"0B homes without clearing", "abc\ndef\x0bZ", {"Zbc", "def", ""}, 1, 2},
      {"0C clears the window and homes", "abc\ndef\x0cZ", {"Z", "", ""}, 1, 2},
      {"1C moves right over a cell", "a\x1c" "b", {"a b", "", ""}, 1, 4},
      {"1D moves left", "abc\x1d\x1dX", {"aXc", "", ""}, 1, 3},
      {"1E moves up", "a\nb\x1e" "c", {"ac", "b", ""}, 1, 3},
      {"1F moves down", "a\x1f" "b", {"a", " b", ""}, 2, 3},
      {"left and up stop at the window's edge", "\x1d\x1eX", {"X", "", ""}, 1, 2},
      {"down stops at the window's last row", "\x1f\x1f\x1f\x1fX", {"", "", "X"}, 3, 2},
      {"right stops at the last column", "012345678\x1c\x1cX", {"012345678X", "", ""}, 2, 1},
      {"a beep changes no cell", "a\ab", {"ab", "", ""}, 1, 3},
      {"other low bytes are glyphs", "\x01\x1b\x7f\x84", {"\x01\x1b\x7f\x84", "", ""}, 1, 5},
  };
  for (const ModelCase& c : cases) {
    // A fresh model per case, so that neither cells nor cursor carry over.
    ScreenModel model(10, 4);
    model.Write(c.bytes);
    EXPECT_EQ(WindowRows(model), c.rows) << c.name;
    EXPECT_EQ(model.row(), c.row) << c.name;
    EXPECT_EQ(model.column(), c.column) << c.name;
  }
}

TEST(ScreenModel, LineEndClearAndBeeps) {
  ScreenModel model(10, 4);
  model.Write("ab");
  model.LineEnd();
  model.Write("cd\a\a");
  EXPECT_EQ(WindowRows(model), (std::vector<std::string>{"ab", "cd", ""}));
  EXPECT_EQ(model.beeps(), 2);
  // The cursor stands at row 2, column 3 here, so the checks below also prove that clearing homes
  // it.
  model.Clear();
  EXPECT_EQ(WindowRows(model), (std::vector<std::string>{"", "", ""}));
  EXPECT_EQ(model.row(), 1);
  EXPECT_EQ(model.column(), 1);
}

// A terminal that understands only the renderer's vocabulary and fails on
// anything else: ESC [ row ; column H, ESC [ 2 K, BEL, and glyphs that never
// go past the last column (which would need the terminal's autowrap); an
// eight-bit one also fails on the C1 controls 80 to 9F.
class FakeTerminal {
 public:
  FakeTerminal(int width, int height, bool utf8)
      : width_(width), utf8_(utf8), cells_(height, std::vector<std::string>(width, " ")) {
    cells_.back().assign(width, " ");
    // The bottom row gets text the renderer must leave alone. Six cells are filled, so the width
    // must be at least 6.
    for (int i = 0; i < 6; ++i) cells_.back()[i] = std::string(1, "PROMPT"[i]);
  }

  // Cells and cursor persist between calls. A failed ASSERT returns from this function at once,
  // leaving the rest of the output unread while the calling test goes on.
  void Feed(std::string_view out) {
    std::size_t i = 0;
    while (i < out.size()) {
      unsigned char byte = static_cast<unsigned char>(out[i]);
      if (byte == 0x1b) {
        ASSERT_LT(i + 1, out.size());
        ASSERT_EQ(out[i + 1], '[');
        // The final letter ends the sequence, and the parameters lie between it and the bracket:
        // in ESC [ 1 ; 4 H the letter is at i + 5, which leaves the 3 characters "1;4".
        std::size_t end = out.find_first_of("HK", i + 2);
        ASSERT_NE(end, std::string_view::npos);
        std::string params(out.substr(i + 2, end - i - 2));
        if (out[end] == 'K') {
          ASSERT_EQ(params, "2");
          // Erasing blanks the whole row and leaves the cursor where it is.
          cells_[row_ - 1].assign(width_, " ");
        } else {
          std::size_t semicolon = params.find(';');
          ASSERT_NE(semicolon, std::string::npos);
          row_ = std::stoi(params.substr(0, semicolon));
          column_ = std::stoi(params.substr(semicolon + 1));
          ASSERT_GE(row_, 1);
          // The bottom row is a valid place for the cursor, since Finish moves there below a full
          // window; writing a glyph there fails further down.
          ASSERT_LE(row_, static_cast<int>(cells_.size()));
          ASSERT_GE(column_, 1);
          ASSERT_LE(column_, width_);
        }
        i = end + 1;
        continue;
      }
      if (byte == 0x07) {
        ++beeps_;
        ++i;
        continue;
      }
      ASSERT_GE(byte, 0x20) << "control byte " << int{byte} << " sent to the terminal";
      ASSERT_TRUE(utf8_ || byte < 0x80 || byte > 0x9F) << "C1 control " << int{byte} << " sent to an 8-bit terminal";
      // The lead byte tells how many bytes form the character, and all of them go into one cell:
      // U+2554 is E2 95 94, so the length is 3. Every character counts as one column wide.
      std::size_t length = 1;
      if (utf8_ && byte >= 0xF0) length = 4;
      else if (utf8_ && byte >= 0xE0) length = 3;
      else if (utf8_ && byte >= 0xC0) length = 2;
      ASSERT_LE(column_, width_) << "a glyph past the last column relies on autowrap";
      ASSERT_NE(row_, static_cast<int>(cells_.size())) << "the bottom row was written";
      cells_[row_ - 1][column_ - 1] = std::string(out.substr(i, length));
      // After a glyph in the last column this is width_ + 1. That is accepted as long as a
      // positioning sequence comes before the next glyph.
      ++column_;
      i += length;
    }
  }

  std::string Row(int row) const {
    std::string text;
    for (const std::string& cell : cells_[row - 1]) text += cell;
    return text;
  }
  int row() const { return row_; }
  int column() const { return column_; }
  int beeps() const { return beeps_; }

 private:
  int width_;
  bool utf8_;
  std::vector<std::vector<std::string>> cells_;
  int row_ = 1;
  int column_ = 1;
  int beeps_ = 0;
};

// Turns the model's CP437 bytes into the UTF-8 text a terminal row holds, so it suits comparison
// with a UTF-8 terminal.
std::string Glyphs(std::string_view cells) {
  std::string text;
  for (char c : cells) text += Cp437Utf8(static_cast<unsigned char>(c));
  return text;
}

// Compares full rows, blanks included, so a stale character left anywhere in the window shows up.
// Terminal and model must have the same size.
void ExpectTerminalShowsModel(const FakeTerminal& terminal, const ScreenModel& model, const std::string& when) {
  for (int row = 1; row <= model.window_rows(); ++row) {
    EXPECT_EQ(terminal.Row(row), Glyphs(model.Row(row))) << when << ", row " << row;
  }
  EXPECT_EQ(Trimmed(terminal.Row(model.height())), "PROMPT") << when << ": the bottom row stays";
}

TEST(ScreenRenderer, TerminalFollowsTheModelScreenAfterScreen) {
  // A screen without a leading 0C goes on from the one before. The fifth leaves 7 to 11 in the
  // five window rows; the sixth homes, writes "over", moves down two and left two, and so puts
  // "xy" at row 3, column 3, behind the 9.
  const std::vector<std::string> screens = {
      "\x0c",
      "KORVELIN\r\n\xc9\xcd\xcd\xbb \x84\x94\x81\xe1\r\n",
      "\x0c" "another screen\r\nshorter",
      "01234567890123456789wrapped at the last column",
      "\x0c" "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11 scrolled",
      "\x0b" "over\x1f\x1f" "\x1d\x1dxy\x01\x7f",
      "\x0c",
  };
  ScreenModel model(20, 6);
  // One renderer serves all the screens, so after the first one it sends differences from what it
  // believes is shown; a wrong belief would surface in a later comparison.
  ScreenRenderer renderer(/*utf8=*/true);
  FakeTerminal terminal(20, 6, /*utf8=*/true);
  for (std::size_t i = 0; i < screens.size(); ++i) {
    model.Write(screens[i]);
    terminal.Feed(renderer.Render(model));
    std::string when = "after screen " + std::to_string(i);
    ExpectTerminalShowsModel(terminal, model, when);
    EXPECT_EQ(terminal.row(), model.row()) << when;
    EXPECT_EQ(terminal.column(), model.column()) << when;
  }
}

TEST(ScreenRenderer, FirstRenderErasesTheWindowAndLaterOnesSendOnlyChanges) {
  ScreenModel model(20, 6);
  ScreenRenderer renderer(/*utf8=*/true);
  FakeTerminal terminal(20, 6, /*utf8=*/true);
  // Fills the five window rows with old text. The blank model has no changed cells to send, so the
  // erase sequences alone must remove it.
  for (int row = 1; row <= 5; ++row) terminal.Feed("\x1b[" + std::to_string(row) + ";1Hold shell text");
  terminal.Feed(renderer.Render(model));
  ExpectTerminalShowsModel(terminal, model, "first render of a blank window");

  model.Write("abc");
  terminal.Feed(renderer.Render(model));
  EXPECT_EQ(renderer.Render(model), "\x1b[1;4H") << "nothing changed: only the cursor";
  model.Write("\x0b" "aXc");
  // Row 1 goes from "abc" to "aXc": the first and last differing cells are both column 2, so one
  // glyph is sent, and then the cursor returns to column 4.
  EXPECT_EQ(renderer.Render(model), "\x1b[1;2HX\x1b[1;4H") << "one changed cell";
}

TEST(ScreenRenderer, WithoutUtf8TheBytesGoRawAndControlsAreNeverSent) {
  ScreenModel model(10, 3);
  // Ten bytes fill the row exactly. The 00 is added by count, because a string built from a plain
  // literal would end at it.
  model.Write(std::string("\xa0\xc9" "A\x01\x1b\x7f", 6) + std::string(1, '\0') + "z\x84\x9b");
  ScreenRenderer renderer(/*utf8=*/false);
  FakeTerminal terminal(10, 3, /*utf8=*/false);
  terminal.Feed(renderer.Render(model));
  // A0 and C9 pass unchanged, 00 becomes a blank, and 01, 1B, 7F, 84 and 9B become question marks.
  EXPECT_EQ(terminal.Row(1), "\xa0\xc9" "A??? z??");
}

TEST(Cp437, GlyphsOfTheIbmPcScreen) {
  // FF is the no-break space U+00A0, distinct from the blank of 20; the count of 255 below depends
  // on that.
  const std::pair<unsigned char, const char*> cases[] = {
      {0x00, " "},       {0x01, "\u263A"}, {0x07, "\u2022"}, {0x0A, "\u25D9"}, {0x1B, "\u2190"},
      {0x1F, "\u25BC"},  {0x20, " "},      {0x41, "A"},      {0x7E, "~"},      {0x7F, "\u2302"},
      {0x81, "\u00FC"},  {0x84, "\u00E4"}, {0x8E, "\u00C4"}, {0x94, "\u00F6"}, {0x99, "\u00D6"},
      {0x9A, "\u00DC"},  {0xE1, "\u00DF"}, {0xB3, "\u2502"}, {0xC4, "\u2500"}, {0xC9, "\u2554"},
      {0xCD, "\u2550"},  {0xBB, "\u2557"}, {0xDB, "\u2588"}, {0xFE, "\u25A0"}, {0xFF, "\u00A0"},
  };
  for (const auto& [byte, utf8] : cases) EXPECT_EQ(Cp437Utf8(byte), utf8) << "byte " << int{byte};

  // Every byte but 00 (a blank like 20) has a glyph of its own.
  std::set<std::string_view> distinct;
  // The set holds views, so the glyph texts must outlive the call that returns them.
  for (int byte = 1; byte < 256; ++byte) distinct.insert(Cp437Utf8(static_cast<unsigned char>(byte)));
  EXPECT_EQ(distinct.size(), 255u);
}

struct FinishCase {
  const char* name;
  std::string bytes;
  // The screen row where the cursor must end, always at column 1; it may be the bottom row.
  int prompt_row;
};

// The expected row is the larger of two: the cursor's row, or the one after it when the column is
// past 1, and the row after the last non-blank one. For "a\nb\x0b" these are 1 and 3, so the
// result is 3.
TEST(ScreenRenderer, FinishLeavesTheCursorBelowTheLastWrittenLine) {
  // A screen of 10 columns and 4 rows: window rows 1 to 3, bottom row 4.
  const FinishCase cases[] = {
      {"nothing written", "", 1},
      {"a line and its line end", "abc\r", 2},
      {"a line without line end", "abc", 2},
      {"the cursor homed above written lines", "a\nb\x0b", 3},
      {"a full window ending mid-line: the bottom row", "1\n2\n3", 4},
      {"a scrolled window ending with a line end", "1\n2\n3\n4\n", 3},
  };
  for (const FinishCase& c : cases) {
    ScreenModel model(10, 4);
    model.Write(c.bytes);
    ScreenRenderer renderer(/*utf8=*/true);
    FakeTerminal terminal(10, 4, /*utf8=*/true);
    // Finish renders first, so no earlier Render call is needed.
    terminal.Feed(renderer.Finish(model));
    EXPECT_EQ(terminal.row(), c.prompt_row) << c.name;
    EXPECT_EQ(terminal.column(), 1) << c.name;
  }
}

TEST(ScreenConsole, EachScreenReachesTheTerminalInOneWriteAtTheNextClear) {
  std::vector<std::string> writes;
  // One element per call of the sink, so the size counts the writes. The bytes are copied because
  // the argument is just a view.
  ScreenConsole console(20, 6, /*utf8=*/true, [&](std::string_view bytes) { writes.emplace_back(bytes); });
  // Clearing a screen that has nothing on it must not cause a write, or the emptiness check below
  // would fail.
  console.Clear();
  console.Write("first screen");
  console.LineEnd();
  console.Write("line two");
  EXPECT_TRUE(writes.empty()) << "nothing is drawn while the screen is composed";

  console.Clear();
  ASSERT_EQ(writes.size(), 1u);
  FakeTerminal terminal(20, 6, /*utf8=*/true);
  terminal.Feed(writes[0]);
  EXPECT_EQ(Trimmed(terminal.Row(1)), "first screen");
  EXPECT_EQ(Trimmed(terminal.Row(2)), "line two");

  console.Write("ring\a");
  // One write from the clear before, one that draws "ring", and one that holds the bell alone.
  ASSERT_EQ(writes.size(), 3u) << "the screen is drawn before the beep";
  terminal.Feed(writes[1]);
  EXPECT_EQ(Trimmed(terminal.Row(1)), "ring");
  // The second row still showed "line two", so this draw has to blank it.
  EXPECT_EQ(Trimmed(terminal.Row(2)), "");
  EXPECT_EQ(writes[2], "\a");

  console.Write("!");
  console.Flush();
  ASSERT_EQ(writes.size(), 4u);
  terminal.Feed(writes[3]);
  EXPECT_EQ(Trimmed(terminal.Row(1)), "ring!");
  // The text itself ends at row 1, column 6; the flush leaves the cursor at the start of the line
  // below.
  EXPECT_EQ(terminal.row(), 2);
  EXPECT_EQ(terminal.column(), 1);
}

TEST(ScreenConsole, TextWrittenWithoutClearingIsDrawnWhileItRuns) {
  std::string drawn;
  ScreenConsole console(20, 6, /*utf8=*/true, [&](std::string_view bytes) { drawn.append(bytes); });
  // The loop stops at the first output. Its limit of 50 lines, ten times the five-row window,
  // makes a console that never draws fail instead of hang.
  for (int i = 0; i < 50 && drawn.empty(); ++i) {
    console.Write("0123456789");
    console.LineEnd();
  }
  EXPECT_FALSE(drawn.empty()) << "a screenful of scrolling text is drawn without a flush";
}

}  // namespace
}  // namespace korvelin
