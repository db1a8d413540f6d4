// What the change set needs from the run's outputs before they are put in
// place: their names, a reader of each one's new bytes and of the file it
// replaces, and two requests for the commit. The output transaction
// implements it; the change set, the summary, --diff and the guard only
// read through it. Nothing here includes a header of the program: every
// layer may use it, the host's transaction too.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace korvelin {

// A file's bytes, read once from the start.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Up to size bytes into buffer; 0 at the end, where the source may close
  // its file. A read (or close) the host refuses does not return: the
  // implementation raises its failure. The callers here read every source
  // to its end.
  virtual std::size_t Read(char* buffer, std::size_t size) = 0;
};

class PendingOutputs {
 public:
  virtual ~PendingOutputs() = default;
  // The final host path of every output the run wrote or deleted, in the
  // order it first did so.
  virtual std::vector<std::string> Names() = 0;
  // The run's new bytes of the output name; nullptr where the run deleted it.
  virtual std::unique_ptr<ByteSource> OpenNew(const std::string& name) = 0;
  // The bytes of the file that lies at name now, the last run's; nullptr
  // where there is none. name is an output or a file in the output
  // directory that the last run's ECHOAREA.CTL included.
  virtual std::unique_ptr<ByteSource> OpenInPlace(const std::string& name) = 0;
  // The commit leaves the file at name as it is: its new bytes equal them.
  virtual void LeaveInPlace(const std::string& name) = 0;
  // The commit removes the file at name (a group file the last run's
  // ECHOAREA.CTL included and this run no longer writes), with the others:
  // all or nothing.
  virtual void RemoveAtCommit(const std::string& name) = 0;
};

// Reads what is left of source into one string (for the diff, which needs
// both versions of a file whole).
std::string ReadAll(ByteSource& source);

}  // namespace korvelin
