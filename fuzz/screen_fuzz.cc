// Fuzz target: the screen model and its renderer, alone and as the
// console's ScreenConsole, on fuzzed console bytes, at every window size of
// the table and with glyphs as UTF-8 or as single bytes. The renderer's
// output is played on a VirtualTerminal, which must then show what the model
// holds and must never have been sent anything that drives a terminal
// otherwise.
//
// The input is cut into items at each LF. An item's first byte may say what
// is done with the rest: 01 clears the screen first, 02 writes it without a
// line end, 03 flushes the console first, 04 writes its length as a number;
// any other item is written with a line end.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform_rules.h"
#include "support/fuzz_run_time.h"
#include "support/virtual_terminal.h"
#include "textrt/console.h"
#include "textrt/console_device.h"
#include "textrt/console_flush.h"
#include "textrt/screen_console.h"
#include "textrt/screen_model.h"
#include "textrt/text.h"

using namespace korvelin;
using namespace korvelin::fuzzing;

namespace {

struct WindowSize {
  int width;
  int height;
};
const WindowSize kWindowSizes[] = {{80, 25}, {40, 10}, {1, 2}};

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

bool IsBlankRow(std::string_view cells) { return cells.find_first_not_of(std::string_view(" \0", 2)) == cells.npos; }

// After a finished screen the terminal cursor is in column 1 of a line the
// prompt may take: below the cursor's text and below every written row.
void CheckFinished(const VirtualTerminal& terminal, const ScreenModel& model) {
  terminal.CheckShows(model, false);
  bool below_cursor = terminal.row() > model.row() || (terminal.row() == model.row() && model.column() == 1);
  if (terminal.column() != 1 || !below_cursor) Finding("the prompt's line is not below the last written text");
  for (int row = terminal.row(); row <= model.window_rows(); ++row) {
    if (!IsBlankRow(model.Row(row))) Finding("the prompt's line is above written row " + std::to_string(row));
  }
}

// Drawn and compared at most this often per run, so that a long input
// costs no more than a short one.
constexpr std::size_t kMaxDraws = 16;

// The model and the renderer without the console: drawn after every item,
// or after every n-th item of a long input.
void RunModel(const std::vector<Item>& items, WindowSize size, bool utf8) {
  ScreenModel model(size.width, size.height);
  ScreenRenderer renderer(utf8);
  VirtualTerminal terminal(size.width, size.height, utf8);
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
  MirroredScreen(WindowSize size, bool utf8, VirtualTerminal& terminal)
      : screen_(size.width, size.height, utf8, [&terminal](std::string_view bytes) { terminal.Apply(bytes); }),
        mirror_(size.width, size.height) {}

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

void RunConsole(const std::vector<Item>& items, WindowSize size, bool utf8) {
  VirtualTerminal terminal(size.width, size.height, utf8);
  MirroredScreen screen(size, utf8, terminal);
  InputScope scope(DosRules(), PosixFileSystem());
  scope.UseConsole(screen);
  RunTrapped([&] {
    for (const Item& item : items) {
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
  });
  FlushConsole();
  CheckFinished(terminal, screen.mirror());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<Item> items = CutItems(std::string_view(reinterpret_cast<const char*>(data), size));
  for (WindowSize window : kWindowSizes) {
    for (bool utf8 : {true, false}) {
      RunModel(items, window, utf8);
      RunConsole(items, window, utf8);
    }
  }
  return 0;
}
