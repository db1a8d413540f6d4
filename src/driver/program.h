// The program: start-up, the one error trap, and the run sequence.
#pragma once

namespace korvelin {

// Runs the whole program and ends the process, with the status the build's
// rules give the end it reached (ProgramEnd; 0 at every end on DOS and OS/2).
[[noreturn]] void RunProgram();

}  // namespace korvelin
