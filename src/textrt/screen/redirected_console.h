// The console when standard output is redirected to a file or a pipe: the
// bytes go out as written, CR and LF each as CR LF, and the column is counted
// so that the wrap rule acts as it does on the screen. Where the rules ask
// for it, an item's controls and bytes that are no UTF-8 go out in their
// visible form, and its columns are those of that form.
#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>

#include "platform/platform_rules.h"
#include "textrt/screen/console_device.h"

namespace korvelin {

class RedirectedConsole : public ConsoleDevice {
 public:
  static constexpr int kWidth = 80;

  // Writes through sink (standard output in the program, a string in tests),
  // with line_end for every line end and the columns counted as text says;
  // visible: each item in its visible form.
  explicit RedirectedConsole(std::function<void(std::string_view)> sink, std::string_view line_end = "\r\n",
                             ScreenText text = ScreenText::kCp437, bool visible = false);

  // 80, whatever the output is.
  int Width() const override { return kWidth; }
  // The counted column: it goes on past 80, since nothing wraps a redirected
  // line but the wrap rule's own line end before the next non-empty item.
  int Column() const override { return column_; }
  // Every byte unchanged except CR and LF, each written as the line end. A
  // tab counts to the next multiple of 8 plus 1, a line end to 1, every other
  // character its cells (a byte in CP437).
  void Write(std::string_view bytes) override;
  // An item without CR, LF or tab (nearly every one) is counted once, in
  // this device's screen text (the build's), and put whole; first made
  // visible where the device was asked to.
  void WriteItem(std::string_view item) override;
  // The line end (CR LF; LF in the Linux build); the column to 1.
  void LineEnd() override;
  // Writes nothing and leaves the counted column as it is, since no byte is written.
  void Clear() override {}
  // Hands the buffered bytes to the sink.
  void Flush() override;

 private:
  // WriteItem for an item in the form it is shown in.
  void WriteShownItem(std::string_view item);
  // Bytes are gathered and handed on once they reach this many; a flush
  // makes them complete.
  static constexpr std::size_t kBufferBytes = 4096;

  // Adds bytes to the buffer; a buffer that reaches kBufferBytes goes to the
  // sink with them, in one piece.
  void Put(std::string_view bytes) {
    if (bytes.size() >= kBufferBytes - filled_) {
      PutAndHandOn(bytes);
      return;
    }
    std::memcpy(buffer_.data() + filled_, bytes.data(), bytes.size());
    filled_ += bytes.size();
  }
  void PutAndHandOn(std::string_view bytes);

  std::function<void(std::string_view)> sink_;
  std::string line_end_;
  ScreenText text_;
  bool visible_;
  std::array<char, kBufferBytes> buffer_;
  std::size_t filled_ = 0;
  int column_ = 1;
};

}  // namespace korvelin
