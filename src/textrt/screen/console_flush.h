// The end of the console's output: what is buffered reaches standard output.
#pragma once

namespace korvelin {

// Makes everything written to the console visible: the redirected bytes are
// written out; on a terminal the screen is drawn and the cursor is left below
// the last written line. Call it at the end of the program and before a wait.
void FlushConsole();

}  // namespace korvelin
