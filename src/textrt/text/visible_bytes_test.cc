/*
 * Pins how control bytes and bytes that are no UTF-8 become visible escapes. One table runs its
 * inputs through VisibleBytes and ShownAsWritten under both sets of kept controls, the second test
 * checks where Quoted cuts a long value, and the third checks that RedirectedConsole escapes only
 * when told to. The tests share no state.
 */
#include "textrt/text/visible_bytes.h"

#include <gtest/gtest.h>

#include <string>

#include "textrt/findings/diagnostics.h"
#include "textrt/screen/redirected_console.h"

namespace korvelin {
namespace {

TEST(VisibleBytesTest, EachByteThatCouldDriveATerminalHasOneEscapedForm) {
  struct Case {
    const char* what;
    // A std::string, so that the NUL row can carry its length of 3; a plain literal would end at
    // the NUL.
    std::string bytes;
    std::string diagnostic;  // kept: the tab
    std::string screen;      // kept: the tab and the line ends
  } cases[] = {
      {"printable ASCII", "GER.TALK 100%", "GER.TALK 100%", "GER.TALK 100%"},
      {"an ESC sequence", "\x1b[2Jok", "\\x1b[2Jok", "\\x1b[2Jok"},
      {"an OSC title set", "\x1b]0;pwned\x07", "\\x1b]0;pwned\\x07", "\\x1b]0;pwned\\x07"},
      {"8-bit CSI as a raw byte", "\x9b" "2J", "\\x9b2J", "\\x9b2J"},
      {"C1 CSI encoded in UTF-8", "\xc2\x9b" "2J", "\\u009b2J", "\\u009b2J"},
      {"the first and last C1", "\xc2\x80\xc2\x9f", "\\u0080\\u009f", "\\u0080\\u009f"},
      {"NO-BREAK SPACE, the first character past C1", "a\xc2\xa0" "b", "a\xc2\xa0" "b", "a\xc2\xa0" "b"},
      {"DEL", "a\x7f" "b", "a\\x7fb", "a\\x7fb"},
      {"NUL", std::string("a\0b", 3), "a\\x00b", "a\\x00b"},
      {"a tab", "a\tb", "a\tb", "a\tb"},
      {"line ends", "a\rb\nc", "a\\x0db\\x0ac", "a\rb\nc"},
      {"a byte of Latin-1", "M\xfcnchen", "M\\xfcnchen", "M\\xfcnchen"},
      {"a sequence cut short", "ab\xe2\x82", "ab\\xe2\\x82", "ab\\xe2\\x82"},
      {"an overlong form", "\xc0\xaf", "\\xc0\\xaf", "\\xc0\\xaf"},
      {"a surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80", "\\xed\\xa0\\x80"},
      {"an umlaut and a wide character", "M\xc3\xbcnchen \xe6\x9d\xb1", "M\xc3\xbcnchen \xe6\x9d\xb1",
       "M\xc3\xbcnchen \xe6\x9d\xb1"},
      {"a DOS path keeps its backslashes", "C:\\FIDO\\CTL\\", "C:\\FIDO\\CTL\\", "C:\\FIDO\\CTL\\"},
      // The last backslash has nothing after it that could read as an escape.
      {"a backslash before x, u or a backslash is doubled", "\\x1b \\u009b \\\\", "\\\\x1b \\\\u009b \\\\\\",
       "\\\\x1b \\\\u009b \\\\\\"},
      {"a backslash before an escaped byte is doubled", "\\\x1b", "\\\\\\x1b", "\\\\\\x1b"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VisibleBytes(c.bytes, KeptControls::kTab), c.diagnostic) << c.what;
    EXPECT_EQ(VisibleBytes(c.bytes, KeptControls::kTabAndLineEnds), c.screen) << c.what;
    // ShownAsWritten must be true exactly where escaping changes nothing, so its answer is derived
    // from the table: for "a\rb\nc" it is false with kTab and true with kTabAndLineEnds.
    EXPECT_EQ(ShownAsWritten(c.bytes, KeptControls::kTab), c.diagnostic == c.bytes) << c.what;
    EXPECT_EQ(ShownAsWritten(c.bytes, KeptControls::kTabAndLineEnds), c.screen == c.bytes) << c.what;
  }
}

TEST(VisibleBytesTest, AQuotedValueIsCutAtTheBoundOnACharactersEnd) {
  const std::string at_bound(kQuotedBytes, 'w');
  // A value of exactly kQuotedBytes stays whole. One byte more is cut, and the note gives the full
  // size, not the size kept.
  EXPECT_EQ(Quoted(at_bound), "\"" + at_bound + "\"");
  EXPECT_EQ(Quoted(at_bound + "w"), "\"" + at_bound + "\" (gekuerzt, " + std::to_string(kQuotedBytes + 1) + " Bytes)");
  // An umlaut across the bound goes whole or not at all.
  const std::string before_umlaut(kQuotedBytes - 1, 'w');
  // The umlaut's two bytes sit at offsets kQuotedBytes - 1 and kQuotedBytes, so the cut has to
  // step back one byte.
  const std::string cut = before_umlaut + "\xc3\xbc" + "rest";
  EXPECT_EQ(Quoted(cut), "\"" + before_umlaut + "\" (gekuerzt, " + std::to_string(cut.size()) + " Bytes)");
  // Bytes that are no UTF-8 are cut at the bound itself.
  const std::string latin1 = std::string(kQuotedBytes + 10, '\xfc');
  EXPECT_EQ(Quoted(latin1), "\"" + latin1.substr(0, kQuotedBytes) + "\" (gekuerzt, " +
                                std::to_string(latin1.size()) + " Bytes)");
}

TEST(VisibleBytesTest, ARedirectedScreenEscapesOnlyWhereItsRuleSaysSo) {
  for (const bool visible : {false, true}) {
    std::string out;
    // The console writes into out by reference, so out is declared first and outlives it.
    RedirectedConsole console([&](std::string_view bytes) { out.append(bytes); }, "\n", ScreenText::kUtf8, visible);
    console.WriteItem("\x1b]0;t\x07");
    console.WriteItem("|");
    console.Flush();
    EXPECT_EQ(out, visible ? "\\x1b]0;t\\x07|" : "\x1b]0;t\x07|");
    // The column is that of what was written.
    EXPECT_EQ(console.Column(), static_cast<int>(out.size()) + 1);
  }
}

}  // namespace
}  // namespace korvelin
