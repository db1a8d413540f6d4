// The program: start-up, the one error trap, and the run sequence.
#pragma once

namespace korvelin {

// Runs the whole program and ends the process (status 0 on every path it reaches itself).
[[noreturn]] void RunProgram();

}  // namespace korvelin
