// The terminal console. A screen is drawn when the next one starts (at its
// ClearScreen), before a beep, at the end of the program and before a wait, so
// that each screen reaches the terminal in one write. A run that writes on
// without clearing is drawn after every screenful of bytes, so scrolling text
// still appears while it runs.
#include "textrt/screen/screen_console.h"

#include <utility>

namespace korvelin {

ScreenConsole::ScreenConsole(int width, int height, bool utf8, std::function<void(std::string_view)> sink,
                             ScreenText text)
    : model_(width, height, text), renderer_(utf8), sink_(std::move(sink)) {}

void ScreenConsole::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    std::size_t beep = bytes.find('\a');
    std::size_t run = beep == std::string_view::npos ? bytes.size() : beep + 1;
    const int beeps = model_.beeps();
    model_.Write(bytes.substr(0, run));
    Changed(run);
    // Only a beep of the screen rings: a UTF-8 screen shows 07 as "?".
    if (model_.beeps() != beeps) {
      Draw();
      sink_("\a");
    }
    bytes.remove_prefix(run);
  }
}

void ScreenConsole::LineEnd() {
  model_.LineEnd();
  Changed(1);
}

void ScreenConsole::Clear() {
  if (undrawn_bytes_ > 0) Draw();
  model_.Clear();
  Changed(1);
}

void ScreenConsole::Flush() {
  sink_(renderer_.FinishView(model_));
  undrawn_bytes_ = 0;
}

void ScreenConsole::Draw() {
  sink_(renderer_.RenderView(model_));
  undrawn_bytes_ = 0;
}

void ScreenConsole::Changed(std::size_t bytes) {
  undrawn_bytes_ += bytes;
  if (undrawn_bytes_ >= static_cast<std::size_t>(model_.width()) * model_.window_rows()) Draw();
}

}  // namespace korvelin
