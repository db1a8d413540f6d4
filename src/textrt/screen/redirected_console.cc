// The redirected console. DOS and OS/2 write a redirected console's bytes to
// the file as they come, turning each line end into CR LF; the BASIC run time
// still counts the column (its POS) for the wrap rule.
#include "textrt/screen/redirected_console.h"

#include <utility>

#include "textrt/screen/screen_text.h"
#include "textrt/text/byte_scan.h"
#include "textrt/text/run_time_memory.h"
#include "textrt/text/visible_bytes.h"

namespace korvelin {

namespace {

// Where the next CR, LF or tab stands from position from on, or the end:
// the bytes that move the column other than by their cells.
std::size_t NextColumnControl(std::string_view bytes, std::size_t from) {
  for (;; ++from) {
    from = FirstByteAtMost(bytes, from, '\r');
    if (from == bytes.size() || bytes[from] == '\r' || bytes[from] == '\n' || bytes[from] == '\t') return from;
  }
}
}  // namespace

RedirectedConsole::RedirectedConsole(std::function<void(std::string_view)> sink, std::string_view line_end,
                                     ScreenText text, bool visible)
    : sink_(std::move(sink)), line_end_(line_end), text_(text), visible_(visible) {}

void RedirectedConsole::WriteItem(std::string_view item) {
  if (visible_ && !ShownAsWritten(item, KeptControls::kTabAndLineEnds)) {
    WriteShownItem(VisibleBytes(item, KeptControls::kTabAndLineEnds));
    return;
  }
  WriteShownItem(item);
}

void RedirectedConsole::WriteShownItem(std::string_view item) {
  // Most items are printable ASCII alone: no control, a column a byte in
  // every build's text, told by one scan.
  const bool plain = PastPrintableAscii(item, 0) == item.size();
  if (!plain && NextColumnControl(item, 0) != item.size()) {
    ConsoleDevice::WriteItem(item);
    return;
  }
  const int columns = plain ? static_cast<int>(item.size()) : ScreenColumns(text_, item);
  if (LineEndBeforeItem(kWidth, column_, columns)) LineEnd();
  Put(item);
  column_ += columns;
}

void RedirectedConsole::Write(std::string_view bytes) {
  std::size_t run_start = 0;  // the bytes from here on are not yet put
  std::size_t counted = 0;    // the bytes before here have their columns counted
  for (;;) {
    std::size_t stop = NextColumnControl(bytes, counted);
    column_ += ScreenColumns(text_, bytes.substr(counted, stop - counted));
    if (stop == bytes.size()) break;
    counted = stop + 1;
    if (bytes[stop] == '\t') {
      column_ = (column_ - 1) / 8 * 8 + 9;
      continue;
    }
    Put(bytes.substr(run_start, stop - run_start));
    LineEnd();
    run_start = counted;
  }
  Put(bytes.substr(run_start));
}

// One or two bytes, put by hand: the library's copy costs more than they.
void RedirectedConsole::LineEnd() {
  if (line_end_.size() < kBufferBytes - filled_) {
    for (char byte : line_end_) buffer_[filled_++] = byte;
  } else {
    Put(line_end_);
  }
  column_ = 1;
}

void RedirectedConsole::Flush() {
  if (filled_ == 0) return;
  sink_(std::string_view(buffer_.data(), filled_));
  filled_ = 0;
}

void RedirectedConsole::PutAndHandOn(std::string_view bytes) {
  if (filled_ == 0) {
    sink_(bytes);
    return;
  }
  TextBytes piece(buffer_.data(), filled_);
  piece.append(bytes);
  filled_ = 0;
  sink_(piece);
}

}  // namespace korvelin
