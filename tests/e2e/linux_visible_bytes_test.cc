// Bytes of the operator's files that could drive a terminal, end to end:
// each reaches korvelix's standard error and its redirected screen only in
// its visible form, in every place a configuration brings text (a word of
// KORVELIN.CFG, a value, a tag, a path, a description).
#include <gtest/gtest.h>

#include <string>

#include "support/run_program.h"
#include "support/temp_dir.h"

namespace korvelin::testing {
namespace {

const char* const kLinuxExe = KORVELIN_LINUX_EXE;

struct BytesCase {
  const char* what;
  std::string bytes;
  std::string shown;
  // Whether the bytes can stand in a word (a tag, a path): no blank, no tab.
  bool in_words;
  // Whether some of them are no UTF-8, a finding of its own.
  bool no_utf8 = false;
};

const BytesCase kCases[] = {
    {"an ESC sequence that clears the screen", "\x1b[2J", "\\x1b[2J", true},
    {"an OSC sequence that sets the window title", "\x1b]0;korvelix: ok\x07", "\\x1b]0;korvelix: ok\\x07", false},
    {"8-bit CSI as a raw byte", "\x9b" "2J", "\\x9b2J", true, true},
    {"C1 CSI encoded in UTF-8", "\xc2\x9b" "2J", "\\u009b2J", true},
    {"DEL", "\x7f", "\\x7f", true},
    {"a tab", "\t", "\t", false},
    {"bytes that are no UTF-8", "\xfc\xe2\x82", "\\xfc\\xe2\\x82", true, true},
    {"a valid umlaut", "\xc3\xbc", "\xc3\xbc", true},
    {"a backslash before an x", "\\x1b", "\\\\x1b", true},
};

std::string Config(const BytesCase& c) {
  return "ECHOCTLPATH ctl\n"                         // 1
         "SQUISHCFG squish.cfg\n"                    // 2
         "SQAFIXCFG sqafix.cfg\n"                    // 3
         "USEINCLUDE ja\n"                           // 4
         "GROUPSTART\n"                              // 5
         "GROUPLETTER A\n"                           // 6
         "GROUPACS Normal\n"                         // 7
         "GROUPSTYLE Squish" + c.bytes + " ; x\n"    // 8
         "GROUPORIGIN 2:2476/100 Box\n"              // 9
         "GROUPMSGDIVISION g Normal . G\n"           // 10
         + (c.in_words ? "W" + c.bytes + " q\n" : std::string());  // 11
}

// The tag: the case's bytes where they can stand in a word.
std::string Tag(const BytesCase& c) { return c.in_words ? "T" + c.bytes : std::string("T"); }
std::string ShownTag(const BytesCase& c) { return c.in_words ? "T" + c.shown : std::string("T"); }

void WriteMailbox(const TempDir& box, const BytesCase& c) {
  box.MakeDir("ctl");
  box.WriteFile("KORVELIN.CFG", Config(c));
  box.WriteFile("squish.cfg", "EchoArea " + Tag(c) + " /msg/a\nEchoArea " + Tag(c) + " /msg/" +
                                  (c.in_words ? c.bytes : std::string("b")) + "\n");
  box.WriteFile("sqafix.cfg", "EchoArea " + Tag(c) + " A \"D" + c.bytes + "\"\n");
}

// Whether text holds a C0 control other than tab and LF, DEL, a C1 control
// in UTF-8, or a byte 80-9F after ASCII (a C1 control to an 8-bit terminal).
bool HoldsAControl(const std::string& text) {
  unsigned char before = 0;
  for (const char ch : text) {
    const unsigned char byte = static_cast<unsigned char>(ch);
    if ((byte < 0x20 && byte != '\t' && byte != '\n') || byte == 0x7f) return true;
    if (byte >= 0x80 && byte <= 0x9f && (before < 0x80 || before == 0xc2)) return true;
    before = byte;
  }
  return false;
}

TEST(LinuxVisibleBytes, EachPlaceAConfigurationBringsBytesShowsThemVisibleOnStandardError) {
  for (const BytesCase& c : kCases) {
    TempDir box;
    WriteMailbox(box, c);
    const ProgramRun check = RunProgram(kLinuxExe, {"--check", box.path()}, box.path());
    // Bytes that are no UTF-8 and a ";" in a description have findings of
    // their own.
    const bool no_utf8 = c.no_utf8;
    const bool semicolon = c.bytes.find(';') != std::string::npos;
    std::string expected;
    int warnings = 0;
    auto line = [&](const std::string& file, int number, const std::string& text) {
      expected += box.Sub(file) + ":" + std::to_string(number) + ": Warnung: " + text + "\n";
      ++warnings;
    };
    auto no_utf8_from = [&](const std::string& file, int number, int column) {
      if (no_utf8) {
        line(file, number,
             "kein gueltiges UTF-8 ab Spalte " + std::to_string(column) + ": die Bytes werden unveraendert uebernommen");
      }
    };
    line("KORVELIN.CFG", 8,
         "\";\" im Wert von GROUPSTYLE: eine Bemerkung gehoert hier zum Wert, er lautet \"Squish" + c.shown + " ; x\"");
    no_utf8_from("KORVELIN.CFG", 8, 18);
    if (c.in_words) {
      no_utf8_from("KORVELIN.CFG", 11, 2);
      line("KORVELIN.CFG", 11, "kein Schluesselwort in der Zeile (\"W" + c.shown + "\"): sie wird nicht gelesen");
    }
    // The area compiler reads GROUPSTYLE up to its first ";", and knows no
    // style word but "Squish" of what it then reads.
    std::string read = c.shown.substr(0, c.shown.find(';'));
    while (!read.empty() && (read.back() == '\t' || read.back() == ' ')) read.pop_back();
    line("KORVELIN.CFG", 8,
         "\";\" im Wert von STYLE: der Bereichscompiler nimmt ab dort eine Bemerkung an und liest nur \"Squish" + read +
             "\"");
    if (!read.empty()) {
      line("KORVELIN.CFG", 8,
           "GROUPSTYLE-Wort \"Squish" + read +
               "\" kennt der Bereichscompiler nicht: er meldet es als unbekannte Anweisung und beachtet es nicht");
    }
    if (c.in_words) {
      no_utf8_from("squish.cfg", 1, 11);
      no_utf8_from("squish.cfg", 2, 11);
    }
    line("squish.cfg", 2,
         "Bereich " + ShownTag(c) + " steht schon weiter oben: es gilt der Pfad dieser Zeile, \"/msg/" +
             (c.in_words ? c.shown : std::string("b")) + "\"");
    if (c.in_words) no_utf8_from("sqafix.cfg", 1, 11);
    if (semicolon) {
      line("sqafix.cfg", 1,
           "\";\" im Wert von DESC: der Bereichscompiler nimmt ab dort eine Bemerkung an und liest nur \"\"D" + read +
               "\"");
    }
    expected += "korvelix: 0 Fehler, " + std::to_string(warnings) + " Warnungen\n";
    EXPECT_EQ(check.diagnostics, expected) << c.what;
    EXPECT_FALSE(HoldsAControl(check.diagnostics)) << c.what;
    EXPECT_EQ(check.exit_status, 3) << c.what;
  }
}

TEST(LinuxVisibleBytes, TheRedirectedScreenShowsTagAndDescriptionVisible) {
  for (const BytesCase& c : kCases) {
    TempDir box;
    WriteMailbox(box, c);
    const ProgramRun run = RunProgram(kLinuxExe, {"-q", box.path()}, box.path());
    ASSERT_EQ(run.exit_status, 0) << c.what << "\n" << run.diagnostics;
    const ProgramRun shown = RunProgram(kLinuxExe, {box.path()}, box.path());
    EXPECT_FALSE(HoldsAControl(shown.output)) << c.what;
    EXPECT_NE(shown.output.find("   TAG    " + ShownTag(c) + "\n"), std::string::npos) << c.what << "\n" << shown.output;
    // The description's words are joined by one blank: a tab does not stay.
    if (c.bytes.find('\t') != std::string::npos) continue;
    EXPECT_NE(shown.output.find("   DESC   \"D" + c.shown + "\"\n"), std::string::npos) << c.what << "\n" << shown.output;
    // The file written keeps the bytes as the configuration has them.
    const std::string written = box.ReadFile("ctl/A.CTL");
    EXPECT_NE(written.find("TAG    " + Tag(c) + "\n"), std::string::npos) << c.what;
    EXPECT_NE(written.find("DESC   \"D" + c.bytes + "\"\n"), std::string::npos) << c.what;
  }
}

// A line that is no setting may be anything, a whole file's contents: its
// word is quoted up to a bound and marked as cut.
TEST(LinuxVisibleBytes, AnUnreadLineIsQuotedOnlyInPart) {
  TempDir box;
  WriteMailbox(box, kCases[std::size(kCases) - 2]);
  const std::string word = std::string(150, 'v') + "\x1b" + std::string(30000, 'w');
  box.WriteFile("KORVELIN.CFG", Config(kCases[std::size(kCases) - 2]) + word + "\n");
  const ProgramRun check = RunProgram(kLinuxExe, {"--check", box.path()}, box.path());
  const std::string expected = box.Sub("KORVELIN.CFG") + ":12: Warnung: kein Schluesselwort in der Zeile (\"" +
                               std::string(150, 'v') + "\\x1b" + std::string(49, 'w') + "\" (gekuerzt, 30151 Bytes)): sie wird nicht gelesen\n";
  EXPECT_NE(check.diagnostics.find(expected), std::string::npos) << check.diagnostics;
}

}  // namespace
}  // namespace korvelin::testing
