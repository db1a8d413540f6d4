// The console device the program writes through: chosen from standard
// output at the first use (console.cc makes the choice), or set by a test.
#pragma once

#include "textrt/screen/console_device.h"

namespace korvelin {

namespace console_device_detail {
// The device set or chosen; nullptr until the first use. Kept here so that
// the use of every item is compiled inline.
inline ConsoleDevice* active = nullptr;
// Chooses the device at the first use.
ConsoleDevice& ChooseConsoleDevice();
}  // namespace console_device_detail

// The device the console writes through. Until one is set, the first use
// chooses it from standard output: the terminal screen or the redirected stream.
inline ConsoleDevice& ActiveConsoleDevice() {
  ConsoleDevice* device = console_device_detail::active;
  return device != nullptr ? *device : console_device_detail::ChooseConsoleDevice();
}
// Sets the device (tests); nullptr returns to the choice from standard output.
void SetConsoleDevice(ConsoleDevice* device);

}  // namespace korvelin
