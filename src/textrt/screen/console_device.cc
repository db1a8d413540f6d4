#include "textrt/screen/console_device.h"

#include "platform/platform_rules.h"
#include "textrt/screen/screen_text.h"

namespace korvelin {

// An item is as long as the cells it takes: its bytes in CP437, its
// characters (wide ones two) in UTF-8.
void ConsoleDevice::WriteItem(std::string_view item) {
  if (LineEndBeforeItem(Width(), Column(), ScreenColumns(ActiveRules().screen.text, item))) LineEnd();
  Write(item);
}

}  // namespace korvelin
