// The console on a terminal: a ScreenModel of the text screen,
// drawn on the terminal by a ScreenRenderer in few large writes.
#pragma once

#include <functional>
#include <string_view>

#include "textrt/screen/console_device.h"
#include "textrt/screen/screen_model.h"

namespace korvelin {

class ScreenConsole : public ConsoleDevice {
 public:
  // A screen of width x height read once at start, for texts of the given
  // kind; terminal bytes go to sink.
  ScreenConsole(int width, int height, bool utf8, std::function<void(std::string_view)> sink,
                ScreenText text = ScreenText::kCp437);

  int Width() const override { return model_.width(); }
  int Column() const override { return model_.column(); }
  // Into the model; a beep first draws the screen, then rings.
  void Write(std::string_view bytes) override;
  void LineEnd() override;
  // Draws the finished screen, then blanks the model's window for the next one.
  void Clear() override;
  // Draws the screen and leaves the terminal cursor where the shell's prompt
  // is to come, below the last written line.
  void Flush() override;

 private:
  void Draw();
  void Changed(std::size_t bytes);

  ScreenModel model_;
  ScreenRenderer renderer_;
  std::function<void(std::string_view)> sink_;
  std::size_t undrawn_bytes_ = 0;  // written to the model since the last draw
};

}  // namespace korvelin
