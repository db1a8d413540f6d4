// The two screens the trap ends on.
#pragma once

#include "textrt/text/text.h"

namespace korvelin {

// The banner, the usage lines, and the line of code 53 or the two of code 76.
void ShowUsageScreen(const Text& config_dir, int code);
// "unerwarteter Programmfehler" and the code, where the cursor stands (not cleared).
void ShowFatalMessage(int code);

}  // namespace korvelin
