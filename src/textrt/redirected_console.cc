// The redirected console. DOS and OS/2 write a redirected console's bytes to
// the file as they come, turning each line end into CR LF; the BASIC run time
// still counts the column (its POS) for the wrap rule.
#include "textrt/redirected_console.h"

#include <utility>

namespace korvelin {

namespace {
// Bytes are gathered and handed on in blocks; a flush makes them complete.
constexpr std::size_t kBufferBytes = 4096;
constexpr char kLineEnd[] = "\r\n";
}  // namespace

RedirectedConsole::RedirectedConsole(std::function<void(std::string_view)> sink) : sink_(std::move(sink)) {}

void RedirectedConsole::Write(std::string_view bytes) {
  std::size_t run_start = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    char byte = bytes[i];
    if (byte == '\r' || byte == '\n') {
      Put(bytes.substr(run_start, i - run_start));
      LineEnd();
      run_start = i + 1;
    } else if (byte == '\t') {
      column_ = (column_ - 1) / 8 * 8 + 9;
    } else {
      ++column_;
    }
  }
  Put(bytes.substr(run_start));
}

void RedirectedConsole::LineEnd() {
  Put(kLineEnd);
  column_ = 1;
}

void RedirectedConsole::Flush() {
  if (buffer_.empty()) return;
  sink_(buffer_);
  buffer_.clear();
}

void RedirectedConsole::Put(std::string_view bytes) {
  buffer_.append(bytes);
  if (buffer_.size() >= kBufferBytes) Flush();
}

}  // namespace korvelin
