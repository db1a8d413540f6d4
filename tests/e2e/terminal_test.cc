// Both builds in a real terminal: each runs in a detached tmux session of a
// given size, and the screen tmux shows afterwards is compared row by row with
// what the DOS or OS/2 screen would show, or for wide characters and marks in
// the Linux build with what its screen model holds. Before the program starts, the shell
// leaves text in the first row (which the program's first screen must erase)
// and in the bottom row (which the program must never touch); after it ends,
// the shell prints PROMPT at the terminal cursor the program left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "host/ascii_case.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "textrt/screen/console_device.h"
#include "textrt/screen/screen_model.h"
#include "textrt/screen/screen_text.h"

namespace korvelin::testing {
namespace {

const char kBottomRowText[] = "BOTTOM ROW BEFORE THE RUN";

std::string ShellQuoted(const std::string& word) {
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Runs a shell command line in dir and gives back its standard output.
std::string Shell(const std::string& command, const std::string& dir) {
  return RunProgram("/bin/sh", {"-c", command}, dir).output;
}

// One tmux server of its own with one session of width x height.
class TerminalSession {
 public:
  TerminalSession(int width, int height) : width_(width), height_(height) {}
  ~TerminalSession() { Shell(Tmux("kill-server") + " 2>/dev/null", dir_.path()); }

  // Starts exe with args in cwd, in a UTF-8 locale; its standard error goes
  // to the terminal too, or to the file stderr_file names.
  void Start(const std::string& exe, const std::vector<std::string>& args, const std::string& cwd,
             const std::string& stderr_file = "") {
    if (Shell("command -v tmux", dir_.path()).empty()) ADD_FAILURE() << "tmux is not installed";
    std::string command = ShellQuoted(exe);
    for (const std::string& arg : args) command += " " + ShellQuoted(arg);
    if (!stderr_file.empty()) command += " 2>" + ShellQuoted(stderr_file);
    // The shell catches Ctrl-C, so that it lives on to report the status;
    // a caught signal is at its default again in the program it starts.
    dir_.WriteFile("run.sh",
                   "trap : INT\n"
                   "export LC_ALL=C.UTF-8\n"
                   "cd " + ShellQuoted(cwd) + " || exit 1\n"
                   "printf '\\033[" + std::to_string(height_) + ";1H" + kBottomRowText +
                       "\\033[1;1HOLD SHELL TEXT THAT THE FIRST SCREEN ERASES\\033[2;1H'\n" +
                   command + "\n"
                   "status=$?\n"
                   "printf PROMPT\n"
                   "echo $status > " + ShellQuoted(dir_.Sub("status.tmp")) + " && mv " +
                       ShellQuoted(dir_.Sub("status.tmp")) + " " + ShellQuoted(dir_.Sub("status")) + "\n"
                   "exec sleep 600\n");
    Shell(Tmux("new-session -d -s korvelin -x " + std::to_string(width_) + " -y " + std::to_string(height_) + " " +
               ShellQuoted("sh " + ShellQuoted(dir_.Sub("run.sh")))),
          dir_.path());
  }

  // The program's exit status once it has ended and the shell has printed
  // PROMPT; -1 if that does not happen within a generous wait.
  int WaitForExit(int polls = 400) {
    for (int attempt = 0; attempt < polls; ++attempt) {
      if (dir_.Exists("status") && ScreenHolds("PROMPT")) return std::stoi(dir_.ReadFile("status"));
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
  }

  // Presses Ctrl-C until the program ends and gives its exit status, -1 if it
  // does not end. Ctrl-C interrupts nothing: typed before the wait begins it is
  // discarded, during the wait it is the one key awaited.
  int PressCtrlCUntilExit() {
    for (int attempt = 0; attempt < 20; ++attempt) {
      Shell(Tmux("send-keys -t korvelin C-c"), dir_.path());
      int status = WaitForExit(20);
      if (status != -1) return status;
    }
    return -1;
  }

  // Whether the screen comes to hold text within a generous wait.
  bool WaitForText(const std::string& text) {
    for (int attempt = 0; attempt < 400; ++attempt) {
      if (ScreenHolds(text)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  // The rows of the terminal as tmux shows them, trailing blanks cut.
  std::vector<std::string> Screen() {
    std::string captured = Shell(Tmux("capture-pane -p -t korvelin"), dir_.path());
    std::vector<std::string> rows;
    std::size_t start = 0;
    while (start < captured.size()) {
      std::size_t end = captured.find('\n', start);
      if (end == std::string::npos) end = captured.size();
      std::string row = captured.substr(start, end - start);
      row.erase(row.find_last_not_of(' ') + 1);
      rows.push_back(row);
      start = end + 1;
    }
    rows.resize(height_);
    return rows;
  }

 private:
  std::string Tmux(const std::string& subcommand) const {
    // A server of the session's own, without any user configuration.
    return "tmux -u -f /dev/null -S " + ShellQuoted(dir_.Sub("socket")) + " " + subcommand;
  }

  bool ScreenHolds(const std::string& text) {
    for (const std::string& row : Screen()) {
      if (row.find(text) != std::string::npos) return true;
    }
    return false;
  }

  TempDir dir_;
  int width_;
  int height_;
};

// One line as the program writes it: its items (a label and a value are two
// items, so the wrap rule treats the value apart), then a line end.
using Line = std::vector<std::string>;

// The glyphs of the few code-page-437 bytes the fixtures use.
std::string Glyph(char byte) {
  switch (static_cast<unsigned char>(byte)) {
    case 0x81: return "\u00FC";  // ü
    case 0x84: return "\u00E4";  // ä
    case 0x94: return "\u00F6";  // ö
    case 0xE1: return "\u00DF";  // ß
    case 0xBB: return "\u2557";  // ╗
    case 0xBC: return "\u255D";  // ╝
    case 0xC8: return "\u255A";  // ╚
    case 0xC9: return "\u2554";  // ╔
    case 0xCD: return "\u2550";  // ═
    default: return std::string(1, byte);
  }
}

// What a screen of width x height shows when lines were written into a
// cleared window and the shell then printed PROMPT. Before an item the wrap
// rule starts a new row when the cursor is not in column 1 and the item is
// longer than the columns left; a glyph in the last column moves the cursor
// to the next row; once the window (all rows but the bottom one) is full it
// scrolls; the bottom row keeps what the shell left there.
// With utf8 (the Linux build) an item is UTF-8 text of one-cell characters
// (the fixtures hold no wide ones), and ESC or a C1 control shows as "?".
std::vector<std::string> ExpectedScreen(const std::vector<Line>& lines, int width, int height, bool utf8 = false) {
  std::vector<std::string> written(1);
  int column = 1;
  auto next_row = [&] {
    written.emplace_back();
    column = 1;
  };
  auto cells = [utf8](const std::string& item) {
    std::vector<std::string> glyphs;
    for (std::size_t i = 0; i < item.size();) {
      unsigned char lead = static_cast<unsigned char>(item[i]);
      std::size_t length = !utf8 || lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
      std::string glyph = item.substr(i, length);
      bool control = lead < 0x20 || lead == 0x7F || (lead == 0xC2 && static_cast<unsigned char>(glyph[1]) < 0xA0);
      glyphs.push_back(!utf8 ? Glyph(item[i]) : control ? "?" : glyph);
      i += length;
    }
    return glyphs;
  };
  for (const Line& line : lines) {
    for (const std::string& item : line) {
      std::vector<std::string> glyphs = cells(item);
      if (column != 1 && static_cast<int>(glyphs.size()) > width - column + 1) next_row();
      for (const std::string& glyph : glyphs) {
        written.back() += glyph;
        if (column == width) {
          next_row();
        } else {
          ++column;
        }
      }
    }
    next_row();
  }
  written.back() = "PROMPT";
  const std::size_t window_rows = height - 1;
  std::size_t first = written.size() > window_rows ? written.size() - window_rows : 0;
  std::vector<std::string> screen(written.begin() + first, written.end());
  screen.resize(window_rows);
  screen.push_back(kBottomRowText);
  for (std::string& row : screen) row.erase(row.find_last_not_of(' ') + 1);
  return screen;
}

const std::vector<Line> kUsageLines = {
    {" ----------------------- "},
    {"| KORVELIN              |"},
    {"| Areasteuerung         |"},
    {"| fuer SqaFix & Squish  |"},
    {"| FidoNet Mailbox       |"},
    {"| MSGAREA-Generator     |"},
    {" ----------------------- "},
    {"KORVELIN Version 1 Beta a3 (24.05.98)"},
    {"Bitte KORVELIN.EXE mit Angabe des Pfades zur KORVELIN.CFG starten!"},
    {""},
    {"   Beispiel:"},
    {"   KORVELIN C:\\BBS\\KORVELIN\\"},
    {""},
    {"Es wird Standardmaessig immer KORVELIN.CFG verwendet."},
    {""},
};

struct Size {
  int width;
  int height;
};
// The DOS text mode, and a smaller terminal on which the usage screen's long
// line wraps by itself and the window scrolls.
const Size kSizes[] = {{80, 25}, {60, 14}};

std::string SizeName(const Size& size) { return std::to_string(size.width) + "x" + std::to_string(size.height); }

// Runs both builds at every size with args in cwd; each must end with status 0
// and leave lines laid out on the screen.
void ExpectScreenAfterRun(const std::vector<std::string>& args, const std::string& cwd,
                          const std::vector<Line>& lines) {
  for (const Build& build : BothBuilds()) {
    for (const Size& size : kSizes) {
      TerminalSession terminal(size.width, size.height);
      terminal.Start(build.exe, args, cwd);
      EXPECT_EQ(terminal.WaitForExit(), 0) << build.name << " " << SizeName(size);
      EXPECT_EQ(terminal.Screen(), ExpectedScreen(lines, size.width, size.height))
          << build.name << " " << SizeName(size);
    }
  }
}

TEST(Terminal, UsageScreen) {
  TempDir cwd;
  ExpectScreenAfterRun({"?"}, cwd.path(), kUsageLines);
}

TEST(Terminal, UsageScreenWithThePathNotFoundLines) {
  TempDir cwd;
  const std::string missing_dir = DosPath(cwd.Sub("nowhere")) + "\\";
  std::vector<Line> lines = kUsageLines;
  lines.push_back({"Die Pfadangabe zu KORVELIN.CFG ist falsch!"});
  lines.push_back({"Ihr angegebener Pfad: " + AsciiUpperCased(DosPath(cwd.Sub("nowhere")))});
  ExpectScreenAfterRun({missing_dir}, cwd.path(), lines);
}

const std::vector<Line> kProgressBanner = {
    {" ----------------------- "},
    {"| KORVELIN arbeitet ... |"},
    {"| Areas werden erzeugt  |"},
    {"| fuer SqaFix & Squish  |"},
    {"| FidoNet Mailbox       |"},
    {"| MSGAREA-Generator     |"},
    {" ----------------------- "},
    {"KORVELIN Version 1 Beta a3 (24.05.98)"},
};

struct ProgressArea {
  std::string ctl_path;  // EchoCtlPath + "\" + group + ".CTL"
  std::string area_name;
  std::string acs;
  std::string tag;
  std::string description;
  std::string style;
  std::string path;
  std::string origin;
};

// The progress screen of one area: the banner, then the target and the block,
// each field's label and value written as two items.
std::vector<Line> ProgressScreen(const ProgressArea& area) {
  std::vector<Line> lines = kProgressBanner;
  lines.push_back({""});
  lines.push_back({"EchoCtlPath+Areagruppe: ", area.ctl_path});
  lines.push_back({"MSGAREA " + area.area_name});
  lines.push_back({"   ACS    ", area.acs});
  lines.push_back({"   TAG    ", area.tag});
  lines.push_back({"   DESC   ", area.description});
  lines.push_back({"   STYLE  ", area.style});
  lines.push_back({"   PATH   ", area.path});
  lines.push_back({"   ORIGIN ", area.origin});
  lines.push_back({"END MSGAREA"});
  return lines;
}

// The bundled example mailbox, copied below dir with its placeholder filled.
void CopyExampleMailbox(const TempDir& dir) {
  std::filesystem::copy(std::string(KORVELIN_SOURCE_DIR) + "/examples/mailbox", dir.path(),
                        std::filesystem::copy_options::recursive);
  std::string cfg = dir.ReadFile("KORVELIN.CFG");
  const std::string placeholder = "@MAILBOX@";
  for (std::size_t at = cfg.find(placeholder); at != std::string::npos; at = cfg.find(placeholder)) {
    cfg.replace(at, placeholder.size(), DosPath(dir.path()));
  }
  dir.WriteFile("KORVELIN.CFG", cfg);
}

// A mailbox of one group A (tag names) whose SqaFix and Squish configurations
// hold the given lines.
void WriteMailbox(const TempDir& dir, const std::string& sqafix_lines, const std::string& squish_lines) {
  const std::string at = DosPath(dir.path());
  dir.WriteFile("KORVELIN.CFG", "SQUISHCFG " + at + "\\SQUISH.CFG\r\n" + "SQAFIXCFG " + at + "\\SQAFIX.CFG\r\n" +
                                    "ECHOCTLPATH " + at + "\\CTL\\\r\n" + "USEINCLUDE ja\r\n" + "USEMSGAREA tag\r\n" +
                                    "GROUPSTART\r\n" + "GROUPLETTER A\r\n" + "GROUPACS Normal\r\n" +
                                    "GROUPSTYLE Squish Echo\r\n" + "GROUPORIGIN Die Testbox\r\n" +
                                    "GROUPMSGDIVISION test Normal . Testechos\r\n");
  dir.WriteFile("SQAFIX.CFG", sqafix_lines);
  dir.WriteFile("SQUISH.CFG", squish_lines);
  dir.MakeDir("CTL");
}

TEST(Terminal, LastProgressScreenOfTheBundledExampleStaysVisible) {
  TempDir mailbox;
  CopyExampleMailbox(mailbox);
  // The last area of SQAFIX.CFG that a group takes (TEST.AREA has none).
  const ProgressArea last{DosPath(mailbox.path()) + "\\CTL\\S.CTL",
                          "GER_SYSOP_TECH",
                          "Privil",
                          "GER.SYSOP.TECH",
                          "\"Technik fuer Sysops\"",
                          "Squish Echo Hidden",
                          "C:\\MAX\\MSG\\GERSTECH",
                          "2:2476/100 2:2476/100 Die Korvelin-Box - Sysop"};
  ExpectScreenAfterRun({DosPath(mailbox.path())}, mailbox.path(), ProgressScreen(last));
}

TEST(Terminal, WrapRuleLongValuesAndCodePage437Glyphs) {
  TempDir mailbox;
  // A description of 99 bytes, quotes included: moved to the next row by the wrap
  // rule, then wrapping at the last column by itself; umlauts and box
  // drawing in code page 437.
  const std::string description = "\"Gr\x81\xe1" "e aus M\x81nchen: \xc9\xcd\xcd\xbb \x84\x94\x81 \xc8\xcd\xcd\xbc "
                                  "und eine Beschreibung, die l\x84nger ist als jede Zeile des Schirms\"";
  // A path of 75 characters: too long to follow its 10-column label on an
  // 80-column line, so the wrap rule moves it to the next row.
  const std::string path = "C:\\MAX\\MSG\\" + std::string(64, 'P');
  WriteMailbox(mailbox, "EchoArea GER.UMLAUT A " + description + " 2:2476/1\r\n",
               "EchoArea GER.UMLAUT " + path + " -$\r\n");
  const ProgressArea area{DosPath(mailbox.path()) + "\\CTL\\A.CTL",
                          "GER_UMLAUT",
                          "Normal",
                          "GER.UMLAUT",
                          description,
                          "Squish Echo",
                          path,
                          "Die Testbox"};
  ExpectScreenAfterRun({DosPath(mailbox.path())}, mailbox.path(), ProgressScreen(area));
}

TEST(Terminal, FatalMessageBelowTheProgressScreenOfARunThatFailedPartWay) {
  TempDir mailbox;
  // The second SqaFix line is longer than a line may be: ReadLine fails with
  // 5 after the first area's progress screen has been shown.
  WriteMailbox(mailbox, "EchoArea GER.TALK A \"Plauderecke\" 2:2476/1\r\n" + std::string(40000, 'x') + "\r\n",
               "EchoArea GER.TALK C:\\MAX\\MSG\\GERTALK -$\r\n");
  std::vector<Line> lines = ProgressScreen({DosPath(mailbox.path()) + "\\CTL\\A.CTL", "GER_TALK", "Normal", "GER.TALK",
                                            "\"Plauderecke\"", "Squish Echo", "C:\\MAX\\MSG\\GERTALK", "Die Testbox"});
  lines.push_back({"unerwarteter Programmfehler"});
  lines.push_back({" 5 "});
  ExpectScreenAfterRun({DosPath(mailbox.path())}, mailbox.path(), lines);
}

TEST(Terminal, AScreenLongerThanTheWindowScrollsItAndLeavesTheBottomRow) {
  TempDir mailbox;
  // A description of 902 bytes fills a dozen rows: the progress screen is
  // longer than the text window at every size, so the window scrolls.
  std::string description = "\"";
  for (int i = 0; description.size() < 901; ++i) description += "Zeile " + std::to_string(i) + " der Beschreibung. ";
  description.resize(901);
  description += "\"";
  WriteMailbox(mailbox, "EchoArea GER.LANG A " + description + " 2:2476/1\r\n",
               "EchoArea GER.LANG C:\\MAX\\MSG\\GERLANG -$\r\n");
  const ProgressArea area{DosPath(mailbox.path()) + "\\CTL\\A.CTL",
                          "GER_LANG",
                          "Normal",
                          "GER.LANG",
                          description,
                          "Squish Echo",
                          "C:\\MAX\\MSG\\GERLANG",
                          "Die Testbox"};
  std::vector<Line> lines = ProgressScreen(area);
  // Laid out on a screen tall enough for all of it, the prompt would come below row 24.
  const std::vector<std::string> tall = ExpectedScreen(lines, 80, 100);
  ASSERT_GT(std::find(tall.begin(), tall.end(), "PROMPT") - tall.begin(), 24) << "the fixture must outgrow the window";
  ExpectScreenAfterRun({DosPath(mailbox.path())}, mailbox.path(), lines);
}

TEST(Terminal, UntrappedReportWaitsForAKeyThenEndsWithTheFailureStatus) {
  TempDir mailbox;
  // NoGroup.LOG is a device that takes no byte: its buffered line fails only
  // when EndProgram writes it out after the fatal message, and that failure
  // no longer reaches the trap.
  WriteMailbox(mailbox,
               "EchoArea GER.TALK A \"Plauderecke\" 2:2476/1\r\n"
               "EchoArea NO.GROUP Z \"ohne Gruppe\" 2:2476/1\r\n" +
                   std::string(40000, 'x') + "\r\n",
               "EchoArea GER.TALK C:\\MAX\\MSG\\GERTALK -$\r\n");
  std::filesystem::create_symlink("/dev/full", mailbox.Sub("CTL/NOGROUP.LOG"));
  std::vector<Line> lines = ProgressScreen({DosPath(mailbox.path()) + "\\CTL\\A.CTL", "GER_TALK", "Normal", "GER.TALK",
                                            "\"Plauderecke\"", "Squish Echo", "C:\\MAX\\MSG\\GERTALK", "Die Testbox"});
  lines.push_back({"unerwarteter Programmfehler"});
  lines.push_back({" 5 "});
  const std::string report = "Device I/O error in line No line number in module KORVELIN at address 0000:0000";
  // The report is plain terminal output below the program's last screen, so
  // the other size is one with rows enough for it not to scroll the terminal;
  // on 60 columns its line is wrapped by the terminal.
  const Size sizes[] = {{80, 25}, {60, 40}};
  for (const Size& size : sizes) {
    // The report follows, CR LF before and after it, then the key prompt.
    std::vector<std::string> waiting = ExpectedScreen(lines, size.width, size.height);
    std::size_t row = std::find(waiting.begin(), waiting.end(), "PROMPT") - waiting.begin();
    waiting[row++] = "";
    for (std::size_t at = 0; at < report.size(); at += size.width) waiting[row++] = report.substr(at, size.width);
    ++row;
    ASSERT_LT(row, waiting.size() - 1) << "the fixture's screen must leave room for the report at " << SizeName(size);
    waiting[row] = "Hit any key to return to system";
    for (const Build& build : BothBuilds()) {
      TerminalSession terminal(size.width, size.height);
      terminal.Start(build.exe, {DosPath(mailbox.path())}, mailbox.path());
      ASSERT_TRUE(terminal.WaitForText("Hit any key to return to system")) << build.name << " " << SizeName(size);
      EXPECT_EQ(terminal.Screen(), waiting) << build.name << " " << SizeName(size);
      EXPECT_EQ(terminal.PressCtrlCUntilExit(), 255) << build.name << " " << SizeName(size);
    }
  }
}

// A Linux mailbox of one group A (tag names, the origin given) with the one
// area GER.<NAME> and its description; its progress screen's fields.
ProgressArea WriteLinuxMailbox(const TempDir& mailbox, const std::string& name, const std::string& description,
                               const std::string& origin) {
  const std::string at = mailbox.path();
  const std::string tag = "GER." + name;
  const std::string msg_path = "/var/spool/ftn/msg/" + name;
  mailbox.WriteFile("korvelin.cfg", "SQUISHCFG " + at + "/squish.cfg\nSQAFIXCFG " + at + "/sqafix.cfg\n" +
                                        "ECHOCTLPATH " + at + "/ctl/\nUSEMSGAREA tag\nGROUPSTART\nGROUPLETTER A\n" +
                                        "GROUPACS Normal\nGROUPSTYLE Squish Echo\nGROUPORIGIN " + origin + "\n");
  mailbox.WriteFile("sqafix.cfg", "EchoArea " + tag + " A " + description + " 2:2476/1\n");
  mailbox.WriteFile("squish.cfg", "EchoArea " + tag + " " + msg_path + " -$\n");
  mailbox.MakeDir("ctl");
  return {at + "/ctl/A.CTL", "GER_" + name, "Normal", tag, description, "Squish Echo", msg_path, origin};
}

// The Linux build shows UTF-8 configuration texts as themselves, wrapped by
// characters, not bytes; an ESC or a C1 control in a description shows as
// "?" and never reaches the terminal as a control.
TEST(Terminal, LinuxBuildShowsUtf8TextAsItselfWrappedByCharacters) {
  TempDir mailbox;
  const std::string description = "\"Gr\xC3\xBC\xC3\x9F" "e aus M\xC3\xBCnchen, \xC3\xA4\xC3\xB6\xC3\xBC und "
                                  "eine Beschreibung, die l\xC3\xA4nger ist als jede Zeile \x1b[31m\xC2\x9B" "2J\"";
  // 70 characters in 119 bytes: exactly the columns the ORIGIN label leaves
  // on an 80-column screen, so it stays on the label's row.
  std::string origin = "Die Testbox in M\xC3\xBCnchen";  // 22 characters
  for (int i = 0; i < 48; ++i) origin += "\xC3\xA4";
  const std::string at = mailbox.path();
  const ProgressArea area = WriteLinuxMailbox(mailbox, "UMLAUT", description, origin);
  // The run's summary goes to standard error, here a file: the terminal
  // shows the screen alone.
  bool first_run = true;
  for (const Size& size : kSizes) {
    TerminalSession terminal(size.width, size.height);
    terminal.Start(KORVELIN_LINUX_EXE, {at}, at, mailbox.Sub("stderr.txt"));
    EXPECT_EQ(terminal.WaitForExit(), 0) << SizeName(size);
    EXPECT_EQ(terminal.Screen(), ExpectedScreen(ProgressScreen(area), size.width, size.height, /*utf8=*/true))
        << SizeName(size);
    // The fixture's ORIGIN is longer than the area compiler reads and begins
    // with no network address, and its group has no division text: three
    // warnings, then the summary (the area new in the first run only).
    const std::string errors = mailbox.ReadFile("stderr.txt");
    const std::string summary = "korvelix: 1 Area in 1 Gruppe, 0 ohne Gruppe (NOGROUP.LOG), 3 Warnungen; ECHOAREA.CTL: " +
                                at + "/ctl/ECHOAREA.CTL; gegen den letzten Lauf: " +
                                (first_run ? "1 neu, 0 entfernt, 0 verschoben, 0 geaendert\n" : "unveraendert\n");
    first_run = false;
    ASSERT_GE(errors.size(), summary.size()) << SizeName(size);
    EXPECT_EQ(errors.substr(errors.size() - summary.size()), summary) << SizeName(size);
  }
}

// --version on a terminal prints its two lines where the cursor stands, as
// any Linux tool does: the screen is neither cleared nor drawn.
TEST(Terminal, LinuxVersionPrintsItsLinesWithoutTouchingTheScreen) {
  TempDir dir;
  TerminalSession terminal(80, 25);
  terminal.Start(KORVELIN_LINUX_EXE, {"--version"}, dir.path());
  EXPECT_EQ(terminal.WaitForExit(), 0);
  std::vector<std::string> expected = {"OLD SHELL TEXT THAT THE FIRST SCREEN ERASES", "korvelix " KORVELIN_PACKAGE_VERSION,
                                       "KORVELIN Version 1 Beta a3 (24.05.98)", "PROMPT"};
  expected.resize(24);
  expected.push_back(kBottomRowText);
  EXPECT_EQ(terminal.Screen(), expected);
}

// A failure's diagnostic on a terminal comes below the screen it led to,
// not before it, where the screen would erase it.
TEST(Terminal, LinuxFailureDiagnosticFollowsTheUsageScreen) {
  TempDir dir;
  std::vector<Line> lines = kUsageLines;
  lines.push_back({"Das Programm kann die Datei KORVELIN.CFG nicht finden!"});
  lines.push_back({dir.Sub("KORVELIN.CFG") + ": Fehler: Datei nicht gefunden (53)"});
  TerminalSession terminal(80, 25);
  terminal.Start(KORVELIN_LINUX_EXE, {dir.path()}, dir.path());
  EXPECT_EQ(terminal.WaitForExit(), 2);
  EXPECT_EQ(terminal.Screen(), ExpectedScreen(lines, 80, 25));
}

// What a terminal of size shows when the Linux build wrote lines into a
// cleared window and the shell then printed PROMPT, as the screen model
// lays it out: the wrap rule before each item, then the model's own cells.
std::vector<std::string> ScreenAsTheModelHoldsIt(const std::vector<Line>& lines, const Size& size) {
  ScreenModel model(size.width, size.height, ScreenText::kUtf8);
  for (const Line& line : lines) {
    for (const std::string& item : line) {
      if (LineEndBeforeItem(model.width(), model.column(), ScreenColumns(ScreenText::kUtf8, item))) model.LineEnd();
      model.Write(item);
    }
    model.LineEnd();
  }
  std::vector<std::string> screen;
  int last_written = 0;
  for (int row = 1; row <= model.window_rows(); ++row) {
    std::string text = model.Row(row);
    text.erase(text.find_last_not_of(' ') + 1);
    if (!text.empty()) last_written = row;
    screen.push_back(text);
  }
  screen[std::max(model.row(), last_written + 1) - 1] = "PROMPT";
  screen.push_back(kBottomRowText);
  return screen;
}

// Wide characters and characters with marks, wrapped at the last column of a
// real terminal: a wide character that would reach past it starts the next
// row, a mark after a glyph in the last column stays in that glyph's cell, a
// variation selector stays with its character, a joiner never reaches the
// terminal. tmux shows what the screen model holds, at both sizes.
TEST(Terminal, LinuxBuildShowsWideAndCombiningCharactersAsTheModelHoldsThem) {
  const std::string wide = "\xE6\x97\xA5";  // 日
  const std::string diaeresis = "\xCC\x88";
  const std::string heart = "\xE2\x9D\xA4\xEF\xB8\x8F";  // ❤ and its emoji selector, one cell
  // The description starts a row of its own at both widths: cell 60 is wide
  // (it cannot stand in column 60 of 60), and so is cell 80 at 80 columns.
  std::string description = "\"Mu" + diaeresis + "nchen " + heart + " e\xCC\x81t\xC3\xA9";  // 15 cells
  while (ScreenColumns(ScreenText::kUtf8, description) < 59) description += "x";
  description += wide + std::string(18, 'y') + wide + wide + "\xE2\x80\x8D" + wide + " Ende\"";
  // The origin: 70 cells, on the label's row at 80 columns and a row of its
  // own at 60; cells 60 and 70 are each a u with a mark, in the last column.
  std::string origin = "Die Testbox in K" + std::string("o") + diaeresis + "ln";
  while (ScreenColumns(ScreenText::kUtf8, origin) < 59) origin += "z";
  origin += "u" + diaeresis + std::string(9, 'w') + "u" + diaeresis;
  ASSERT_EQ(ScreenColumns(ScreenText::kUtf8, origin), 70);
  TempDir mailbox;
  const std::string at = mailbox.path();
  const ProgressArea area = WriteLinuxMailbox(mailbox, "WIDE", description, origin);
  for (const Size& size : kSizes) {
    const std::vector<std::string> expected = ScreenAsTheModelHoldsIt(ProgressScreen(area), size);
    // The fixture reaches what it is for: a wide character left column 60 or
    // 80 empty, and a u with its mark stands in the last column.
    const bool wide_wrapped = std::any_of(expected.begin(), expected.end(), [&](const std::string& row) {
      return row.size() > wide.size() && row.compare(0, wide.size(), wide) == 0;
    });
    EXPECT_TRUE(wide_wrapped) << SizeName(size);
    const bool mark_in_last_column = std::any_of(expected.begin(), expected.end(), [&](const std::string& row) {
      return ScreenColumns(ScreenText::kUtf8, row) == size.width && row.size() >= 3 &&
             row.compare(row.size() - 3, 3, "u" + diaeresis) == 0;
    });
    EXPECT_TRUE(mark_in_last_column) << SizeName(size);
    const bool marks_kept = std::any_of(expected.begin(), expected.end(), [&](const std::string& row) {
      return row.find("Mu" + diaeresis + "nchen " + heart + " e\xCC\x81t") != std::string::npos;
    });
    EXPECT_TRUE(marks_kept) << SizeName(size);
    TerminalSession terminal(size.width, size.height);
    terminal.Start(KORVELIN_LINUX_EXE, {at}, at, mailbox.Sub("stderr.txt"));
    EXPECT_EQ(terminal.WaitForExit(), 0) << SizeName(size);
    EXPECT_EQ(terminal.Screen(), expected) << SizeName(size);
  }
}

}  // namespace
}  // namespace korvelin::testing
