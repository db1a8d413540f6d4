// The host process: working directory, signals, standard streams, exit.
#pragma once

#include <string>
#include <string_view>

namespace korvelin {

// The host's working directory as an absolute POSIX path, read at the first
// call; empty when it cannot be read.
const std::string& HostWorkingDirectory();
// Changes the working directory (tests: the program never changes it); false
// when the host refuses.
bool HostChangeDirectory(const std::string& path);
// SIGQUIT (the Ctrl-Break of a POSIX terminal) is ignored, and Ctrl-C
// (SIGINT) too unless interrupt_ends_run: then it ends the process as its
// default does, and while the outputs are a transaction, as SIGTERM does.
void IgnoreInterrupts(bool interrupt_ends_run);
// The name of a signal ("SIGTERM"), for the diagnostics.
const char* HostSignalName(int signal);
// A reader that has gone makes a write to its pipe fail like any other write
// (the console ignores it, a channel reports it) instead of ending the process
// by SIGPIPE: DOS and OS/2 end a program only when it asks them to.
void IgnoreBrokenPipes();
// Whether standard input / standard output is a terminal (not redirected).
bool StandardInputIsTerminal();
bool StandardOutputIsTerminal();
// How a write to standard output ended: every byte written, the reader of its
// pipe gone, no space left on its device, or refused otherwise by the host.
enum class OutputWrite { kWritten, kReaderGone, kDiskFull, kFailed };
// Writes all bytes to standard output, retrying short writes.
OutputWrite WriteStandardOutput(std::string_view bytes);
// Writes all bytes to standard error, retrying short writes; false on failure.
bool WriteStandardError(std::string_view bytes);
// Ends the process with status (the host keeps its low 8 bits), rolling
// back an output transaction still open.
[[noreturn]] void HostExit(int status);

}  // namespace korvelin
