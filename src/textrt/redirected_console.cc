// The redirected console. DOS and OS/2 write a redirected console's bytes to
// the file as they come, turning each line end into CR LF; the BASIC run time
// still counts the column (its POS) for the wrap rule.
#include "textrt/redirected_console.h"

#include <utility>

#include "textrt/screen_text.h"

namespace korvelin {

namespace {
// Bytes are gathered and handed on in blocks; a flush makes them complete.
constexpr std::size_t kBufferBytes = 4096;
}  // namespace

RedirectedConsole::RedirectedConsole(std::function<void(std::string_view)> sink, std::string_view line_end,
                                     ScreenText text)
    : sink_(std::move(sink)), line_end_(line_end), text_(text) {}

void RedirectedConsole::Write(std::string_view bytes) {
  std::size_t run_start = 0;
  std::size_t i = 0;
  while (i < bytes.size()) {
    char byte = bytes[i];
    if (byte == '\r' || byte == '\n') {
      Put(bytes.substr(run_start, i - run_start));
      LineEnd();
      run_start = ++i;
    } else if (byte == '\t') {
      column_ = (column_ - 1) / 8 * 8 + 9;
      ++i;
    } else {
      ScreenChar next = FirstScreenChar(text_, bytes.substr(i));
      column_ += next.columns;
      i += next.bytes;
    }
  }
  Put(bytes.substr(run_start));
}

void RedirectedConsole::LineEnd() {
  Put(line_end_);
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
