// The keyboard of a terminal, for the one wait of the program: the key press
// after the report of a failure that the trap did not receive.
#pragma once

namespace korvelin {

// Pauses pause_ms milliseconds, discards the keys typed so far, and waits for
// one key press on standard input in raw mode. The terminal's mode is restored
// before returning, also when the wait ends by a read failure or a signal that
// ends the process.
void WaitForOneKey(int pause_ms);

}  // namespace korvelin
