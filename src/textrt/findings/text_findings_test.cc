#include "textrt/findings/text_findings.h"

#include <gtest/gtest.h>

#include <string>

#include "textrt/findings/diagnostics.h"
#include "textrt/text/utf8_sequences.h"

namespace korvelin {
namespace {

// Where the valid UTF-8 of a line ends: at the first byte of code page 437
// or Latin-1, a sequence cut short, an overlong form, a surrogate, or a code
// point past U+10FFFF.
TEST(TextFindings, ValidUtf8EndsAtTheFirstByteThatIsNone) {
  struct Case {
    std::string bytes;
    std::size_t valid;
  } cases[] = {
      {"plain ASCII", 11},
      {"M\xC3\xBCnchen", 8},          // ü as UTF-8
      {"M\x81nchen", 1},              // ü in code page 437
      {"M\xFCnchen", 1},              // ü in Latin-1
      {"\xE2\x82\xAC", 3},            // €
      {"x\xE2\x82", 1},               // € cut short
      {"\xC0\xAF", 0},                // an overlong "/"
      {"\xED\xA0\x80", 0},            // a surrogate
      {"\xF0\x9F\x98\x80!", 5},       // an emoji
      {"\xF4\x90\x80\x80", 0},        // past U+10FFFF
      {"\xE0\x80\x80", 0},            // overlong three bytes
  };
  for (const Case& c : cases) EXPECT_EQ(ValidUtf8Prefix(c.bytes), c.valid) << c.bytes;
}

// A byte-order mark counts on line 1 only; the column of a bad byte is its
// byte's place on the line as read, the mark and each byte of a character
// before it counted.
TEST(TextFindings, AByteOrderMarkOnTheFirstLineAndBadBytesAreWarnings) {
  const std::string mark = "f:1: Warnung: Byte-Order-Mark (EF BB BF) am Dateianfang: die drei Bytes gehoeren zur "
                           "ersten Zeile\n";
  struct Case {
    int line;
    std::string bytes;
    std::string findings;
  } cases[] = {
      {1, "\xEF\xBB\xBFSQUISHCFG x", mark},
      {2, "\xEF\xBB\xBFSQUISHCFG x", ""},  // past line 1 it is the character U+FEFF
      {1, "\xEF\xBB\xBF" "M\xFCnchen", mark + "f:1: Warnung: kein gueltiges UTF-8 ab Spalte 5: die Bytes werden "
                                         "unveraendert uebernommen\n"},
      {2, "\xEF\xBB\xBF" "M\xFCnchen", "f:2: Warnung: kein gueltiges UTF-8 ab Spalte 5: die Bytes werden "
                                         "unveraendert uebernommen\n"},
      {4, "\xC3\xBC\xFC", "f:4: Warnung: kein gueltiges UTF-8 ab Spalte 3: die Bytes werden unveraendert uebernommen\n"},
      {3, "ordinary", ""},
  };
  for (const Case& c : cases) {
    StringDiagnosticsStream stream;
    FindingSink sink("korvelix", stream);
    ReportTextFindings(sink, "f", c.line, c.bytes);
    EXPECT_EQ(stream.text, c.findings) << c.line << " " << c.bytes;
  }
}

}  // namespace
}  // namespace korvelin
