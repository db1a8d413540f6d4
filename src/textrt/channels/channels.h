// Text files on channels 1 to 255, each with its mode and a 512-byte buffer.
// Line rules of the BASIC run time: only CR ends a line (an LF after it is
// consumed), LF alone is text, NUL is dropped, Ctrl-Z ends the file. The
// Linux build reads LF as a line end too and writes LF.
#pragma once

#include "host/host_fault.h"
#include "textrt/text/text.h"

namespace korvelin {

inline constexpr int kFirstChannel = 1;
inline constexpr int kLastChannel = 255;
inline constexpr int kChannelBufferBytes = 512;
inline constexpr int kMaxLineLength = 32766;

// Opens an existing file for reading, positioned at its start; a device or a
// pipe is refused (54), since it may never end. keyword: the configuration
// keyword that named the file, for the diagnostics of a failure.
//
// Every failure of an operation on a file names that file (RunError::file):
// the name as given to the open or delete, the keyword, the line of a read.
void OpenInput(const Text& name, int channel, const char* keyword = nullptr);
// Opens a file for writing; an existing file loses its contents, a missing one is created.
void OpenOutput(const Text& name, int channel);
// Opens a file for writing behind its text (at a Ctrl-Z in its last 128 bytes); creates a missing one.
void OpenAppend(const Text& name, int channel);
// The next line without its line end; 62 at the end of the file or at a Ctrl-Z.
Text ReadLine(int channel);
// WriteLine(to_channel, ReadLine(from_channel)), without a text made of a
// line that lies whole in the buffer (the string space is asked as for one).
void CopyLine(int from_channel, int to_channel);
// True when no byte is left before the end of the file or a Ctrl-Z.
bool AtEnd(int channel);
// Appends the bytes to the channel's buffer, no line end.
void WriteText(int channel, const Text& text);
// Appends the bytes and the build's line end (CR LF; LF in the Linux build).
void WriteLine(int channel, const Text& text);
// The same for a fixed text of the program (a literal), with no text made of it.
void WriteText(int channel, const char* fixed);
void WriteLine(int channel, const char* fixed);
// Writes out the buffer and closes the file; a channel that is not open is ignored.
void CloseChannel(int channel);
// Deletes a file: 53 when it does not exist (also for a missing directory), 55 when open, 75 when refused.
void DeleteFile(const Text& name);
// The name by which another program on this host reaches the named file, for
// the Include lines: the name as given, or, in the Linux build, the host path
// of the file as it lies on disk ("/var/spool/ftn/ctl/A.CTL").
Text FileReference(const Text& name);
// The host path of the named file as it lies on disk, in every build.
Text HostPathOnDisk(const Text& name);
// The host's handle of an open channel.
int ChannelHostHandle(int channel);
// The code of a read, write or close the host refused with fault: the same in every build.
int TransferFailureCode(HostFault fault);
// Whether this process has opened a file for writing (OpenOutput, OpenAppend).
bool AnyFileOpenedForWriting();
// Writes out and closes every open channel. Every channel is closed even when
// a write fails; the first failure is raised after all are closed.
void CloseAllChannels();

}  // namespace korvelin
