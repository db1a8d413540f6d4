// The console: the BASIC run time's wrap rule before each item, and the
// choice of device from standard output at its first use.
#include "textrt/console.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "host/host_process.h"
#include "host/host_terminal.h"
#include "textrt/console_device.h"
#include "textrt/console_flush.h"
#include "textrt/redirected_console.h"
#include "textrt/screen_console.h"

namespace korvelin {

namespace {

ConsoleDevice* set_device = nullptr;
std::unique_ptr<ConsoleDevice> chosen_device;

// Nothing a write to standard output can report reaches the program: the
// console's writes never fail.
void WriteToStandardOutput(std::string_view bytes) { static_cast<void>(WriteStandardOutput(bytes)); }

// If the cursor is not in column 1 and the item is longer than the columns
// left (width - column + 1), a line end comes first. Past the last column of
// a redirected line no column is left, so an empty item still needs none.
void WriteItem(ConsoleDevice& device, std::string_view item) {
  int columns_left = std::max(device.Width() - device.Column() + 1, 0);
  if (device.Column() != 1 && static_cast<int>(item.size()) > columns_left) device.LineEnd();
  device.Write(item);
}

}  // namespace

ConsoleDevice& ActiveConsoleDevice() {
  if (set_device != nullptr) return *set_device;
  if (!chosen_device) {
    if (StandardOutputIsTerminal()) {
      TerminalSize size = HostTerminalSize();
      chosen_device =
          std::make_unique<ScreenConsole>(size.columns, size.rows, HostLocaleIsUtf8(), WriteToStandardOutput);
    } else {
      chosen_device = std::make_unique<RedirectedConsole>(WriteToStandardOutput);
    }
  }
  return *chosen_device;
}

void SetConsoleDevice(ConsoleDevice* device) { set_device = device; }

void FlushConsole() {
  if (set_device != nullptr) {
    set_device->Flush();
  } else if (chosen_device) {
    chosen_device->Flush();
  }
}

void WriteText(ConsoleTarget, const Text& text) { WriteItem(ActiveConsoleDevice(), text.bytes()); }

void WriteLine(ConsoleTarget, const Text& text) {
  ConsoleDevice& device = ActiveConsoleDevice();
  WriteItem(device, text.bytes());
  device.LineEnd();
}

void WriteJoinedLine(ConsoleTarget, const Text& head, const Text& tail) {
  ConsoleDevice& device = ActiveConsoleDevice();
  std::string item(head.bytes());
  item += tail.bytes();
  WriteItem(device, item);
  device.LineEnd();
}

void WriteNumberLine(std::int32_t n) {
  ConsoleDevice& device = ActiveConsoleDevice();
  WriteItem(device, Concat(NumberText(n), " ").bytes());
  device.LineEnd();
}

void ClearScreen() { ActiveConsoleDevice().Clear(); }

}  // namespace korvelin
