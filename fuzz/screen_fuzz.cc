// Fuzz target: the screen model and its renderer, alone and as the
// console's ScreenConsole, on fuzzed console bytes, at every window size of
// the table, with glyphs as UTF-8 or as single bytes, for a screen of CP437
// bytes (the DOS rules) and one of UTF-8 characters (the Linux rules). The
// renderer's output is played on a VirtualTerminal, which must then show what
// the model holds and must never have been sent anything that drives a
// terminal otherwise. Under each of the two rule sets the redirected console
// takes the same items too: its output must be their bytes with each CR and
// LF as the rules' line end, and its column the one the harness counts.
//
// The input is cut into items at each LF. An item's first byte may say what
// is done with the rest: 01 clears the screen first, 02 writes it without a
// line end, 03 flushes the console first, 04 writes its length as a number;
// any other item is written with a line end.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform_rules.h"
#include "support/fuzz_run_time.h"
#include "support/utf8_reference.h"
#include "support/virtual_terminal.h"
#include "textrt/screen/console.h"
#include "textrt/screen/console_device.h"
#include "textrt/screen/console_flush.h"
#include "textrt/screen/redirected_console.h"
#include "textrt/screen/screen_console.h"
#include "textrt/screen/screen_model.h"
#include "textrt/text/text.h"
#include "textrt/text/visible_bytes.h"

using namespace korvelin;
using namespace korvelin::fuzzing;

namespace {

struct WindowSize {
  int width;
  int height;
};
const WindowSize kWindowSizes[] = {{80, 25}, {40, 10}, {1, 2}};

// A rule set for each kind of screen text.
const PlatformRules& (*const kScreenRuleSets[])() = {DosRules, LinuxRules};

enum class ItemKind { kLine, kClearThenText, kText, kFlushThenLine, kNumber };

struct Item {
  ItemKind kind;
  std::string_view bytes;
};

std::vector<Item> CutItems(std::string_view input) {
  std::vector<Item> items;
  for (;;) {
    std::size_t end = input.find('\n');
    std::string_view piece = input.substr(0, end);
    ItemKind kind = ItemKind::kLine;
    if (!piece.empty() && piece[0] >= 1 && piece[0] <= 4) {
      kind = static_cast<ItemKind>(piece[0]);
      piece.remove_prefix(1);
    }
    items.push_back({kind, piece});
    if (end == std::string_view::npos) return items;
    input.remove_prefix(end + 1);
  }
}

bool IsBlankRow(std::u32string_view cells) {
  return cells.find_first_not_of(std::u32string_view(U" \0", 2)) == cells.npos;
}

// After a finished screen the terminal cursor is in column 1 of a line the
// prompt may take: below the cursor's text and below every written row.
void CheckFinished(const VirtualTerminal& terminal, const ScreenModel& model) {
  terminal.CheckShows(model, false);
  bool below_cursor = terminal.row() > model.row() || (terminal.row() == model.row() && model.column() == 1);
  if (terminal.column() != 1 || !below_cursor) Finding("the prompt's line is not below the last written text");
  for (int row = terminal.row(); row <= model.window_rows(); ++row) {
    if (!IsBlankRow(model.RowCells(row))) Finding("the prompt's line is above written row " + std::to_string(row));
  }
}

// Drawn and compared at most this often per run, so that a long input
// costs no more than a short one.
constexpr std::size_t kMaxDraws = 16;

// The model and the renderer without the console: drawn after every item,
// or after every n-th item of a long input.
void RunModel(const std::vector<Item>& items, WindowSize size, bool utf8, ScreenText text) {
  ScreenModel model(size.width, size.height, text);
  ScreenRenderer renderer(utf8);
  VirtualTerminal terminal(size.width, size.height, utf8, text);
  const std::size_t draw_every = (items.size() + kMaxDraws - 1) / kMaxDraws;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const Item& item = items[i];
    if (item.kind == ItemKind::kClearThenText) model.Clear();
    model.Write(item.bytes);
    if (item.kind == ItemKind::kLine || item.kind == ItemKind::kFlushThenLine) model.LineEnd();
    if ((i + 1) % draw_every != 0) continue;
    terminal.Apply(renderer.Render(model));
    terminal.CheckShows(model, true);
  }
  terminal.Apply(renderer.Finish(model));
  CheckFinished(terminal, model);
}

// The ScreenConsole with a second model beside it that takes the same
// calls, so that the end of the run can be compared with what it holds.
class MirroredScreen final : public ConsoleDevice {
 public:
  MirroredScreen(WindowSize size, bool utf8, ScreenText text, VirtualTerminal& terminal)
      : screen_(size.width, size.height, utf8, [&terminal](std::string_view bytes) { terminal.Apply(bytes); }, text),
        mirror_(size.width, size.height, text) {}

  int Width() const override { return screen_.Width(); }
  int Column() const override { return screen_.Column(); }
  void Write(std::string_view bytes) override {
    screen_.Write(bytes);
    mirror_.Write(bytes);
  }
  void LineEnd() override {
    screen_.LineEnd();
    mirror_.LineEnd();
  }
  void Clear() override {
    screen_.Clear();
    mirror_.Clear();
  }
  void Flush() override { screen_.Flush(); }

  const ScreenModel& mirror() const { return mirror_; }

 private:
  ScreenConsole screen_;
  ScreenModel mirror_;
};

// One item through the console's calls.
void WriteToConsole(const Item& item) {
  Text text(item.bytes);
  switch (item.kind) {
    case ItemKind::kClearThenText:
      ClearScreen();
      WriteText(kConsole, text);
      break;
    case ItemKind::kText:
      WriteText(kConsole, text);
      break;
    case ItemKind::kFlushThenLine:
      FlushConsole();
      WriteLine(kConsole, text);
      break;
    case ItemKind::kNumber:
      WriteNumberLine(Len(text));
      break;
    case ItemKind::kLine:
      WriteLine(kConsole, text);
      break;
  }
}

void RunConsole(const std::vector<Item>& items, WindowSize size, bool utf8, const PlatformRules& rules) {
  VirtualTerminal terminal(size.width, size.height, utf8, rules.screen.text);
  MirroredScreen screen(size, utf8, rules.screen.text, terminal);
  InputScope scope(rules, PosixFileSystem());
  scope.UseConsole(screen);
  RunTrapped([&] {
    for (const Item& item : items) WriteToConsole(item);
  });
  FlushConsole();
  CheckFinished(terminal, screen.mirror());
  // The bell rings for each beep of the screen, and for nothing else.
  if (terminal.beeps() != screen.mirror().beeps()) {
    Finding("the terminal's bell rang " + std::to_string(terminal.beeps()) + " times for " +
            std::to_string(screen.mirror().beeps()) + " beeps of the screen");
  }
}

// One character of a text as the harness reads it: its bytes and the cells
// it takes on a line. A CP437 byte is one cell; a UTF-8 character takes its
// terminal cells, none where it joins the cell before it, or one (as a "?")
// where it has none otherwise; a byte that begins no well-formed character
// is one cell of its own.
struct Character {
  std::size_t bytes;
  int columns;
};

Character FirstCharacter(ScreenText text, std::string_view bytes) {
  if (text == ScreenText::kCp437) return {1, 1};
  char32_t code = 0;
  std::size_t length = WellFormedUtf8(bytes, code);
  if (length == 0) return {1, 1};
  if (JoinsCellBefore(code)) return {length, 0};
  return {length, std::max(TerminalColumns(code), 1)};
}

int ItemColumns(ScreenText text, std::string_view item) {
  int columns = 0;
  while (!item.empty()) {
    Character next = FirstCharacter(text, item);
    columns += next.columns;
    item.remove_prefix(next.bytes);
  }
  return columns;
}

// What a redirected console must write for the items, and its column: the
// wrap rule's line end before an item longer than the columns left, the
// item's bytes (in their visible form where the rules ask for it) with each
// CR and LF as the line end, a tab to the next stop.
class RedirectedExpectation {
 public:
  explicit RedirectedExpectation(const PlatformRules& rules) : rules_(rules) {}

  void Write(std::string_view given) {
    const std::string visible = rules_.tool.redirected_screen_escapes_controls
                                    ? VisibleBytes(given, KeptControls::kTabAndLineEnds)
                                    : std::string(given);
    std::string_view item = visible;
    int columns_left = std::max(RedirectedConsole::kWidth - column_ + 1, 0);
    if (column_ != 1 && ItemColumns(rules_.screen.text, item) > columns_left) LineEnd();
    while (!item.empty()) {
      Character next{1, 0};
      if (item[0] == '\r' || item[0] == '\n') {
        LineEnd();
      } else if (item[0] == '\t') {
        output_ += '\t';
        column_ = (column_ - 1) / 8 * 8 + 9;
      } else {
        next = FirstCharacter(rules_.screen.text, item);
        output_.append(item.substr(0, next.bytes));
        column_ += next.columns;
      }
      item.remove_prefix(next.bytes);
    }
  }
  void LineEnd() {
    output_ += rules_.files.line_end;
    column_ = 1;
  }
  void Take(const Item& item) {
    switch (item.kind) {
      case ItemKind::kNumber:
        Write(" " + std::to_string(item.bytes.size()) + " ");
        LineEnd();
        break;
      case ItemKind::kClearThenText:
      case ItemKind::kText:
        Write(item.bytes);
        break;
      case ItemKind::kFlushThenLine:
      case ItemKind::kLine:
        Write(item.bytes);
        LineEnd();
        break;
    }
  }

  const std::string& output() const { return output_; }
  int column() const { return column_; }

 private:
  const PlatformRules& rules_;
  std::string output_;
  int column_ = 1;
};

void RunRedirected(const std::vector<Item>& items, const PlatformRules& rules) {
  std::string output;
  RedirectedConsole console([&output](std::string_view bytes) { output.append(bytes); }, rules.files.line_end,
                            rules.screen.text, rules.tool.redirected_screen_escapes_controls);
  RedirectedExpectation expected(rules);
  InputScope scope(rules, PosixFileSystem());
  scope.UseConsole(console);
  std::size_t index = 0;
  int code = RunTrapped([&] {
    for (; index < items.size(); ++index) {
      WriteToConsole(items[index]);
      expected.Take(items[index]);
      if (console.Column() != expected.column()) {
        Finding(std::string(rules.name) + " redirected column " + std::to_string(console.Column()) + " after item " +
                std::to_string(index + 1) + ", counted " + std::to_string(expected.column()));
      }
    }
  });
  FlushConsole();
  // A text too long for the string space ends the run before its item is
  // written, and the rest is never written.
  if (code != 0) {
    Trace("redirected run ended by error " + std::to_string(code) + " at item " + std::to_string(index + 1));
    return;
  }
  if (rules.tool.redirected_screen_escapes_controls) {
    for (const char byte : output) {
      const unsigned char value = static_cast<unsigned char>(byte);
      if ((value < 0x20 && byte != '\t' && byte != '\r' && byte != '\n') || value == 0x7F) {
        Finding(std::string(rules.name) + " redirected output holds control byte " + std::to_string(value));
        break;
      }
    }
  }
  if (output != expected.output()) {
    std::size_t at = std::mismatch(output.begin(), output.end(), expected.output().begin(), expected.output().end())
                         .first - output.begin();
    Finding(std::string(rules.name) + " redirected output differs at byte " + std::to_string(at) + " of " +
            std::to_string(output.size()) + " (" + std::to_string(expected.output().size()) + " expected)");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<Item> items = CutItems(std::string_view(reinterpret_cast<const char*>(data), size));
  for (auto rule_set : kScreenRuleSets) {
    const PlatformRules& rules = rule_set();
    for (WindowSize window : kWindowSizes) {
      for (bool utf8 : {true, false}) {
        RunModel(items, window, utf8, rules.screen.text);
        RunConsole(items, window, utf8, rules);
      }
    }
    RunRedirected(items, rules);
  }
  return 0;
}
