// The console: the BASIC run time's wrap rule before each item, and the
// choice of device from standard output at its first use.
#include "textrt/screen/console.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "host/host_process.h"
#include "host/host_terminal.h"
#include "platform/platform_rules.h"
#include "textrt/screen/active_console_device.h"
#include "textrt/screen/console_device.h"
#include "textrt/screen/console_flush.h"
#include "textrt/screen/lost_console_output.h"
#include "textrt/screen/redirected_console.h"
#include "textrt/screen/screen_console.h"
#include "textrt/text/run_time_memory.h"

namespace korvelin {

namespace {

// The device chosen from standard output, once one is needed; a device a
// test sets stands in front of it (console_device_detail::active).
std::unique_ptr<ConsoleDevice> chosen_device;

// A write to standard output never fails the write of the item: what it
// reports is noted, and only the end of the program asks about it.
void WriteToStandardOutput(std::string_view bytes) { NoteStandardOutputWrite(WriteStandardOutput(bytes)); }

// The largest screen the console draws: what a terminal can really show. A
// larger size reported by the terminal is cut to it, so that the screen's
// size never depends on a value the program does not control.
constexpr int kMaxScreenColumns = 1000;
constexpr int kMaxScreenRows = 1000;

// The console of a quiet run: every item goes nowhere.
class SilentConsole : public ConsoleDevice {
 public:
  int Width() const override { return RedirectedConsole::kWidth; }
  int Column() const override { return 1; }
  // Nothing is shown: not even an item's columns are counted.
  void WriteItem(std::string_view) override {}
  void Write(std::string_view) override {}
  void LineEnd() override {}
  void Clear() override {}
  void Flush() override {}
};

SilentConsole silent_device;

// One item, then a line end.
void WriteItemLine(ConsoleDevice& device, std::string_view item) {
  device.WriteItem(item);
  device.LineEnd();
}

}  // namespace

// Reached only while no device is active: none is set and none chosen yet.
ConsoleDevice& console_device_detail::ChooseConsoleDevice() {
  const PlatformRules& rules = ActiveRules();
  if (StandardOutputIsTerminal()) {
    TerminalSize size = HostTerminalSize();
    chosen_device = std::make_unique<ScreenConsole>(std::min(size.columns, kMaxScreenColumns),
                                                    std::min(size.rows, kMaxScreenRows), HostLocaleIsUtf8(),
                                                    WriteToStandardOutput, rules.screen.text);
  } else {
    chosen_device = std::make_unique<RedirectedConsole>(WriteToStandardOutput, rules.files.line_end, rules.screen.text,
                                                         rules.tool.redirected_screen_escapes_controls);
  }
  active = chosen_device.get();
  return *chosen_device;
}

void SetConsoleDevice(ConsoleDevice* device) {
  console_device_detail::active = device != nullptr ? device : chosen_device.get();
}

void FlushConsole() {
  if (console_device_detail::active != nullptr) console_device_detail::active->Flush();
}

void WriteText(ConsoleTarget, const Text& text) { ActiveConsoleDevice().WriteItem(text.view()); }

void WriteLine(ConsoleTarget, const Text& text) { WriteItemLine(ActiveConsoleDevice(), text.view()); }

void WriteText(ConsoleTarget, const char* fixed) { ActiveConsoleDevice().WriteItem(fixed); }

void WriteLine(ConsoleTarget, const char* fixed) { WriteItemLine(ActiveConsoleDevice(), fixed); }

void WriteJoinedLine(ConsoleTarget, const Text& head, const Text& tail) {
  ConsoleDevice& device = ActiveConsoleDevice();
  TextBytes item(head.view());
  item += tail.view();
  WriteItemLine(device, item);
}

void WriteNumberLine(std::int32_t n) {
  ConsoleDevice& device = ActiveConsoleDevice();
  WriteItemLine(device, Concat(NumberText(n), " ").view());
}

void ClearScreen() { ActiveConsoleDevice().Clear(); }

void SilenceConsole() {
  FlushConsole();
  console_device_detail::active = &silent_device;
}

bool ConsoleSilenced() { return console_device_detail::active == &silent_device; }

bool StandardOutputTakesColour() {
  if (!StandardOutputIsTerminal()) return false;
  const char* term = std::getenv("TERM");
  return term != nullptr && std::string_view(term) != "dumb";
}

void WritePlainText(std::string_view text) { WriteToStandardOutput(text); }

}  // namespace korvelin
